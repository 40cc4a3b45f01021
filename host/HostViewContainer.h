#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "aax/interface/AAX_IACFViewContainer.h"
#include "host/HostUnknown.h"

// The host's view an editor opens in: hands out a native window, records size
// requests and parameter mouse-downs, and takes those mouse-downs or not as a
// test decides. User-interface thread.
class HostViewContainer final : public HostUnknown<AAX_IACFViewContainer> {
 public:
  struct MouseDown {
    std::string id;
    std::uint32_t modifiers;
  };

  explicit HostViewContainer(void* nativeView = nullptr) : nativeView(nativeView) {}

  void* GetNativeView() override { return nativeView; }
  AAX_Result SetViewSize(const AAX_Point& size) override;
  AAX_Result GetModifiers(std::uint32_t* modifiers) override;
  // 0 (taken) when the host takes mouse-downs, otherwise a refusal.
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, std::uint32_t modifiers) override;

  void SetModifiers(std::uint32_t modifiers) { currentModifiers.store(modifiers); }
  void TakeMouseDowns(bool take) { takesMouseDowns.store(take); }
  std::vector<AAX_Point> SizeRequests() const;
  std::vector<MouseDown> MouseDowns() const;

 protected:
  bool Answers(const acfIID& iid) const override { return iid == IID_IAAXViewContainerV1; }

 private:
  void* const nativeView;
  std::atomic<std::uint32_t> currentModifiers{0};
  std::atomic<bool> takesMouseDowns{false};
  mutable std::mutex recordLock;
  std::vector<AAX_Point> sizeRequests;
  std::vector<MouseDown> mouseDowns;
};
