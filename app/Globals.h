#pragma once
// The program-wide globals of the application shell. The scan's globals live
// in steamlib/PraserAcfVdf.h, the game list's in games/SteamApp.h, the mouse
// sample and the frame timer in app/TextButton.h.
#include <cstdint>
#include <memory>
#include <string>

namespace vorlamix {

class TFont;
class TImage;
class TSound;
class TChannel;

extern const std::string SteamRegistryKey; // "Software\Valve\Steam\"
extern const std::string VersionText;      // "Version 1.9": the version --version gives
extern std::string WindowTitle;            // "Vorlamix Version 1.9" in the window's language, the ticker's fallback

extern std::shared_ptr<TFont> TitleFont; // title and buttons, 40 px
extern std::shared_ptr<TFont> ListFont;  // games list and ticker, 16 px
extern std::shared_ptr<TFont> IconFont;  // the music button's glyphs, 40 px
extern std::shared_ptr<TImage> BackgroundImage;
extern std::shared_ptr<TSound> MusicSound;
extern std::shared_ptr<TChannel> MusicChannel;
extern float MusicVolume;        // 0.1 or 0.0
extern std::string MusicLabel;   // "y" (playing) or "R" (muted)
extern int StatusTextX;          // x of the ticker text
extern uint8_t ShowGameList;     // 1 on the games-list screen

} // namespace vorlamix
