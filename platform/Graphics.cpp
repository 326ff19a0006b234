#include "platform/Graphics.h"

#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Stream.h"
#include "platform/System.h"
#include "platform/Translate.h"

#include "platform/PressTimes.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace vorlamix {

void HandleInputEvent(const SDL_Event& event); // Input.cpp

namespace {

struct TWindowState {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  std::thread::id Thread; // the one that opened the window
  float SmallestText = 0; // px on screen since TakeSmallestTextPixels
  bool RecordTexts = false;
  std::vector<TDrawnText> DrawnTexts;
  int Width = 0, Height = 0, Hz = 0;
  std::string Caption;
  uint8_t R = 255, G = 255, B = 255;
  float ScaleX = 1, ScaleY = 1;
  TBlend Blend = TBlend::Alpha;
  std::shared_ptr<TFont> Font;
  std::function<void()> BeforePresent, AfterPresent;
  std::chrono::steady_clock::time_point NextFrame{};
  int MouseX = 0, MouseY = 0;
  // Each button's press (0 left, 1 right), until it is let go: a press made
  // on an earlier screen (Void) is let go without a click.
  struct TPress {
    bool Down = false, Void = false;
    int X = 0, Y = 0;
  };
  TPress Presses[2];
  // A screen came since each button's last press: the presses of the click
  // series that press began (SDL's `clicks` above 1) belong to that screen.
  bool SeriesElsewhere[2] = {false, false};
  // Where the pointer stood as this screen began, and whether it has left
  // that place since: a pointer resting where the last screen left it has
  // not pointed at anything here.
  int ScreenStartX = 0, ScreenStartY = 0;
  bool MovedOnScreen = false;
  // The window system's time of the press whose button event comes next,
  // and of each button's last press with its place.
  std::optional<TSystemPress> NextPress;
  struct TLastPress {
    bool Known = false;
    uint32_t Ms = 0;
    int X = 0, Y = 0;
  };
  TLastPress LastPress[2];
  std::vector<TClick> Clicks; // not yet taken
  bool QuitRequested = false;
};

// The window's state and the texture queue are never destroyed: fonts and
// images that are let go while the process ends still find them.
TWindowState& State() {
  static auto* state = new TWindowState;
  return *state;
}

// Textures let go on another thread (an image whose last holder was the scan)
// wait here until the main thread destroys them.
struct TDeadTextures {
  std::mutex Lock;
  std::vector<void*> Textures;
};

TDeadTextures& DeadTextures() {
  static auto* dead = new TDeadTextures;
  return *dead;
}

void DestroyDeadTextures() {
  std::vector<void*> dead;
  {
    const std::lock_guard guard(DeadTextures().Lock);
    dead.swap(DeadTextures().Textures);
  }
  for (void* texture : dead) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
}

SDL_BlendMode BlendMode() { return State().Blend == TBlend::Alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE; }

void* MakeTexture(int width, int height, const uint8_t* rgba, int pitch) {
  SDL_Renderer* renderer = State().Renderer;
  if (!renderer) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) {
    std::fprintf(stderr, "SDL_CreateTexture failed: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, rgba, pitch);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void UploadGlyph(TGlyph& glyph) {
  if (glyph.Texture || glyph.Coverage.empty()) return;
  std::vector<uint8_t> rgba(glyph.Coverage.size() * 4, 255);
  for (size_t i = 0; i < glyph.Coverage.size(); ++i) rgba[i * 4 + 3] = glyph.Coverage[i];
  glyph.Texture = MakeTexture(glyph.Width, glyph.Height, rgba.data(), glyph.Width * 4);
  if (glyph.Texture) std::vector<uint8_t>().swap(glyph.Coverage);
}

void DrawTexture(void* texture, float x, float y, float w, float h, bool opaque = false) {
  auto& s = State();
  auto* t = static_cast<SDL_Texture*>(texture);
  SDL_SetTextureColorMod(t, s.R, s.G, s.B);
  // Blending a picture without transparent pixels gives the picture itself;
  // copying it is the same result without the per-pixel arithmetic.
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : BlendMode());
  const SDL_FRect dst{x, y, w, h};
  SDL_RenderCopyF(s.Renderer, t, nullptr, &dst);
}

} // namespace

void* CreateTexture(int width, int height, const uint8_t* rgba) { return MakeTexture(width, height, rgba, width * 4); }

void ReleaseTexture(void* texture) {
  const std::lock_guard guard(DeadTextures().Lock);
  DeadTextures().Textures.push_back(texture);
}

