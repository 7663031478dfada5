// Choosing the audio backend: SDL_mixer on a device when one opens, the silent one otherwise.
#include "audio/audio_base.h"

namespace engine::detail {

std::unique_ptr<Audio> createAudio(bool silent, AudioHost host) {
  std::string error;
  if (!silent) {
    if (mixerBackendLive()) {
      consoleLine(kConsoleSource, "the mixer is in use; this one is silent");
    } else if (auto device = MixerDevice::open(false, &error)) {
      return createMixerAudio(std::move(host), std::move(device));
    } else {
      consoleLine(kConsoleSource, "no audio device (" + error + "); sounds are silent");
    }
  }
  return createSilentAudio(std::move(host));
}

}  // namespace engine::detail
