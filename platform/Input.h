#pragma once
// The keys and gamepad buttons the program answers to, beside the mouse and
// Escape in Graphics.h. Gamepads are SDL game controllers, opened as they are
// plugged in and let go as they are pulled out. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

enum class TControl {
  // keyboard
  Space,
  Return,
  L,
  R,
  M,
  S,
  N,
  Backspace,
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  F11,
  Escape,
  Delete, // never types: the list's never-pick key
  // gamepad (positions as on an Xbox pad: A below, Y above, X left, B right)
  PadA,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadUp,
  PadDown,
  PadLeftShoulder,
  PadRightShoulder,
  PadStart,
  PadLeftTrigger,  // pulled past half way (a press); let go below a quarter
  PadRightTrigger,
};

// What the player used last: the screens show the pad's buttons beside
// their actions while it is the pad, and the keys' otherwise.
enum class TInputKind { None, Mouse, Keyboard, Pad };
TInputKind LastInputKind();
// How the pad used last labels its buttons. The program's buttons go by
// place (PadA is the lower one, PadY the upper, PadX the left, PadB the
// right); their labels differ: Xbox (and the Steam Deck) A B X Y, Nintendo
// B A Y X, PlayStation cross, circle, square, triangle.
enum class TPadStyle { Xbox, Nintendo, PlayStation };
TPadStyle LastPadStyle();

// Whether a pad's button is down now, as the events taken so far say (the
// triggers are presses, never held).
bool PadButtonHeld(TControl button);
// Presses since the last call, in the order they came; a key held down
// counts once. A shoulder button (L1, R1) counts as it is let go, and not at
// all when the d-pad was pressed while it was held (it was the d-pad's
// modifier then).
std::vector<TControl> TakeControls();
// Mouse-wheel steps since the last call: positive away from the user.
int TakeWheel();
// The text typed since the last call (UTF-8), as the keyboard layout makes it.
std::string TakeTypedText();
// Whether the window takes typed text now: on from the start and never
// turned off, so that an on-screen keyboard (Steam's, in game mode) types
// into the search as a real one does.
bool TextInputOn();
// Forgets the keys, buttons, wheel steps and text not yet taken; with
// NewScreen (Graphics.h), what a screen calls as it is left, so
// nothing pressed meanwhile acts on the next one.
void DropPendingInput();

// Scripted input for tests, through the window's real event queue: a key
// press, a wheel step and a virtual gamepad that SDL treats as a real one.
// `layoutLetter`: the key's letter in the layout in use (U'д' for L on a
// Russian one); 0 for the US layout's.
void PostKey(TControl key, char32_t layoutLetter = 0);
void PostWheel(int steps);
// Text as typed, in events of up to 31 bytes cut between characters.
void PostText(std::string_view text);
// Plugs in a virtual gamepad that labels its buttons as `style` does; false
// when SDL cannot make one.
bool AttachVirtualGamepad(TPadStyle style = TPadStyle::Xbox);
void DetachVirtualGamepad();
// Presses and releases a button of the virtual gamepad.
void PressVirtualPadButton(TControl button);
// Presses (`down`) or releases one, to hold it meanwhile.
void HoldVirtualPadButton(TControl button, bool down);

} // namespace vorlamix
