#pragma once

#include "aax/interface/AAX_IACFComponentDescriptor.h"
#include "aax/interface/AAX_RenderContext.h"
#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: one effect: names, category, creation procedures, components.
class AAX_IACFEffectDescriptor : public IACFUnknown {
 public:
  // A new component descriptor holding one reference for the caller.
  virtual AAX_IACFComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IACFComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(std::uint32_t category) = 0;
  virtual AAX_Result AddProcPtr(AAX_CreateObjectProc proc, std::int32_t procId) = 0;

 protected:
  ~AAX_IACFEffectDescriptor() = default;
};
