// Advertising as a desktop build has it: no network, so every request is logged and recorded.
#include "engine/ads.h"

#include <cstdio>

namespace engine {

namespace {

void consoleLine(const std::string& text) {
  std::fprintf(stdout, "ads: %s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace

void AdService::init(const std::string& /*appKey*/, std::function<void(const AdEvent&)> listener) {
  if (initialised_) return;  // once per run; the key is never written anywhere
  initialised_ = true;
  pendingInit_ = true;
  listener_ = std::move(listener);
  consoleLine("init");
}

void AdService::show(const std::string& kind) {
  requests_.push_back("show " + kind);
  consoleLine("show " + kind);
}

void AdService::hide(const std::string& kind) {
  requests_.push_back("hide " + kind);
  consoleLine("hide " + kind);
}

void AdService::update() {
  if (!pendingInit_) return;
  pendingInit_ = false;
  if (auto listener = listener_) listener(AdEvent{"init", false});  // a copy: it may init or clear us
}

}  // namespace engine
