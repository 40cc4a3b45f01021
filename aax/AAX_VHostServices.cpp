/*
 * Creates the host services object through the host object's component factory. A missing host
 * object or a failed factory query leaves the wrapper invalid.
 */
#include "aax/AAX_VHostServices.h"

#include "aax/AAX_CheckedResultError.h"

AAX_VHostServices::AAX_VHostServices(IACFUnknown* hostObject) {
  if (!hostObject) return;
  void* factoryOut = nullptr;
  if (hostObject->QueryInterface(IID_IACFComponentFactory, &factoryOut) != 0) return;
  // A successful query that gives no factory breaks the contract and is raised.
  if (!factoryOut) throw AAX_CheckedResultError{kACF_ErrPointer};
  AAX_CHostRef<IACFComponentFactory> factory(static_cast<IACFComponentFactory*>(factoryOut));
  void* created = nullptr;
  if (factory->CreateComponent(nullptr, AAXCompID_HostServices, IID_IAAXHostServicesV1, &created) == 0) {
    host.Reset(static_cast<AAX_IACFHostServices*>(created));
  }
}
