#pragma once
// Lives in common/ now; this name stays for the replay harness and its test until they include the new one.
#include "common/config.h"
