#include "platform/Input.h"

#include "platform/Text.h"
#include "platform/Unicode.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <map>
#include <set>
#include <utility>

namespace vorlamix {
namespace {

// Keys by their place on the keyboard (scancode), not by the letter the
// layout gives them: L, M, R, S and N stay where they are on a Russian,
// Greek, Arabic or Hebrew layout. What is typed into a search comes as text,
// in the layout's own letters.
constexpr std::array<std::pair<SDL_Scancode, TControl>, 17> Keys = {{
    {SDL_SCANCODE_SPACE, TControl::Space},
    {SDL_SCANCODE_RETURN, TControl::Return},
    {SDL_SCANCODE_L, TControl::L},
    {SDL_SCANCODE_R, TControl::R},
    {SDL_SCANCODE_M, TControl::M},
    {SDL_SCANCODE_S, TControl::S},
    {SDL_SCANCODE_N, TControl::N},
    {SDL_SCANCODE_BACKSPACE, TControl::Backspace},
    {SDL_SCANCODE_UP, TControl::Up},
    {SDL_SCANCODE_DOWN, TControl::Down},
    {SDL_SCANCODE_PAGEUP, TControl::PageUp},
    {SDL_SCANCODE_PAGEDOWN, TControl::PageDown},
    {SDL_SCANCODE_HOME, TControl::Home},
    {SDL_SCANCODE_END, TControl::End},
    {SDL_SCANCODE_F11, TControl::F11},
    {SDL_SCANCODE_ESCAPE, TControl::Escape},
    {SDL_SCANCODE_DELETE, TControl::Delete},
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
  std::map<std::pair<SDL_JoystickID, int>, bool> TriggersDown; // by pad and axis
  std::set<std::pair<SDL_JoystickID, int>> ButtonsHeld;         // by pad and button, as the events said
  // Shoulder buttons held and not yet used as the d-pad's modifier: one
  // counts as pressed when it is let go still in this set.
  std::set<std::pair<SDL_JoystickID, int>> ShouldersAlone;
  TInputKind LastKind = TInputKind::None;
  TPadStyle PadStyle = TPadStyle::Xbox;
  TPadStyle VirtualStyle = TPadStyle::Xbox;
  int VirtualDevice = -1;
  SDL_Joystick* VirtualJoystick = nullptr;
};

TInputState& Input() {
  static auto* state = new TInputState; // outlives static destruction, as the window's does
  return *state;
}

} // namespace

// Called by PollSystem for every event of the window's queue.
TPadStyle StyleOf(SDL_JoystickID which) {
  auto& in = Input();
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(which);
  if (!pad) return in.PadStyle;
  switch (SDL_GameControllerGetType(pad)) {
  case SDL_CONTROLLER_TYPE_PS3:
  case SDL_CONTROLLER_TYPE_PS4:
  case SDL_CONTROLLER_TYPE_PS5:
    return TPadStyle::PlayStation;
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
    return TPadStyle::Nintendo;
  case SDL_CONTROLLER_TYPE_VIRTUAL:
    return in.VirtualStyle;
  default:
    return TPadStyle::Xbox; // Xbox pads, the Deck's own controls, Steam's virtual pad
  }
}

void HandleInputEvent(const SDL_Event& event) {
  auto& in = Input();
  switch (event.type) {
  case SDL_MOUSEMOTION:
    // A nudge (or the pointer's first report as the window opens) is not
    // the player taking up the mouse.
    if (std::abs(event.motion.xrel) + std::abs(event.motion.yrel) >= 4) in.LastKind = TInputKind::Mouse;
    break;
  case SDL_MOUSEBUTTONDOWN:
    in.LastKind = TInputKind::Mouse;
    break;
  case SDL_KEYDOWN:
    in.LastKind = TInputKind::Keyboard;
    if (event.key.repeat) break;
    for (const auto& [key, control] : Keys)
      if (event.key.keysym.scancode == key) in.Pressed.push_back(control);
    // The keypad's Enter is Enter.
    if (event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) in.Pressed.push_back(TControl::Return);
    break;
  case SDL_TEXTINPUT:
    // Typing is a few characters a frame; a flood is cut, never stored whole.
    if (in.Typed.size() < 256) in.Typed += event.text.text;
    break;
  case SDL_MOUSEWHEEL:
    in.LastKind = TInputKind::Mouse;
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
    std::erase_if(in.ButtonsHeld, [&](const auto& held) { return held.first == event.cdevice.which; });
    std::erase_if(in.ShouldersAlone, [&](const auto& held) { return held.first == event.cdevice.which; });
    break;
  case SDL_CONTROLLERBUTTONUP:
    in.ButtonsHeld.erase({event.cbutton.which, event.cbutton.button});
    // A shoulder button acts as it is let go, and only when it was not held
    // to make the d-pad jump by letter meanwhile: one job at a time.
    if (in.ShouldersAlone.erase({event.cbutton.which, event.cbutton.button}) != 0)
      in.Pressed.push_back(event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? TControl::PadLeftShoulder
                                                                                       : TControl::PadRightShoulder);
    break;
  case SDL_CONTROLLERBUTTONDOWN: {
    in.ButtonsHeld.insert({event.cbutton.which, event.cbutton.button});
    in.LastKind = TInputKind::Pad;
    in.PadStyle = StyleOf(event.cbutton.which);
    const int button = event.cbutton.button;
    if (button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER || button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) {
      in.ShouldersAlone.insert({event.cbutton.which, button});
      break;
    }
    if (button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) in.ShouldersAlone.clear();
    for (const auto& [code, control] : PadButtons)
      if (button == code) in.Pressed.push_back(control);
    break;
  }
  case SDL_CONTROLLERAXISMOTION: {
    // A trigger is an axis from 0 to 32767: past half way it is a press,
    // and it must come back under a quarter before it presses again.
    const bool left = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    if (!left && event.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) break;
    bool& down = in.TriggersDown[{event.caxis.which, event.caxis.axis}];
    if (!down && event.caxis.value > 16384) {
      down = true;
      in.LastKind = TInputKind::Pad;
      in.PadStyle = StyleOf(event.caxis.which);
      in.Pressed.push_back(left ? TControl::PadLeftTrigger : TControl::PadRightTrigger);
    } else if (down && event.caxis.value < 8192) {
      down = false;
    }
    break;
  }
  default:
    break;
  }
}

std::vector<TControl> TakeControls() { return std::exchange(Input().Pressed, {}); }

void DropPendingInput() {
  auto& in = Input();
  in.Pressed.clear();
  in.Wheel = 0;
  in.Typed.clear();
}
int TakeWheel() { return std::exchange(Input().Wheel, 0); }
std::string TakeTypedText() { return std::exchange(Input().Typed, {}); }

void PostText(std::string_view text) {
  // One event holds 31 bytes: a longer text comes in pieces cut between
  // characters, as SDL hands on a long input-method commit.
  while (!text.empty()) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Whole characters, as many as fit (at least one byte, so a stray one
    // goes through too).
    size_t size = 0;
    for (size_t next = 0; next < text.size() && next <= sizeof event.text.text - 1;) {
      size = next;
      NextCodepoint(text, &next);
      if (next <= sizeof event.text.text - 1) size = next;
    }
    size = std::max<size_t>(1, size);
    std::copy(text.begin(), text.begin() + long(size), event.text.text);
    SDL_PushEvent(&event);
    text.remove_prefix(size);
  }
}

void PostKey(TControl key, char32_t layoutLetter) {
  for (const auto& [code, control] : Keys) {
    if (control != key) continue;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = layoutLetter != 0 ? SDL_Keycode(layoutLetter) : SDL_GetKeyFromScancode(code);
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

TInputKind LastInputKind() { return Input().LastKind; }
TPadStyle LastPadStyle() { return Input().PadStyle; }

bool AttachVirtualGamepad(TPadStyle style) {
  auto& in = Input();
  in.VirtualStyle = style;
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

bool TextInputOn() { return SDL_IsTextInputActive() == SDL_TRUE; }

bool PadButtonHeld(TControl button) {
  const auto& in = Input();
  for (const auto& [code, control] : PadButtons)
    if (control == button)
      for (const auto& held : in.ButtonsHeld)
        if (held.second == code) return true;
  return false;
}

void HoldVirtualPadButton(TControl button, bool down) {
  auto& in = Input();
  if (!in.VirtualJoystick) return;
  for (const auto& [code, control] : PadButtons) {
    if (control != button) continue;
    SDL_JoystickSetVirtualButton(in.VirtualJoystick, code, down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate(); // a virtual stick reports its changes when updated
    SDL_GameControllerUpdate();
  }
}

void PressVirtualPadButton(TControl button) {
  auto& in = Input();
  if (!in.VirtualJoystick) return;
  if (button == TControl::PadLeftTrigger || button == TControl::PadRightTrigger) {
    const int axis = button == TControl::PadLeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A trigger's raw axis runs from -32768 (let go) to 32767 (pulled).
    for (const Sint16 value : {Sint16(32767), Sint16(-32768)}) {
      SDL_JoystickSetVirtualAxis(in.VirtualJoystick, axis, value);
      SDL_JoystickUpdate();
      SDL_GameControllerUpdate();
    }
    return;
  }
  HoldVirtualPadButton(button, true);
  HoldVirtualPadButton(button, false);
}

} // namespace vorlamix
