#pragma once

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: the host's view an editor window lives in.
class AAX_IACFViewContainer : public IACFUnknown {
 public:
  // The platform window the editor opens inside, or null.
  virtual void* GetNativeView() = 0;
  virtual AAX_Result SetViewSize(const AAX_Point& size) = 0;
  virtual AAX_Result GetModifiers(std::uint32_t* modifiers) = 0;
  // 0 when the host takes the mouse-down itself.
  virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, std::uint32_t modifiers) = 0;

 protected:
  ~AAX_IACFViewContainer() = default;
};
