#pragma once

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Module side: the editor object. Every call arrives on the host's
// user-interface thread.
class AAX_IACFEffectGUI : public IACFUnknown {
 public:
  // The host context answers the controller and the effect-parameters interface.
  virtual AAX_Result Initialize(IACFUnknown* hostContext) = 0;
  virtual AAX_Result Uninitialize() = 0;
  virtual AAX_Result NotificationReceived(std::uint32_t type, const void* data,
                                          std::uint32_t bytes) = 0;
  // Null withdraws the container.
  virtual AAX_Result SetViewContainer(IACFUnknown* container) = 0;
  virtual AAX_Result GetViewSize(AAX_Point* size) = 0;
  virtual AAX_Result Draw(const AAX_Point& topLeft, const AAX_Point& bottomRight) = 0;
  virtual AAX_Result TimerWakeup() = 0;
  virtual AAX_Result ParameterUpdated(AAX_CParamID id) = 0;
  virtual AAX_Result GetCustomLabel(std::uint32_t selector, char* text, std::uint32_t bytes) = 0;
  virtual AAX_Result SetControlHighlightInfo(AAX_CParamID id, bool on, std::int32_t colour) = 0;

 protected:
  ~AAX_IACFEffectGUI() = default;
};
