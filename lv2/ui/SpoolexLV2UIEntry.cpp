// The LV2 editor's one exported entry point and the callbacks behind its
// descriptor. The host's user-interface thread calls all of them; no
// exception leaves them.
#include <cstring>
#include <memory>

#include <lv2/ui/ui.h>

#include "lv2/LV2Uris.h"
#include "lv2/ui/SpoolexLV2UI.h"

// Exported with C linkage and default visibility, so the host can find lv2ui_descriptor in the
// binary under its plain, unmangled name.
#define SPOOLEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A null URI answers false before either strcmp runs. Either of the two plug-in URIs is accepted,
// so both plug-ins share this one editor.
bool IsSpoolexPlugin(const char* uri) {
  return uri && (std::strcmp(uri, kSpoolexLV2Uri) == 0 || std::strcmp(uri, kSpoolexMonoLV2Uri) == 0);
}

// Returns null for another plug-in's URI, a failed Create or any exception. The unique_ptr frees
// the editor if anything throws before release. After release the host owns the editor through the
// handle and gives it back in Cleanup. The widget is written only when the host passed somewhere
// to put it.
LV2UI_Handle Instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri, const char* /*bundlePath*/,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  try {
    if (!IsSpoolexPlugin(pluginUri)) return nullptr;
    std::unique_ptr<SpoolexLV2UI> ui = SpoolexLV2UI::Create(write, controller, LV2UiFeatures::Read(features));
    if (!ui) return nullptr;
    if (widget) *widget = ui->Widget();
    return ui.release();
  } catch (...) {
    return nullptr;
  }
}

// The handle is the pointer that Instantiate released.
SpoolexLV2UI& Ui(LV2UI_Handle handle) { return *static_cast<SpoolexLV2UI*>(handle); }

void Cleanup(LV2UI_Handle handle) {
  try {
    delete static_cast<SpoolexLV2UI*>(handle);
  } catch (...) {
  }
}

void PortEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
  try {
    Ui(handle).PortEvent(port, size, format, buffer);
  } catch (...) {
  }
}

// Idle, Show and Hide answer 1 when an exception is caught; in the LV2 interfaces a non-zero
// result reports the editor as closed or as having failed.
int Idle(LV2UI_Handle handle) {
  try {
    return Ui(handle).Idle();
  } catch (...) {
    return 1;
  }
}

int Show(LV2UI_Handle handle) {
  try {
    return Ui(handle).Show();
  } catch (...) {
    return 1;
  }
}

int Hide(LV2UI_Handle handle) {
  try {
    return Ui(handle).Hide();
  } catch (...) {
    return 1;
  }
}

// The interface tables are function-local statics, so the addresses handed out stay valid for the
// life of the process. A null or unknown URI gets null.
const void* ExtensionData(const char* uri) {
  static const LV2UI_Idle_Interface idle{Idle};
  static const LV2UI_Show_Interface show{Show, Hide};
  if (!uri) return nullptr;
  if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idle;
  if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &show;
  return nullptr;
}

const LV2UI_Descriptor kDescriptor{kSpoolexLV2UiUri, Instantiate, Cleanup, PortEvent, ExtensionData};

}  // namespace

// The host asks for index 0, 1, … until it gets null; only index 0 has a descriptor.
SPOOLEX_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
