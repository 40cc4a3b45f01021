#pragma once

#include <cstdint>

// Raised when a host object breaks the interface contract; the entry points'
// catch-all turns it into a failure result.
struct AAX_CheckedResultError {
  std::int32_t code;
};
