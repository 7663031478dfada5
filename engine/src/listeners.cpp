// The process-wide count of live listener registrations, and listener owners.
#include "engine/listeners.h"

#include <algorithm>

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

void ListenerOwner::release() {
  released_ = true;
  // Taken out first: a registry's removal must not reach a list being walked.
  std::vector<Record> records = std::move(records_);
  records_.clear();
  for (const Record& r : records)
    if (auto registry = r.registry.lock()) (*registry)->drop(r.id);
}

void ListenerOwner::record(std::weak_ptr<detail::ListenerRegistry*> registry, std::uint64_t id) {
  // An owner that registers and removes again and again (pause, resume) keeps only what is still registered.
  if (records_.size() >= pruneAt_) {
    std::erase_if(records_, [](const Record& r) {
      auto live = r.registry.lock();
      return !live || !(*live)->holds(r.id);
    });
    pruneAt_ = std::max<std::size_t>(16, 2 * records_.size());
  }
  records_.push_back(Record{std::move(registry), id});
}

}  // namespace engine
