#pragma once

#include "aax/interface/AAX_IACFEffectDescriptor.h"
#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: the module's whole description. Answers the plug-in definition
// interface once the description is complete.
class AAX_IACFCollection : public IACFUnknown {
 public:
  // A new effect descriptor holding one reference for the caller, or null.
  virtual AAX_IACFEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectId, AAX_IACFEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(std::uint32_t version) = 0;

 protected:
  ~AAX_IACFCollection() = default;
};
