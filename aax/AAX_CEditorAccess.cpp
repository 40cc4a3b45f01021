#include "aax/AAX_CEditorAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "aax/AAX_CEffectParameters.h"
#include "aax/AAX_CUnknown.h"
#include "core/IPlugBase.h"

namespace {

// Written once at module load, read by every access object afterwards.
AAX_EditorAccessHooks editorAccessHooks;

// The access object: a tear-off of one instance's effect-parameters object,
// which it keeps alive while it lives.
class AAX_CEditorAccess final : public AAX_CUnknown<AAX_IACFEditorAccess> {
 public:
  AAX_CEditorAccess(AAX_CEffectParameters& parameters, IPlugBase& plugin) : parameters(parameters), plugin(plugin) {
    parameters.AddRef();
  }
  ~AAX_CEditorAccess() override { parameters.Release(); }

  std::int32_t QueryInterface(const acfIID& iid, void** out) override {
    if (!out) return kAAX_ErrorNullObject;
    if (iid == IID_IAAXEditorAccessV1 || iid == IID_IACFUnknown) {
      AddRef();
      *out = static_cast<AAX_IACFEditorAccess*>(this);
      return kAAX_Success;
    }
    *out = nullptr;
    return kAAX_ErrorUnimplemented;
  }

  AAX_Result SetParameterFromEditor(AAX_CParamID id, double normalized) override {
    const int index = PluginIndex(id);
    if (index < 0) return kAAX_ErrorInvalidParameterId;
    if (!std::isfinite(normalized)) return kAAX_ErrorInvalidStringConversion;
    plugin.SetParameterFromGUI(index, std::clamp(normalized, 0.0, 1.0));
    return kAAX_Success;
  }

  AAX_Result ReadMeters(double* meters, std::int32_t count) override {
    if (!meters) return kAAX_ErrorNullObject;
    if (!editorAccessHooks.readMeters) return kAAX_ErrorUnimplemented;
    std::lock_guard guard(plugin.PlugLock());
    const int wanted = std::clamp(static_cast<int>(count), 0, static_cast<int>(kAAX_EditorMeterCount));
    return editorAccessHooks.readMeters(plugin, meters, wanted) ? kAAX_Success : kAAX_ErrorNullObject;
  }

  AAX_Result WriteEditorSnapshot(const char* path) override {
    if (!path) return kAAX_ErrorNullObject;
    if (!editorAccessHooks.writeSnapshot) return kAAX_ErrorUnimplemented;
    std::lock_guard guard(plugin.PlugLock());
    return editorAccessHooks.writeSnapshot(plugin, path) ? kAAX_Success : kACF_ErrUnexpected;
  }

 private:
  // The plug-in parameter behind a host identifier, as the parameter bridge
  // numbers them ("1" is index 0); -1 for the master bypass and unknown ones.
  int PluginIndex(AAX_CParamID id) const {
    std::int32_t listed = 0;
    if (!id || parameters.GetParameterIndex(id, &listed) != kAAX_Success) return -1;
    const int index = std::atoi(id) - 1;
    return index >= 0 && index < plugin.ParamCount() ? index : -1;
  }

  AAX_CEffectParameters& parameters;
  IPlugBase& plugin;
};

}  // namespace

void AAX_SetEditorAccessHooks(const AAX_EditorAccessHooks& hooks) { editorAccessHooks = hooks; }

std::int32_t AAX_QueryEditorAccess(AAX_CEffectParameters& parameters, void** out) {
  if (!out) return kAAX_ErrorNullObject;
  *out = nullptr;
  // The effect-parameters object of an IPlug-style plug-in is also its plug-in base.
  auto* plugin = dynamic_cast<IPlugBase*>(&parameters);
  if (!plugin) return kAAX_ErrorUnimplemented;
  *out = static_cast<AAX_IACFEditorAccess*>(new AAX_CEditorAccess(parameters, *plugin));
  return kAAX_Success;
}
