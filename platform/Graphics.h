#pragma once
// The window and its immediate-mode 2D drawing. The drawing state (colour,
// scale, font, blend) is global and persists between calls. Main thread only,
// except where a function says otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

class TImage;
class TFont;

// Opens the window (or resizes the one already open). `hz` > 0 paces Flip to
// at most that many frames per second; 0 presents without waiting. False,
// with the reason on standard error, when no display can be opened.
bool Graphics(int width, int height, int hz);
bool GraphicsOpen();
// The window fills the screen (the picture scaled, its aspect kept), or
// stops filling it.
void ToggleFullscreen();
bool IsFullscreen();
// Resizes the window as a user would; the picture keeps its size.
void ResizeWindow(int width, int height);
void SetCaption(std::string_view caption);
std::string Caption();
int GraphicsWidth();
int GraphicsHeight();

void Cls();
void SetColor(int r, int g, int b);
void GetColor(int* r, int* g, int* b);
void SetScale(float sx, float sy);
void GetScale(float* sx, float* sy);
enum class TBlend { Solid, Alpha };
void SetBlend(TBlend blend);
// A rectangle in the current colour.
void FillRect(float x, float y, float w, float h);

// Draws the image with its top-left corner at (x, y), at the current scale,
// tinted with the current colour, filtered when scaled.
void DrawImage(TImage& image, float x, float y);

// A TrueType font at a pixel size; `smooth` draws glyphs anti-aliased. Null
// when the data is no font.
std::shared_ptr<TFont> LoadImageFont(std::string_view name, int pixelSize, bool smooth);
void SetImageFont(std::shared_ptr<TFont> font);
std::shared_ptr<TFont> GetImageFont();
// Texts are UTF-8 where they form valid UTF-8; any other byte stands for the
// character with its own code, so plain 8-bit text draws as before. Every
// script is shaped (Arabic joined, marks placed) and put in display order
// (right-to-left runs reversed); a character the font lacks comes from the
// fallback fonts or the system's, and one no font has draws as a box.
void DrawText(std::string_view text, float x, float y);
// The shaped glyphs' advances added one by one, the running sum cut to whole
// pixels after each.
int TextWidth(std::string_view text);
// The smallest text drawn since the last call, in pixels of the screen: its
// font's pixel size at the window's scale (a picture's text at the scale the
// picture is drawn at, too); 0 when no text was drawn. Legibility on a
// small screen (a Steam Deck's 1280 x 800) is measured by it.
float TakeSmallestTextPixels();
// The texts drawn on the window while recording is on, each with the box its
// glyphs' ink covers (window coordinates): layout checks (a text past the
// window's edge, or over another) read them.
struct TDrawnText {
  std::string Text;
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};
void RecordDrawnTexts(bool on);
std::vector<TDrawnText> TakeDrawnTexts();
// The longest start of `text`, cut between characters, that fits `width`
// pixels in the current font with "…" after it; the text itself when it fits.
std::string FitText(std::string_view text, int width);
// The font at another pixel size, made once and kept by the font.
std::shared_ptr<TFont> ResizedFont(const std::shared_ptr<TFont>& font, int pixelSize);
// Fonts tried, in order, for characters a font lacks (names as LoadBytes
// takes them), and whether the system's fonts are asked after them.
void SetFallbackFonts(std::vector<std::string> names);
void UseSystemFonts(bool use);
// How the current font shapes a text, run by run in display order: which
// font drew it ("box" for characters no font has), its characters in reading
// order, its direction, and its clusters and glyphs.
struct TTextRun {
  std::string Font;
  std::string Text;
  bool RightToLeft = false;
  int Clusters = 0;       // characters with their marks
  int ShapedClusters = 0; // clusters the glyphs cover
  std::vector<uint32_t> Glyphs;
};
std::vector<TTextRun> TextRuns(std::string_view text);
// The line height of the current font, the same for every text.
int TextHeight(std::string_view text);

// Hooks run by Flip around presenting, for frame counting and screenshots.
void SetFlipHooks(std::function<void()> beforePresent, std::function<void()> afterPresent);
// Presents the frame, paced to the rate given to Graphics, then handles the
// window's events.
void Flip();
// The frame drawn so far, as 8-bit RGBA rows (call before Flip).
std::vector<uint8_t> ReadFramePixels();

// Input, as sampled from the window's events.
void PollSystem();
int MouseX();
int MouseY();
// A click: a button pressed and let go again, where it was pressed and
// where it was let go (the screens act on one only when both are over the
// same control). A press made before the screen changed, or one that
// continues a click series begun on an earlier screen (the second click of
// a double click, by the system's own double-click time), makes no click.
struct TClick {
  bool Right = false;
  int PressX = 0, PressY = 0;
  int X = 0, Y = 0;
};
// The clicks since the last call, in the order they were let go.
std::vector<TClick> TakeClicks();
// The left button is down now, pressed on this screen; where it was pressed.
bool MouseHeld(int* pressX = nullptr, int* pressY = nullptr);
// The pointer has moved since the screen began (NewScreen): only then does
// a place under it say what the player points at.
bool PointerMovedOnScreen();
// What a screen calls as it gives way to another: the clicks not yet taken
// are forgotten, a button held now makes no click as it is let go, and the
// rest of the click series under way acts on nothing on the next screen.
void NewScreen();
// The window was closed, or the process was asked to end (SIGINT, SIGTERM,
// which SDL turns into the same request); stays true once seen.
bool QuitRequested();
// Puts real events into the window's event queue (scripted input for tests).
void PostMouseMove(int x, int y);
// `clicks`: the place in its click series SDL gives the press (2 for a
// double click's second).
void PostMouseClick(int x, int y, bool right = false, int clicks = 1);
// A click whose press the window system saw at `systemMs` on its own clock,
// which SDL counts as a first click (as it does when it reads a press late):
// the series is then told by the window system's times.
void PostMouseClickAt(int x, int y, uint32_t systemMs, bool right = false);
void PostMouseRelease(int x, int y, bool right = false);
// The left button pressed at (x, y) and held there.
void PostMousePress(int x, int y);
void PostQuit();

} // namespace vorlamix