bool Graphics(int width, int height, int hz) {
  auto& s = State();
  s.Hz = hz;
  s.Width = width;
  s.Height = height;
  if (s.Window) {
    SDL_SetWindowSize(s.Window, width, height);
    SDL_RenderSetLogicalSize(s.Renderer, width, height);
    return true;
  }
  // A software renderer's frames go straight to the window's own surface
  // instead of through a GL texture (which costs ~200 ms of GL set-up and a
  // texture upload per frame); the environment can still say otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "vorlamix: cannot open a display (SDL_Init: %s)\n", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; a window
  // nobody can see is only wanted when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    std::fprintf(stderr, "vorlamix: cannot open a display (no X11 or Wayland display found; only SDL's '%s' driver is left)\n",
                 driver.c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  // Gamepads are a bonus: without the subsystem the program goes on without them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "vorlamix: no gamepads (SDL_Init: %s)\n", SDL_GetError());
  // The picture is always composed at width x height; a window of any other
  // size shows it scaled with its aspect kept (letterboxed), and mouse
  // positions come back in the composed picture's coordinates.
  WatchSystemPressTimes();
  s.Window = SDL_CreateWindow(s.Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.Window) {
    std::fprintf(stderr, "vorlamix: cannot open a window (SDL_CreateWindow: %s)\n", SDL_GetError());
    return false;
  }
  s.Renderer = SDL_CreateRenderer(s.Window, -1, 0);
  if (!s.Renderer) {
    std::fprintf(stderr, "vorlamix: cannot draw in the window (SDL_CreateRenderer: %s)\n", SDL_GetError());
    SDL_DestroyWindow(s.Window);
    s.Window = nullptr;
    return false;
  }
  SDL_RenderSetLogicalSize(s.Renderer, width, height);
  s.NextFrame = std::chrono::steady_clock::now();
  s.Thread = std::this_thread::get_id();
  // The renderer and the window go before the process ends, on their own
  // thread (the one that ends the program, as a rule).
  AtEndProcess([] {
    auto& state = State();
    if (!state.Renderer || std::this_thread::get_id() != state.Thread) return;
    SDL_DestroyRenderer(state.Renderer);
    SDL_DestroyWindow(state.Window);
    state.Renderer = nullptr;
    state.Window = nullptr;
  });
  return true;
}

bool GraphicsOpen() { return State().Renderer != nullptr; }

