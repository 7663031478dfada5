// Advertising as a desktop build has it: no network, so every request is logged and recorded.
#include "engine/ads.h"

#include <cstdio>

#include "console_line.h"

namespace engine {

namespace {

constexpr const char* kConsoleSource = "ads";

}  // namespace

void AdService::init(const std::string& /*appKey*/, std::function<void(const AdEvent&)> listener) {
  if (initialised_) return;  // once per run; the key is never written anywhere
  initialised_ = true;
  pendingInit_ = true;
  listener_ = std::move(listener);
  consoleLine(kConsoleSource, "init");
}

void AdService::show(const std::string& kind) {
  requests_.push_back("show " + kind);
  consoleLine(kConsoleSource, "show " + kind);
}

void AdService::hide(const std::string& kind) {
  requests_.push_back("hide " + kind);
  consoleLine(kConsoleSource, "hide " + kind);
}

void AdService::update() {
  if (!pendingInit_) return;
  pendingInit_ = false;
  if (auto listener = listener_) listener(AdEvent{"init", false});  // a copy: it may init or clear us
}

}  // namespace engine
