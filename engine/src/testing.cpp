// The records every audio backend and the system keep, reached from their public interfaces.
#include "testing.h"

namespace engine::testing {

SoundRecord& record(Audio& audio) {
  return dynamic_cast<SoundRecord&>(audio);
}

const SoundRecord& record(const Audio& audio) {
  return dynamic_cast<const SoundRecord&>(audio);
}

const SystemRecord& record(const System& system) {
  return dynamic_cast<const SystemRecord&>(system);
}

}  // namespace engine::testing
