#pragma once
// Making the system services (engine-internal).
#include <memory>

#include "engine/runtime.h"
#include "engine/system.h"

namespace engine::detail {

/// Device facts from the options (or the desktop's), vibration and web pages as console lines, the exit
/// request and the one random generator, seeded with `options.seed` or the clock's whole seconds. Headless
/// runs open no page: the address is only recorded and logged.
std::unique_ptr<System> createSystem(const RuntimeOptions& options);

}  // namespace engine::detail
