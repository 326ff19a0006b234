#include "tests/support/AppInfoWriter.h"

#include <map>

namespace vorlamix::test {
namespace {

void U32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}
void U64(std::string& out, uint64_t v) {
  U32(out, uint32_t(v));
  U32(out, uint32_t(v >> 32));
}

class TKeys {
public:
  explicit TKeys(bool indexed) : Indexed(indexed) {}
  void Key(std::string& out, const std::string& key) {
    if (!Indexed) {
      out += key;
      out.push_back('\0');
      return;
    }
    auto [it, added] = Index.try_emplace(key, uint32_t(Order.size()));
    if (added) Order.push_back(key);
    U32(out, it->second);
  }
  std::string Table() const {
    std::string out;
    U32(out, uint32_t(Order.size()));
    for (const auto& key : Order) out += key + '\0';
    return out;
  }

private:
  bool Indexed;
  std::map<std::string, uint32_t> Index;
  std::vector<std::string> Order;
};

} // namespace

std::string AppInfoFile(uint32_t magic, const std::vector<TAppInfoEntry>& apps) {
  TKeys keys(magic == 0x07564429);
  std::string entries;
  for (const TAppInfoEntry& app : apps) {
    std::string kv;
    auto section = [&](const std::string& k) { kv.push_back(0x00), keys.Key(kv, k); };
    auto string = [&](const std::string& k, const std::string& v) { kv.push_back(0x01), keys.Key(kv, k), kv += v + '\0'; };
    section("appinfo");
    kv.push_back(0x02), keys.Key(kv, "appid"), U32(kv, app.AppId);
    section("common");
    string("name", app.Name.empty() ? "App " + std::to_string(app.AppId) : app.Name);
    kv.push_back(0x03), keys.Key(kv, "ratio"), U32(kv, 0x3f800000);
    kv.push_back(0x07), keys.Key(kv, "size"), U64(kv, 123456789);
    kv.push_back(0x0A), keys.Key(kv, "delta"), U64(kv, uint64_t(-5));
    string("type", app.Type);
    auto number = [&](const std::string& k, int v) {
      if (app.NumbersAsText) string(k, std::to_string(v));
      else kv.push_back(0x02), keys.Key(kv, k), U32(kv, uint32_t(v));
    };
    if (!app.ControllerSupport.empty()) string("controller_support", app.ControllerSupport);
    if (app.ReviewPercentage) number("review_percentage", *app.ReviewPercentage);
    if (app.DeckCategory) {
      section("steam_deck_compatibility");
      number("category", *app.DeckCategory);
      string("steamos_compatibility", "2");
      kv.push_back(0x08);
    }
    if (!app.Genres.empty()) {
      section("genres");
      for (size_t i = 0; i < app.Genres.size(); ++i) number(std::to_string(i), app.Genres[i]);
      kv.push_back(0x08);
    }
    if (app.Categories) {
      section("category");
      for (const int id : *app.Categories) number("category_" + std::to_string(id), 1);
      kv.push_back(0x08);
    }
    if (app.UnknownTypeAfterType) kv.push_back(0x0C), keys.Key(kv, "future"), kv += std::string(7, '\x5A');
    kv.push_back(0x08);
    section("extended");
    string("blob", std::string(app.Padding, 'x'));
    kv.push_back(0x08);
    kv.push_back(0x08); // appinfo
    kv.push_back(0x08); // the entry's root

    std::string head;
    U32(head, 2);                 // info state
    U32(head, 1700000000);        // last updated
    U64(head, 0);                 // PICS token
    head += std::string(20, 's'); // SHA-1
    U32(head, 99);                // change number
    if (magic != 0x07564427) head += std::string(20, 'b');
    U32(entries, app.AppId);
    U32(entries, uint32_t(head.size() + kv.size()));
    entries += head + kv;
  }
  U32(entries, 0);
  std::string file;
  U32(file, magic);
  U32(file, 1);
  if (magic == 0x07564429) {
    U64(file, 16 + entries.size());
    file += entries + keys.Table();
  } else {
    file += entries;
  }
  return file;
}

} // namespace vorlamix::test
