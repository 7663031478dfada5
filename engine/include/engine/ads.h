#pragma once
// The advertising service as the game sees it. No network is reachable from a desktop build: requests are logged.
#include <functional>
#include <string>
#include <vector>

namespace engine {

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
  /// Every request so far, as "show banner", "hide banner", "show video"..., for tests.
  const std::vector<std::string>& requests() const { return requests_; }
  /// Delivers the pending init event; called by the runtime once per frame.
  void update();

 private:
  bool initialised_ = false, pendingInit_ = false;
  std::function<void(const AdEvent&)> listener_;
  std::vector<std::string> requests_;
};

}  // namespace engine
