#include "platform/PressTimes.h"

namespace vorlamix {

// Windows' and macOS' SDL back ends hand over no event time SDL would not
// stamp itself: the click series is SDL's own count there.
void WatchSystemPressTimes() {}
std::optional<TSystemPress> SystemPressOf(const SDL_Event&) { return std::nullopt; }

} // namespace vorlamix
