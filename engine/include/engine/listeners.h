#pragma once
// One listener registry for every kind of event: touches, keys, frames, contacts, sprites, system events.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Live registrations across every registry, for leak checks.
std::size_t liveListenerCount();
namespace detail {
void adjustListenerCount(long delta);
}

/// An ordered set of handlers for one event of one source, keyed by the handler's name.
///
/// Registering a name that is already registered has no further effect (the handler runs once per event and
/// one removal takes it away); removing a name that is not registered does nothing. A handler may add and
/// remove handlers, its own included, while it runs: a removed handler gets no later call (also not later in
/// the same dispatch), and a handler added during a dispatch is first called by the next dispatch. A handler
/// that throws ends the dispatch; the exception goes on to the caller and the registry stays as consistent as
/// after any other dispatch.
template <class Event>
class Listeners {
 public:
  /// A handler returns true when it has handled the event (see `dispatch`).
  using Handler = std::function<bool(const Event&)>;

  Listeners() = default;
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;
  ~Listeners() { clear(); }

  /// Registers `handler` under `name` unless that name is registered already.
  void add(std::string name, Handler handler) {
    if (has(name)) return;
    entries_.push_back(
        Entry{std::move(name), std::make_shared<const Handler>(std::move(handler)), true, depth_ > 0});
    detail::adjustListenerCount(1);
  }

  /// Takes the handler registered under `name` away, at once.
  void remove(std::string_view name) {
    for (auto& e : entries_) {
      if (e.alive && e.name == name) {
        e.alive = false;
        detail::adjustListenerCount(-1);
        break;
      }
    }
    if (depth_ == 0) compact();
  }

  bool has(std::string_view name) const {
    for (const auto& e : entries_)
      if (e.alive && e.name == name) return true;
    return false;
  }

  bool empty() const { return size() == 0; }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.alive ? 1 : 0;
    return n;
  }

  /// Names of the registered handlers, in registration order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
      if (e.alive) out.push_back(e.name);
    return out;
  }

  void clear() {
    for (auto& e : entries_) {
      if (e.alive) detail::adjustListenerCount(-1);
      e.alive = false;
    }
    if (depth_ == 0) entries_.clear();
  }

  /// Calls the handlers in registration order. With `stopOnTrue`, the first handler that returns true ends
  /// the dispatch. Gives true when any handler returned true.
  bool dispatch(const Event& event, bool stopOnTrue = false) {
    bool handled = false;
    // Also when a handler throws: the depth must come back, or what was added would wait for good.
    struct Depth {
      Listeners& l;
      explicit Depth(Listeners& owner) : l(owner) { ++l.depth_; }
      ~Depth() {
        if (--l.depth_ == 0) l.settle();
      }
    } depth(*this);
    // Index loop: handlers may append to entries_ while we walk it.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (!entries_[i].alive || entries_[i].pending) continue;
      // Shared: the entry may be removed, or the list grow, while it runs. Copying the handler itself would
      // allocate on every call.
      const std::shared_ptr<const Handler> h = entries_[i].handler;
      if ((*h)(event)) {
        handled = true;
        if (stopOnTrue) break;
      }
    }
    return handled;
  }

 private:
  struct Entry {
    std::string name;
    std::shared_ptr<const Handler> handler;
    bool alive;
    bool pending;  // added during a dispatch still running
  };
  void settle() {
    for (auto& e : entries_) e.pending = false;
    compact();
  }
  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
  }
  std::vector<Entry> entries_;
  int depth_ = 0;
};

}  // namespace engine
