#pragma once
// One listener registry for every kind of event: touches, keys, frames, contacts, sprites, system events.
#include <cstddef>
#include <cstdint>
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

/// What an owner needs of a registry: to find and take away one registration it made.
class ListenerRegistry {
 public:
  virtual bool holds(std::uint64_t id) const = 0;
  virtual void drop(std::uint64_t id) = 0;

 protected:
  ~ListenerRegistry() = default;
};
}  // namespace detail

/// The registrations made on behalf of one holder with a lifetime of its own, such as a scene. `release`
/// takes every one of them away, from every registry that still exists; registrations offered through an
/// owner that has been released are refused. So a handler bound to something that has gone can never stay
/// registered, and never keeps its name from the handler that replaces it.
class ListenerOwner {
 public:
  ListenerOwner() = default;
  ListenerOwner(const ListenerOwner&) = delete;
  ListenerOwner& operator=(const ListenerOwner&) = delete;
  ~ListenerOwner() { release(); }

  void release();
  bool released() const { return released_; }

 private:
  template <class>
  friend class Listeners;
  struct Record {
    std::weak_ptr<detail::ListenerRegistry*> registry;
    std::uint64_t id;
  };
  void record(std::weak_ptr<detail::ListenerRegistry*> registry, std::uint64_t id);
  std::vector<Record> records_;
  std::size_t pruneAt_ = 16;
  bool released_ = false;
};

/// An ordered set of handlers for one event of one source, keyed by the handler's name.
///
/// Registering a name that is already registered has no further effect (the handler runs once per event and
/// one removal takes it away); removing a name that is not registered does nothing. A handler may add and
/// remove handlers, its own included, while it runs: a removed handler gets no later call (also not later in
/// the same dispatch), and a handler added during a dispatch is first called by the next dispatch. A handler
/// that throws ends the dispatch; the exception goes on to the caller and the registry stays as consistent as
/// after any other dispatch.
template <class Event>
class Listeners final : private detail::ListenerRegistry {
 public:
  /// A handler returns true when it has handled the event (see `dispatch`).
  using Handler = std::function<bool(const Event&)>;

  Listeners() = default;
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;
  ~Listeners() { clear(); }

  /// Registers `handler` under `name` unless that name is registered already.
  void add(std::string name, Handler handler) { insert(std::move(name), std::move(handler)); }
  /// The same, on behalf of `owner`: the registration goes when the owner is released, unless it was removed
  /// before. Nothing is registered through an owner already released.
  void add(std::string name, Handler handler, ListenerOwner& owner) {
    if (owner.released()) return;
    if (const std::uint64_t id = insert(std::move(name), std::move(handler))) owner.record(self_, id);
  }

  /// Takes the handler registered under `name` away, at once.
  void remove(std::string_view name) {
    for (auto& e : entries_) {
      if (e.alive && e.name == name) {
        kill(e);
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
    for (auto& e : entries_)
      if (e.alive) kill(e);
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
    std::uint64_t id;
    bool alive;
    bool pending;  // added during a dispatch still running
  };

  /// Gives the new entry's id, or 0 when the name was taken.
  std::uint64_t insert(std::string name, Handler handler) {
    if (has(name)) return 0;
    const std::uint64_t id = ++lastId_;
    entries_.push_back(
        Entry{std::move(name), std::make_shared<const Handler>(std::move(handler)), id, true, depth_ > 0});
    detail::adjustListenerCount(1);
    return id;
  }
  void kill(Entry& e) {
    e.alive = false;
    detail::adjustListenerCount(-1);
  }
  void settle() {
    for (auto& e : entries_) e.pending = false;
    compact();
  }
  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
  }

  bool holds(std::uint64_t id) const override {
    for (const auto& e : entries_)
      if (e.alive && e.id == id) return true;
    return false;
  }
  void drop(std::uint64_t id) override {
    for (auto& e : entries_) {
      if (e.alive && e.id == id) {
        kill(e);
        break;
      }
    }
    if (depth_ == 0) compact();
  }

  std::vector<Entry> entries_;
  int depth_ = 0;
  std::uint64_t lastId_ = 0;
  // Owners hold this weakly: a registry that has gone is skipped.
  const std::shared_ptr<detail::ListenerRegistry*> self_ =
      std::make_shared<detail::ListenerRegistry*>(static_cast<detail::ListenerRegistry*>(this));
};

}  // namespace engine
