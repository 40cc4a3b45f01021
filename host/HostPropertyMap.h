#pragma once

#include <cstdint>
#include <vector>

#include "aax/interface/AAX_IACFPropertyMap.h"
#include "host/HostUnknown.h"

// Records the properties a component declares, in the order they came.
class HostPropertyMap final : public HostUnknown<AAX_IACFPropertyMap> {
 public:
  struct Property {
    std::int32_t id;
    std::int32_t value;
  };

  // Registration thread.
  AAX_Result AddProperty(std::int32_t id, std::int32_t value) override;
  bool GetProperty(std::int32_t id, std::int32_t* value) override;

  const std::vector<Property>& Properties() const { return properties; }

 protected:
  bool Answers(const acfIID&) const override { return false; }

 private:
  std::vector<Property> properties;
};
