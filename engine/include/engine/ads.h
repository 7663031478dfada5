#pragma once
// The advertising service as the game sees it. No network is reachable from a desktop build: requests are logged.
#include <functional>
#include <string>
#include <vector>

namespace engine {

namespace testing {
struct AdRecord;
}

struct AdEvent {
  std::string phase;  ///< "init"
  bool isError = false;
};

class AdService {
 public:
  /// Initialises once; the listener gets the "init" event on the next frame. The key is never logged.
  void init(const std::string& appKey, std::function<void(const AdEvent&)> listener);
  /// `kind`: "banner", "interstitial" or "video".
  void show(const std::string& kind);
  void hide(const std::string& kind);
  bool initialised() const { return initialised_; }
  /// Delivers the pending init event; called by the runtime once per frame.
  void update();

 private:
  friend struct testing::AdRecord;  // the requests so far, seen by tests alone
  bool initialised_ = false, pendingInit_ = false;
  std::function<void(const AdEvent&)> listener_;
  std::vector<std::string> requests_;
};

}  // namespace engine
