/*
 * Keeps parameters in a vector for insertion order and a map from identifier to position. Each
 * parameter gets the stored automation delegate when it is added, and again whenever the delegate
 * changes.
 */
#include "aax/AAX_CParameterList.h"

// Passing null makes each parameter unregister from the host before the parameters are destroyed.
AAX_CParameterList::~AAX_CParameterList() { SetAutomationDelegate(nullptr); }

void AAX_CParameterList::SetAutomationDelegate(AAX_VAutomationDelegate* delegate) {
  automation = delegate;
  for (const auto& parameter : ordered) parameter->SetAutomationDelegate(delegate);
}

bool AAX_CParameterList::Add(std::unique_ptr<AAX_IParameter> parameter) {
  // A null parameter or a repeated identifier is refused, and the list is left unchanged.
  if (!parameter || indexById.contains(std::string_view(parameter->Identifier()))) return false;
  // Count() is taken before the push, so the stored index equals the parameter's position in
  // ordered.
  indexById.emplace(parameter->Identifier(), Count());
  parameter->SetAutomationDelegate(automation);
  ordered.push_back(std::move(parameter));
  return true;
}

AAX_IParameter* AAX_CParameterList::Find(std::string_view id) const { return At(IndexOf(id)); }

int AAX_CParameterList::IndexOf(std::string_view id) const {
  const auto found = indexById.find(id);
  return found == indexById.end() ? -1 : found->second;
}

AAX_IParameter* AAX_CParameterList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return ordered[static_cast<std::size_t>(index)].get();
}
