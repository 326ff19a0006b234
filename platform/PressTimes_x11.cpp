#include "platform/PressTimes.h"

#include <SDL_syswm.h>

namespace vorlamix {

// Every X event then comes first as an SDL_SYSWMEVENT holding a copy of it:
// a few dozen bytes a motion, read and dropped in the same poll.
void WatchSystemPressTimes() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

std::optional<TSystemPress> SystemPressOf(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != ButtonPress) return std::nullopt;
  // X numbers the buttons 1 left, 2 middle, 3 right as SDL does; 4 to 7 are
  // wheel steps, which SDL turns into no button event.
  if (x.xbutton.button < 1 || x.xbutton.button > 3) return std::nullopt;
  return TSystemPress{static_cast<uint32_t>(x.xbutton.time), static_cast<uint8_t>(x.xbutton.button)};
}

} // namespace vorlamix
