/*
 * Defines the module-wide live-object counter, which starts at zero.
 */
#include "aax/LiveObjectCount.h"

std::atomic<std::int32_t> liveObjectCount{0};
