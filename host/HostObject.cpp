/*
 * Implements the host's component factory, which makes collections and host services on request.
 * Tests can make its own factory query succeed while giving a null pointer.
 */
#include "host/HostObject.h"

std::int32_t HostObject::QueryInterface(const acfIID& iid, void** out) {
  if (out && iid == IID_IACFComponentFactory && faults.factoryQueryGivesNull) {
    *out = nullptr;
    return 0;
  }
  return HostUnknown::QueryInterface(iid, out);
}

std::int32_t HostObject::CreateComponent(IACFUnknown* outer, const acfCLSID& clsid, const acfIID& iid,
                                         void** out) {
  // Aggregation is refused. Each made object stays in its list even if the query fails, and the
  // query's added reference goes to the caller.
  if (!out || outer) return -1;
  *out = nullptr;
  if (clsid == AAXCompID_AAXCollection) {
    collections.push_back(MakeHostRef<HostCollection>(faults));
    return collections.back()->QueryInterface(iid, out);
  }
  if (clsid == AAXCompID_HostServices) {
    services.push_back(MakeHostRef<HostServices>());
    return services.back()->QueryInterface(iid, out);
  }
  return -1;
}
