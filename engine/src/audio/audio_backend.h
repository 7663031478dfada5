#pragma once
// Making the audio module (engine-internal).
#include <memory>

#include "engine/audio.h"

namespace engine {
class Runtime;
}

namespace engine::detail {

/// The runtime's audio: SDL_mixer on the default device, or the silent backend when `silent` or when no
/// device opens. Sounds are read relative to the runtime's asset folder; completions are posted to its event
/// queue.
std::unique_ptr<Audio> createAudio(bool silent, Runtime& runtime);

}  // namespace engine::detail
