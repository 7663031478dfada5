#pragma once
// The audio backends apart from the runtime, so that tests can drive them with their own clock and queue.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio.h"

namespace engine::detail {

/// What a backend needs of its runtime.
struct AudioHost {
  std::function<std::string()> assetDir;            ///< the folder sound paths are relative to
  std::function<void(std::function<void()>)> post;  ///< queues a completion for the main thread
  std::function<double()> now;                      ///< game time in ms, read when a sound starts
};

/// The mixer on the default device, or the silent backend when `silent` or when no device opens (one console
/// line says so). Only one mixer backend lives at a time; a second one is silent.
std::unique_ptr<Audio> createAudio(bool silent, AudioHost host);

/// A sound's length in ms read from the file itself (MP3 frame headers or a WAV header), for when nothing can
/// decode it; 0 when the data is neither.
double lengthFromHeaders(const std::string& bytes);

}  // namespace engine::detail
