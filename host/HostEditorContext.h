/*
 * Builds the object an editor is initialised with. It keeps its own references to an instance's
 * controller, its transport and, when one is given, its effect-parameters object. Queries for
 * those three interfaces are routed to the matching object, so the editor reaches each of them
 * through one context. Any other query falls to the base, which answers only the basic unknown
 * interface because Answers accepts nothing.
 */
#pragma once

#include "aax/interface/AAX_IACFEffectParameters.h"
#include "host/HostController.h"
#include "host/HostTransport.h"
#include "host/HostUnknown.h"

// What an editor object is initialised with: the instance's controller,
// which also answers the instance's effect-parameters interface and its
// transport. Any host thread.
class HostEditorContext final : public HostUnknown<IACFUnknown> {
 public:
  HostEditorContext(HostRef<HostController> controller, HostRef<HostTransport> transport,
                    AAX_IACFEffectParameters* parameters)
      : controller(std::move(controller)), transport(std::move(transport)), parameters(parameters) {
    // The raw parameters pointer takes a reference of its own, which the destructor gives back. A
    // null pointer is allowed, and the parameters interface is then never answered.
    if (parameters) parameters->AddRef();
  }

  std::int32_t QueryInterface(const acfIID& iid, void** out) override {
    if (out && iid == IID_IAAXControllerV1) return controller->QueryInterface(iid, out);
    if (out && iid == IID_IAAXTransportV1) return transport->QueryInterface(iid, out);
    // Without parameters, this query falls through to the base, which fails for this identifier
    // and nulls out.
    if (out && parameters && iid == IID_IAAXEffectParametersV1) return parameters->QueryInterface(iid, out);
    return HostUnknown::QueryInterface(iid, out);
  }

 protected:
  ~HostEditorContext() override {
    if (parameters) parameters->Release();
  }
  bool Answers(const acfIID&) const override { return false; }

 private:
  HostRef<HostController> controller;
  HostRef<HostTransport> transport;
  AAX_IACFEffectParameters* parameters;
};
