/*
 * Queries the instance's parameters object for the editor-access interface and holds that
 * reference until destruction; without the interface, calls return kAAX_ErrorUnimplemented or no
 * meters.
 */
#include "host/HostEditorAccess.h"

#include "host/PluginInstance.h"

HostEditorAccess::HostEditorAccess(const PluginInstance& instance) {
  // An invalid instance leaves access null, so Available() is false.
  if (!instance.Valid()) return;
  void* found = nullptr;
  if (instance.Parameters().QueryInterface(IID_IAAXEditorAccessV1, &found) == 0) {
    access = static_cast<AAX_IACFEditorAccess*>(found);
  }
}

HostEditorAccess::~HostEditorAccess() {
  if (access) access->Release();
}

AAX_Result HostEditorAccess::SetParameter(const std::string& id, double normalized) const {
  return access ? access->SetParameterFromEditor(id.c_str(), normalized) : kAAX_ErrorUnimplemented;
}

std::optional<HostEditorAccess::Meters> HostEditorAccess::ReadMeters() const {
  std::array<double, kAAX_EditorMeterCount> values{};
  if (!access || access->ReadMeters(values.data(), kAAX_EditorMeterCount) != kAAX_Success) return std::nullopt;
  // The first four values read map, in order, to VU left, VU right, clip left and clip right.
  return Meters{values[0], values[1], values[2], values[3]};
}

AAX_Result HostEditorAccess::WriteSnapshot(const std::string& path) const {
  return access ? access->WriteEditorSnapshot(path.c_str()) : kAAX_ErrorUnimplemented;
}
