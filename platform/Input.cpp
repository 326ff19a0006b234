#include "platform/Input.h"

#include "platform/Text.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace vorlamix {
namespace {

constexpr std::array<std::pair<SDL_Keycode, TControl>, 15> Keys = {{
    {SDLK_SPACE, TControl::Space},
    {SDLK_RETURN, TControl::Return},
    {SDLK_l, TControl::L},
    {SDLK_r, TControl::R},
    {SDLK_m, TControl::M},
    {SDLK_s, TControl::S},
    {SDLK_BACKSPACE, TControl::Backspace},
    {SDLK_UP, TControl::Up},
    {SDLK_DOWN, TControl::Down},
    {SDLK_PAGEUP, TControl::PageUp},
    {SDLK_PAGEDOWN, TControl::PageDown},
    {SDLK_HOME, TControl::Home},
    {SDLK_END, TControl::End},
    {SDLK_F11, TControl::F11},
    {SDLK_ESCAPE, TControl::Escape},
}};

constexpr std::array<std::pair<SDL_GameControllerButton, TControl>, 10> PadButtons = {{
    {SDL_CONTROLLER_BUTTON_A, TControl::PadA},
    {SDL_CONTROLLER_BUTTON_B, TControl::PadB},
    {SDL_CONTROLLER_BUTTON_X, TControl::PadX},
    {SDL_CONTROLLER_BUTTON_Y, TControl::PadY},
    {SDL_CONTROLLER_BUTTON_BACK, TControl::PadBack},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, TControl::PadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, TControl::PadDown},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TControl::PadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TControl::PadRightShoulder},
    {SDL_CONTROLLER_BUTTON_START, TControl::PadStart},
}};

struct TInputState {
  std::vector<TControl> Pressed;
  int Wheel = 0;
  std::string Typed;
  std::map<SDL_JoystickID, SDL_GameController*> Pads; // open controllers by instance id
  int VirtualDevice = -1;
  SDL_Joystick* VirtualJoystick = nullptr;
};

TInputState& Input() {
  static auto* state = new TInputState; // outlives static destruction, as the window's does
  return *state;
}

} // namespace

// Called by PollSystem for every event of the window's queue.
void HandleInputEvent(const SDL_Event& event) {
  auto& in = Input();
  switch (event.type) {
  case SDL_KEYDOWN:
    if (event.key.repeat) break;
    for (const auto& [key, control] : Keys)
      if (event.key.keysym.sym == key) in.Pressed.push_back(control);
    break;
  case SDL_TEXTINPUT:
    // Typing is a few characters a frame; a flood is cut, never stored whole.
    if (in.Typed.size() < 256) in.Typed += event.text.text;
    break;
  case SDL_MOUSEWHEEL:
    in.Wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
    break;
  case SDL_CONTROLLERDEVICEADDED:
    if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
      in.Pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    break;
  case SDL_CONTROLLERDEVICEREMOVED:
    if (const auto it = in.Pads.find(event.cdevice.which); it != in.Pads.end()) {
      SDL_GameControllerClose(it->second);
      in.Pads.erase(it);
    }
    break;
  case SDL_CONTROLLERBUTTONDOWN:
    for (const auto& [button, control] : PadButtons)
      if (event.cbutton.button == button) in.Pressed.push_back(control);
    break;
  default:
    break;
  }
}

std::vector<TControl> TakeControls() { return std::exchange(Input().Pressed, {}); }
int TakeWheel() { return std::exchange(Input().Wheel, 0); }
std::string TakeTypedText() { return std::exchange(Input().Typed, {}); }

void PostText(std::string_view text) {
  // One event holds 31 bytes: a longer text comes in pieces cut between
  // characters, as SDL hands on a long input-method commit.
  while (!text.empty()) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    size_t size = std::min(text.size(), sizeof event.text.text - 1);
    if (size < text.size()) size = std::max<size_t>(1, CharacterStart(text, size));
    std::copy(text.begin(), text.begin() + long(size), event.text.text);
    SDL_PushEvent(&event);
    text.remove_prefix(size);
  }
}

void PostKey(TControl key) {
  for (const auto& [code, control] : Keys) {
    if (control != key) continue;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
  }
}

void PostWheel(int steps) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = steps;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

bool AttachVirtualGamepad() {
  auto& in = Input();
  if (in.VirtualDevice >= 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  // A window that never has the focus (offscreen, under test) would see no
  // gamepad buttons otherwise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Vorlamix test pad";
  in.VirtualDevice = SDL_JoystickAttachVirtualEx(&desc);
  if (in.VirtualDevice < 0) return false;
  in.VirtualJoystick = SDL_JoystickOpen(in.VirtualDevice);
  return in.VirtualJoystick != nullptr;
}

void DetachVirtualGamepad() {
  auto& in = Input();
  if (in.VirtualDevice < 0) return;
  if (in.VirtualJoystick) SDL_JoystickClose(in.VirtualJoystick);
  SDL_JoystickDetachVirtual(in.VirtualDevice);
  in.VirtualJoystick = nullptr;
  in.VirtualDevice = -1;
}

void PressVirtualPadButton(TControl button) {
  auto& in = Input();
  if (!in.VirtualJoystick) return;
  for (const auto& [code, control] : PadButtons) {
    if (control != button) continue;
    SDL_JoystickSetVirtualButton(in.VirtualJoystick, code, SDL_PRESSED);
    SDL_JoystickUpdate(); // a virtual stick reports its changes when updated
    SDL_GameControllerUpdate();
    SDL_JoystickSetVirtualButton(in.VirtualJoystick, code, SDL_RELEASED);
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
  }
}

} // namespace vorlamix
