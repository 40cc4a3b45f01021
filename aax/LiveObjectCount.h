#pragma once

#include <atomic>
#include <cstdint>

// Host-visible objects alive in this module (effect parameters and editors);
// the module may be unloaded only at 0. Any thread.
extern std::atomic<std::int32_t> liveObjectCount;
