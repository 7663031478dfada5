// The process-wide count of live listener registrations.
#include "engine/listeners.h"

namespace engine {

namespace {
long gLiveListeners = 0;
}

std::size_t liveListenerCount() {
  return gLiveListeners > 0 ? static_cast<std::size_t>(gLiveListeners) : 0;
}

namespace detail {
void adjustListenerCount(long delta) {
  gLiveListeners += delta;
}
}  // namespace detail

}  // namespace engine
