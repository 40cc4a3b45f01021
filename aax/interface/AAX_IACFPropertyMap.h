#pragma once

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: the properties of one processing component.
class AAX_IACFPropertyMap : public IACFUnknown {
 public:
  virtual AAX_Result AddProperty(std::int32_t id, std::int32_t value) = 0;
  // Answers false when the property is not set.
  virtual bool GetProperty(std::int32_t id, std::int32_t* value) = 0;

 protected:
  ~AAX_IACFPropertyMap() = default;
};