void ToggleFullscreen() {
  auto& s = State();
  if (s.Window) SDL_SetWindowFullscreen(s.Window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool IsFullscreen() {
  auto& s = State();
  return s.Window && (SDL_GetWindowFlags(s.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void ResizeWindow(int width, int height) {
  auto& s = State();
  if (!s.Window) return;
  SDL_SetWindowSize(s.Window, width, height);
  PollSystem(); // the renderer takes the new size from the window's events
}

void SetCaption(std::string_view caption) {
  auto& s = State();
  s.Caption = std::string(caption);
  if (s.Window) SDL_SetWindowTitle(s.Window, s.Caption.c_str());
}

std::string Caption() { return State().Caption; }
int GraphicsWidth() { return State().Width; }
int GraphicsHeight() { return State().Height; }

void Cls() {
  auto& s = State();
  if (!s.Renderer) return;
  DestroyDeadTextures();
  SDL_SetRenderDrawColor(s.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.Renderer);
}

void SetColor(int r, int g, int b) {
  auto& s = State();
  s.R = static_cast<uint8_t>(std::clamp(r, 0, 255));
  s.G = static_cast<uint8_t>(std::clamp(g, 0, 255));
  s.B = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

void GetColor(int* r, int* g, int* b) {
  const auto& s = State();
  *r = s.R, *g = s.G, *b = s.B;
}

void SetScale(float sx, float sy) { State().ScaleX = sx, State().ScaleY = sy; }
void GetScale(float* sx, float* sy) { *sx = State().ScaleX, *sy = State().ScaleY; }
void SetBlend(TBlend blend) { State().Blend = blend; }

// A right-to-left language mirrors the whole layout here, once for every
// screen: a box's left edge x becomes Width - x - w, and the pointer's x the
// same way back, so the screens keep one left-to-right layout and their hit
// boxes. Pictures and glyphs are placed mirrored, never flipped.
static float Placed(float x, float w) {
  if (!LanguageIsRightToLeft()) return x;
  return float(State().Width) - x - w;
}
static int Pointed(int x) { return LanguageIsRightToLeft() ? State().Width - 1 - x : x; }

void FillRect(float x, float y, float w, float h) {
  auto& s = State();
  if (!s.Renderer) return;
  x = Placed(x, w);
  SDL_SetRenderDrawColor(s.Renderer, s.R, s.G, s.B, 255);
  SDL_SetRenderDrawBlendMode(s.Renderer, SDL_BLENDMODE_NONE);
  const SDL_FRect rect{x, y, w, h};
  SDL_RenderFillRectF(s.Renderer, &rect);
}

// How many screen pixels one pixel of the composed picture takes.
float WindowScale() {
  auto& s = State();
  int outW = 0, outH = 0;
  if (!s.Renderer || SDL_GetRendererOutputSize(s.Renderer, &outW, &outH) != 0 || s.Width <= 0 || s.Height <= 0) return 1;
  return std::min(float(outW) / float(s.Width), float(outH) / float(s.Height));
}

void NoteTextPixels(float pixels) {
  auto& s = State();
  if (pixels > 0 && (s.SmallestText == 0 || pixels < s.SmallestText)) s.SmallestText = pixels;
}

float TakeSmallestTextPixels() { return std::exchange(State().SmallestText, 0.0f); }

void DrawImage(TImage& image, float x, float y) {
  auto& s = State();
  if (!s.Renderer) return;
  if (image.SmallestText > 0) NoteTextPixels(float(image.SmallestText) * std::min(s.ScaleX, s.ScaleY) * WindowScale());
  if (void* texture = image.Texture()) {
    const float w = float(image.Width()) * s.ScaleX;
    DrawTexture(texture, Placed(x, w), y, w, float(image.Height()) * s.ScaleY, image.Opaque());
  }
}

std::shared_ptr<TFont> LoadImageFont(std::string_view name, int pixelSize, bool smooth) {
  auto bytes = LoadBytes(name);
  if (!bytes) return nullptr;
  return TFont::Load(std::move(*bytes), pixelSize, smooth, std::string(name));
}

std::shared_ptr<TFont> ResizedFont(const std::shared_ptr<TFont>& font, int pixelSize) {
  return font ? font->AtSize(pixelSize) : nullptr;
}

void SetImageFont(std::shared_ptr<TFont> font) { State().Font = std::move(font); }
std::shared_ptr<TFont> GetImageFont() { return State().Font; }

void DrawText(std::string_view text, float x, float y) {
  auto& s = State();
  if (!s.Renderer || !s.Font) return;
  TFont& font = *s.Font;
  if (!text.empty()) NoteTextPixels(float(font.PixelSize()) * WindowScale());
  TDrawnText drawn{std::string(text), 1e9f, 1e9f, -1e9f, -1e9f};
  const TLayout& layout = font.Layout(text);
  x = Placed(x, float(layout.Width) * s.ScaleX);
  for (const TPlacedGlyph& placed : layout.Glyphs) {
    TGlyph& glyph = font.Glyph(placed.Face, placed.Index);
    if (!glyph.Present) continue;
    UploadGlyph(glyph);
    const float left = x + (placed.X + float(glyph.Left)) * s.ScaleX;
    const float top = y + (placed.Y + float(font.Ascent() - glyph.Top)) * s.ScaleY;
    const float width = float(glyph.Width) * s.ScaleX, height = float(glyph.Height) * s.ScaleY;
    if (glyph.Texture) DrawTexture(glyph.Texture, left, top, width, height);
    if (s.RecordTexts && width > 0 && height > 0) {
      drawn.Left = std::min(drawn.Left, left), drawn.Top = std::min(drawn.Top, top);
      drawn.Right = std::max(drawn.Right, left + width), drawn.Bottom = std::max(drawn.Bottom, top + height);
    }
  }
  if (s.RecordTexts && drawn.Right > drawn.Left) s.DrawnTexts.push_back(std::move(drawn));
}

void RecordDrawnTexts(bool on) {
  State().RecordTexts = on;
  State().DrawnTexts.clear();
}

std::vector<TDrawnText> TakeDrawnTexts() { return std::exchange(State().DrawnTexts, {}); }

int TextWidth(std::string_view text) {
  const auto& font = State().Font;
  return font ? font->Width(text) : 0;
}

std::string FitText(std::string_view text, int width) {
  const auto& font = State().Font;
  return font ? font->Fit(text, width) : std::string(text);
}

std::vector<TTextRun> TextRuns(std::string_view text) {
  std::vector<TTextRun> runs;
  const auto& font = State().Font;
  if (!font) return runs;
  for (const TShapedRun& run : font->Layout(text).Runs)
    runs.push_back({font->FaceName(run.Face), run.Text, run.RightToLeft, run.Clusters, run.ShapedClusters, run.Glyphs});
  return runs;
}

int TextHeight(std::string_view) {
  const auto& font = State().Font;
  return font ? font->LineHeight() : 0;
}

void SetFlipHooks(std::function<void()> beforePresent, std::function<void()> afterPresent) {
  State().BeforePresent = std::move(beforePresent);
  State().AfterPresent = std::move(afterPresent);
}

void Flip() {
  auto& s = State();
  if (!s.Renderer) return;
  if (s.BeforePresent) s.BeforePresent();
  SDL_RenderPresent(s.Renderer);
  if (s.AfterPresent) s.AfterPresent();
  if (s.Hz > 0) {
    // Waits out the rest of this frame's slot; a loop that has fallen behind
    // restarts the schedule from now instead of catching up.
    using namespace std::chrono;
    const auto slot = duration_cast<steady_clock::duration>(duration<double>(1.0 / s.Hz));
    const auto now = steady_clock::now();
    s.NextFrame += slot;
    if (s.NextFrame < now) s.NextFrame = now;
    else std::this_thread::sleep_until(s.NextFrame);
  }
  PollSystem();
}

std::vector<uint8_t> ReadFramePixels() {
  auto& s = State();
  if (!s.Renderer) return {};
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(s.Renderer, &outW, &outH);
  std::vector<uint8_t> rgba(size_t(s.Width) * s.Height * 4);
  if (outW == s.Width && outH == s.Height) {
    if (SDL_RenderReadPixels(s.Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), s.Width * 4) != 0) return {};
    return rgba;
  }
  // A scaled window: the composed picture is sampled back out of its
  // letterboxed place, one output pixel per picture pixel.
  std::vector<uint8_t> output(size_t(outW) * outH * 4);
  if (SDL_RenderReadPixels(s.Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, output.data(), outW * 4) != 0) return {};
  const double scale = std::min(double(outW) / s.Width, double(outH) / s.Height);
  const double left = (outW - s.Width * scale) / 2, top = (outH - s.Height * scale) / 2;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) {
      const int ox = std::clamp(int(left + (x + 0.5) * scale), 0, outW - 1);
      const int oy = std::clamp(int(top + (y + 0.5) * scale), 0, outH - 1);
      std::memcpy(&rgba[(size_t(y) * s.Width + x) * 4], &output[(size_t(oy) * outW + ox) * 4], 4);
    }
  return rgba;
}

namespace {
int ButtonIndex(uint8_t button) { return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : -1; }

// SDL's own double-click time and distance (its hints, which the
// environment can set), so both counts of a series agree.
int HintOr(const char* name, int otherwise) {
  const char* value = SDL_GetHint(name);
  return value && *value ? SDL_atoi(value) : otherwise;
}

// A posted press's window-system time (scripted input): a user event just
// before the press, as X11's own event comes just before SDL's.
uint32_t PostedPressTimeEvent() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// Whether a press continues the click series its button's last press began:
// by SDL's count, or, where SDL was late to read it, by the window system's
// own times and places.
bool LaterInSeries(TWindowState& s, int b, const SDL_MouseButtonEvent& press) {
  const std::optional<TSystemPress> system = std::exchange(s.NextPress, std::nullopt);
  bool later = press.clicks > 1;
  if (system && system->Button == press.button) {
    const TWindowState::TLastPress& last = s.LastPress[b];
    const uint32_t since = system->Ms - last.Ms;
    const int radius = HintOr(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, 32);
    later = later || (last.Known && since <= uint32_t(HintOr(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, 500)) &&
                      std::abs(press.x - last.X) <= radius && std::abs(press.y - last.Y) <= radius);
    s.LastPress[b] = {true, system->Ms, press.x, press.y};
  }
  return later;
}
} // namespace

void PollSystem() {
  auto& s = State();
  if (!s.Window) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    HandleInputEvent(event);
    if (const std::optional<TSystemPress> press = SystemPressOf(event)) s.NextPress = press;
    if (event.type == PostedPressTimeEvent())
      s.NextPress = TSystemPress{uint32_t(event.user.code), uint8_t(reinterpret_cast<uintptr_t>(event.user.data1))};
    switch (event.type) {
    case SDL_MOUSEMOTION:
      s.MouseX = event.motion.x, s.MouseY = event.motion.y;
      if (s.MouseX != s.ScreenStartX || s.MouseY != s.ScreenStartY) s.MovedOnScreen = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      s.MouseX = event.button.x, s.MouseY = event.button.y;
      if (const int b = ButtonIndex(event.button.button); b >= 0) {
        // SDL counts a series by the system's own double-click time and
        // distance; a first click (1, or 0 from a posted event) starts one.
        const bool laterInSeries = LaterInSeries(s, b, event.button);
        if (!laterInSeries) s.SeriesElsewhere[b] = false;
        s.Presses[b] = {true, laterInSeries && s.SeriesElsewhere[b], event.button.x, event.button.y};
      }
      break;
    case SDL_MOUSEBUTTONUP:
      s.MouseX = event.button.x, s.MouseY = event.button.y;
      if (const int b = ButtonIndex(event.button.button); b >= 0) {
        const TWindowState::TPress press = std::exchange(s.Presses[b], {});
        // A flood of clicks within one frame is cut: a frame acts on a few.
        if (press.Down && !press.Void && s.Clicks.size() < 16)
          s.Clicks.push_back({b == 1, press.X, press.Y, event.button.x, event.button.y});
      }
      break;
    case SDL_QUIT: // the window's close button, Ctrl+C, SIGTERM, a logout
      s.QuitRequested = true;
      break;
    default:
      break;
    }
  }
}

int MouseX() { return Pointed(State().MouseX); }
int MouseY() { return State().MouseY; }
std::vector<TClick> TakeClicks() {
  std::vector<TClick> clicks = std::exchange(State().Clicks, {});
  for (TClick& click : clicks) click.PressX = Pointed(click.PressX), click.X = Pointed(click.X);
  return clicks;
}
bool MouseHeld(int* pressX, int* pressY) {
  const TWindowState::TPress& press = State().Presses[0];
  if (!press.Down || press.Void) return false;
  if (pressX) *pressX = Pointed(press.X);
  if (pressY) *pressY = press.Y;
  return true;
}
bool PointerMovedOnScreen() { return State().MovedOnScreen; }
void NewScreen() {
  auto& s = State();
  s.Clicks.clear();
  s.ScreenStartX = s.MouseX, s.ScreenStartY = s.MouseY;
  s.MovedOnScreen = false;
  for (int b = 0; b < 2; ++b) {
    s.Presses[b].Void = s.Presses[b].Down;
    s.SeriesElsewhere[b] = true;
  }
}
bool QuitRequested() { return State().QuitRequested; }

void PostMouseMove(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = State().Window ? SDL_GetWindowID(State().Window) : 0;
  event.motion.x = x, event.motion.y = y;
  SDL_PushEvent(&event);
}

namespace {
SDL_Event ButtonEvent(uint32_t type, int x, int y, bool right, int clicks) {
  SDL_Event event{};
  event.type = type;
  event.button.windowID = State().Window ? SDL_GetWindowID(State().Window) : 0;
  event.button.button = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = static_cast<uint8_t>(clicks);
  event.button.x = x, event.button.y = y;
  return event;
}
} // namespace

void PostMousePress(int x, int y) {
  PostMouseMove(x, y);
  SDL_Event event = ButtonEvent(SDL_MOUSEBUTTONDOWN, x, y, false, 1);
  SDL_PushEvent(&event);
}

void PostMouseRelease(int x, int y, bool right) {
  PostMouseMove(x, y);
  SDL_Event event = ButtonEvent(SDL_MOUSEBUTTONUP, x, y, right, 1);
  SDL_PushEvent(&event);
}

void PostMouseClickAt(int x, int y, uint32_t systemMs, bool right) {
  SDL_Event time{};
  time.type = PostedPressTimeEvent();
  time.user.code = int32_t(systemMs);
  time.user.data1 = reinterpret_cast<void*>(uintptr_t(right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT));
  PostMouseMove(x, y);
  SDL_PushEvent(&time);
  SDL_Event press = ButtonEvent(SDL_MOUSEBUTTONDOWN, x, y, right, 1);
  SDL_PushEvent(&press);
  SDL_Event release = ButtonEvent(SDL_MOUSEBUTTONUP, x, y, right, 1);
  SDL_PushEvent(&release);
}

void PostMouseClick(int x, int y, bool right, int clicks) {
  PostMouseMove(x, y);
  // Each event made afresh: a renderer's logical size maps an event's place
  // in the event itself as it is pushed.
  SDL_Event press = ButtonEvent(SDL_MOUSEBUTTONDOWN, x, y, right, clicks);
  SDL_PushEvent(&press);
  SDL_Event release = ButtonEvent(SDL_MOUSEBUTTONUP, x, y, right, clicks);
  SDL_PushEvent(&release);
}

void PostQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

} // namespace vorlamix
