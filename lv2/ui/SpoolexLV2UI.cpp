/*
 * Implements the editor object an LV2 host holds. Create builds it, and Open connects to the X
 * display, makes the parameter view and, when the host gave ui:parent, opens the editor inside it.
 * The host then drives PortEvent, Idle and the show interface. The view writes and touches ports
 * back through WritePort and TouchPort. Show refuses while an embedded or shown window exists.
 * Teardown ends open touches before closing the editor, then destroys any shown window, all within
 * an X error trap.
 */
#include "lv2/ui/SpoolexLV2UI.h"

#include <cstring>

#include "platform/window/NativeView.h"
#include "platform/window/X11ErrorTrap.h"
#include "platform/window/X11WindowSystem.h"

std::unique_ptr<SpoolexLV2UI> SpoolexLV2UI::Create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                                   const LV2UiFeatures& features) {
  // Without a write function the view could not reach the plug-in, so no editor is made.
  if (!write) return nullptr;
  std::unique_ptr<SpoolexLV2UI> ui(new SpoolexLV2UI(write, controller, features));
  // On a failed Open the unique_ptr destroys the half-made object, and the destructor copes with
  // whatever Open got as far as.
  return ui->Open() ? std::move(ui) : nullptr;
}

SpoolexLV2UI::SpoolexLV2UI(LV2UI_Write_Function newWrite, LV2UI_Controller newController,
                           const LV2UiFeatures& newFeatures)
    : write(newWrite), controller(newController), features(newFeatures) {}

bool SpoolexLV2UI::Open() {
  // $DISPLAY, as the host's own connection: the parent is a window of that server.
  system = std::make_unique<X11WindowSystem>(nullptr, X11ErrorHandling::kTrappedByCaller);
  if (!system->IsOpen()) return false;
  X11ErrorTrap trap(system->XDisplay());
  view = std::make_unique<SpoolexLV2View>(static_cast<LV2PortLink&>(*this));
  // With no parent, this succeeds without any window; the editor waits for Show.
  if (!features.parent) return true;
  const NativeView parent{system.get(), features.parent};
  if (!view->Editor().OpenWindow(const_cast<NativeView*>(&parent))) return false;
  embedded = view->Editor().EditorWindow();
  // Hosts that embed through suil look at the window at once, on their own connection.
  system->Sync();
  // The host is asked for the editor's fixed size.
  if (features.resize) features.resize->ui_resize(features.resize->handle, kEditorWidth, kEditorHeight);
  return true;
}

SpoolexLV2UI::~SpoolexLV2UI() {
  // Returns early when Open never got a display, since there is then nothing to close.
  if (!system || !system->IsOpen()) return;
  X11ErrorTrap trap(system->XDisplay());
  if (view) {
    view->EndOpenTouches();
    view->Editor().CloseWindow();
    view.reset();
  }
  if (shownWindow) system->DestroyWindow(shownWindow);
  // Closing makes its own round trip, still inside the trap.
  trap.DisplayClosing();
  system.reset();
}

LV2UI_Widget SpoolexLV2UI::Widget() const { return embedded ? reinterpret_cast<LV2UI_Widget>(embedded) : nullptr; }

void SpoolexLV2UI::PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
  // Format 0 is the float protocol; any other format or size is dropped.
  if (format != 0 || size != sizeof(float) || !buffer || !view) return;
  float value = 0.0f;
  std::memcpy(&value, buffer, sizeof value);
  view->PortEvent(port, value);
}

int SpoolexLV2UI::Idle() {
  X11ErrorTrap trap(system->XDisplay());
  system->ProcessEvents(0);
  view->Reconcile();
  // Closing is deferred from the window procedure to here, so the editor is not torn down inside
  // its own event handling; returning 1 tells the host the window is gone.
  if (shownWindowClosed) {
    CloseShownWindow();
    shownWindowClosed = false;
    return 1;
  }
  // Gone with the host's parent window.
  if (embedded && !system->IsWindow(embedded)) return 1;
  return 0;
}

int SpoolexLV2UI::Show() {
  // Returns 0 without doing anything while the editor is already embedded or shown.
  if (embedded || shownWindow) return 0;
  X11ErrorTrap trap(system->XDisplay());
  shownWindow = system->CreateTopLevelWindow("Spoolex", kEditorWidth, kEditorHeight, ShownWindowProcedure, this);
  if (!shownWindow) return 1;
  const NativeView parent{system.get(), shownWindow};
  if (!view->Editor().OpenWindow(const_cast<NativeView*>(&parent))) {
    CloseShownWindow();
    return 1;
  }
  return 0;
}

int SpoolexLV2UI::Hide() {
  if (!shownWindow) return 0;
  X11ErrorTrap trap(system->XDisplay());
  CloseShownWindow();
  return 0;
}

void SpoolexLV2UI::CloseShownWindow() {
  view->EndOpenTouches();
  view->Editor().CloseWindow();
  if (shownWindow) system->DestroyWindow(shownWindow);
  shownWindow = 0;
}

std::intptr_t SpoolexLV2UI::ShownWindowProcedure(WindowSystem& windows, WindowId window, WindowMessage& message) {
  // The user data is the `this` that Show passed to CreateTopLevelWindow.
  auto* self = static_cast<SpoolexLV2UI*>(windows.GetUserData(window));
  // Closed on the next idle pass, which tells the host.
  if (message.type == kMsgClose && self) {
    self->shownWindowClosed = true;
    return 0;
  }
  return windows.DefaultProcedure(window, message);
}

// The size is that of one float, and protocol 0 is the float protocol the host expects for control
// ports.
void SpoolexLV2UI::WritePort(std::uint32_t port, float value) { write(controller, port, sizeof value, 0, &value); }

void SpoolexLV2UI::TouchPort(std::uint32_t port, bool grabbed) {
  // Does nothing when the host offered no ui:touch or gave no touch function.
  if (features.touch && features.touch->touch) features.touch->touch(features.touch->handle, port, grabbed);
}
