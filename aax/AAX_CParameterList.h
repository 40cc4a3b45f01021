#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aax/AAX_IParameter.h"

class AAX_VAutomationDelegate;

// The host parameters of one instance, in insertion order and by identifier.
// Filled when the host initialises the instance; read from any host thread
// afterwards. Lookups allocate nothing.
class AAX_CParameterList {
 public:
  AAX_CParameterList() = default;
  AAX_CParameterList(const AAX_CParameterList&) = delete;
  AAX_CParameterList& operator=(const AAX_CParameterList&) = delete;
  ~AAX_CParameterList();

  // Hands every parameter, present and future, the host's automation (null detaches).
  void SetAutomationDelegate(AAX_VAutomationDelegate* automation);
  // A parameter whose identifier is already present is dropped; answers whether it joined.
  bool Add(std::unique_ptr<AAX_IParameter> parameter);

  AAX_IParameter* Find(std::string_view id) const;
  int IndexOf(std::string_view id) const;
  AAX_IParameter* At(int index) const;
  int Count() const { return static_cast<int>(ordered.size()); }

 private:
  AAX_VAutomationDelegate* automation = nullptr;
  std::vector<std::unique_ptr<AAX_IParameter>> ordered;
  std::map<std::string, int, std::less<>> indexById;
};
