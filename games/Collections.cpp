#include "games/Collections.h"

#include "games/HeaderPicture.h"
#include "games/Notices.h"
#include "platform/Text.h"
#include "platform/Translate.h"

namespace vorlamix {

void SayDynamicCollection(const std::string& name, const TDynamicCollection& collection) {
  if (!collection.Filter) {
    Print("The collection \"" + name + "\": its filter cannot be read (" + collection.Why + ")");
    // TRANSLATORS: a notice: the player's Steam collection (%s, its name)
    // is made by a filter of Steam's library that Vorlamix cannot read
    // (damaged, or of a later Steam): the pick takes only the games the
    // player added to it by hand.
    Say(TPhrase(VX_N("The filter of the collection \"%s\" cannot be read: picking among the games added to it by hand"),
                {name}));
    return;
  }
  bool offline = false, unknown = false;
  for (const TPassedOver& part : GroupsPassedOver(*collection.Filter))
    (part.Kind == TFilterGroupKind::Friends || part.Kind == TFilterGroupKind::Partner ||
             part.Kind == TFilterGroupKind::PlayState
         ? offline
         : unknown) = true;
  if (offline)
    // TRANSLATORS: a notice: the filter of the player's Steam collection
    // (%s, its name) asks what only Steam's servers know (which games a
    // friend owns, an EA Play subscription, what runs on this platform):
    // that part narrows nothing, so the pick may take games Steam leaves out.
    Say(TPhrase(VX_N("The collection \"%s\" filters by friends' games, a subscription or the platform, which Vorlamix "
                     "cannot know offline: that part is passed over"),
                {name}));
  if (unknown)
    // TRANSLATORS: a notice: the filter of the player's Steam collection
    // (%s, its name) has parts Vorlamix does not know (written by a later
    // Steam): they narrow nothing.
    Say(TPhrase(VX_N("The collection \"%s\" has parts of its filter Vorlamix does not know: they are passed over"),
                {name}));
}

std::set<uint32_t> DynamicCollectionGames(const TDynamicCollection& collection, const std::vector<TGameToFetch>& games,
                                          const TAppCommons* commons, const std::map<uint32_t, TPlayRecord>& plays) {
  std::set<uint32_t> held;
  for (const TGameToFetch& game : games) {
    TFilterApp app;
    app.AppId = game.AppId;
    app.Name = game.Name;
    app.NonSteam = game.NonSteam;
    app.Installed = !game.NotInstalled;
    if (const auto play = plays.find(game.AppId); play != plays.end()) app.LastPlayed = play->second.LastPlayed;
    if (commons && !game.NonSteam)
      if (const auto found = commons->find(game.AppId); found != commons->end()) {
        const TAppCommon& facts = found->second;
        app.Type = facts.Type;
        app.Categories = facts.Categories;
        app.StoreTags = facts.StoreTags;
        app.DeckCategory = facts.DeckCategory;
        app.ControllerSupport = facts.ControllerSupport;
      }
    // Steam's search finds a game by the name it shows, or by its English one.
    bool holds = DynamicCollectionHolds(collection, app);
    if (!holds && !game.OtherName.empty()) {
      app.Name = game.OtherName;
      holds = DynamicCollectionHolds(collection, app);
    }
    if (holds) held.insert(game.AppId);
  }
  return held;
}

} // namespace vorlamix
