#pragma once

#include <cstdint>

// How an LV2 editor reaches its host: the write function for port values and
// ui:touch around gestures. User-interface thread.
class LV2PortLink {
 public:
  virtual ~LV2PortLink() = default;
  virtual void WritePort(std::uint32_t port, float value) = 0;
  virtual void TouchPort(std::uint32_t port, bool grabbed) = 0;
};
