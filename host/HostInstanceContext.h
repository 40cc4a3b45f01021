/*
 * Builds the context an instance's Initialize receives. It holds its own references to the
 * instance's controller, automation and transport objects, and forwards queries for their three
 * interface identifiers to them, so the plug-in reaches each through one object. Any other
 * identifier goes to the base, which answers only the basic unknown interface.
 */
#pragma once

#include "host/HostAutomation.h"
#include "host/HostController.h"
#include "host/HostTransport.h"
#include "host/HostUnknown.h"

// What an instance is initialised with: answers the controller, automation
// and transport interfaces with the host's objects for that instance.
class HostInstanceContext final : public HostUnknown<IACFUnknown> {
 public:
  HostInstanceContext(HostRef<HostController> controller, HostRef<HostAutomation> automation,
                      HostRef<HostTransport> transport)
      : controller(std::move(controller)), automation(std::move(automation)), transport(std::move(transport)) {}

  std::int32_t QueryInterface(const acfIID& iid, void** out) override {
    if (out && iid == IID_IAAXControllerV1) return controller->QueryInterface(iid, out);
    if (out && iid == IID_IAAXAutomationDelegateV1) return automation->QueryInterface(iid, out);
    if (out && iid == IID_IAAXTransportV1) return transport->QueryInterface(iid, out);
    return HostUnknown::QueryInterface(iid, out);
  }

 protected:
  // Returns false, so the context never answers the forwarded interfaces with itself.
  bool Answers(const acfIID&) const override { return false; }

 private:
  HostRef<HostController> controller;
  HostRef<HostAutomation> automation;
  HostRef<HostTransport> transport;
};
