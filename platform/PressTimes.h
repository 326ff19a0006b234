#pragma once
// When the window system itself saw a mouse button go down, in its own
// milliseconds: SDL stamps its events as it reads them, so a frame that
// stalls under load pushes the second press of a double click past the
// double-click time, and SDL then counts it as a new series. The window
// system's time does not move with our frames. Inside platform/ only.
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace vorlamix {

struct TSystemPress {
  uint32_t Ms = 0; // the window system's clock; wraps, compared by difference
  uint8_t Button = 0; // SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, ...
};

// Asks SDL for the window system's own events where this system can read
// their times (X11); elsewhere nothing.
void WatchSystemPressTimes();
// The press a window system event is, when it is one (the SDL button event
// for it follows in the queue).
std::optional<TSystemPress> SystemPressOf(const SDL_Event& event);

} // namespace vorlamix
