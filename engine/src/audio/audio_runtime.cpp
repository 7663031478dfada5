// The runtime's audio: the backends reading the runtime's asset folder, clock and event queue.
#include "audio/audio_backend.h"
#include "audio/audio_host.h"
#include "engine/runtime.h"

namespace engine::detail {

std::unique_ptr<Audio> createAudio(bool silent, Runtime& runtime) {
  Runtime* rt = &runtime;  // the runtime owns its audio, so it outlives every call below
  AudioHost host;
  host.assetDir = [rt] { return rt->assetDir(); };
  host.post = [rt](std::function<void()> fn) { rt->post(std::move(fn)); };
  host.now = [rt] { return rt->timeMs(); };
  return createAudio(silent, std::move(host));
}

}  // namespace engine::detail
