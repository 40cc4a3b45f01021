#include "aax/AAX_CEffectGUI_IPLUG.h"

#include "aax/IPlugAAX.h"
#include "graphics/IGraphics.h"

AAX_CEffectGUI_IPLUG::~AAX_CEffectGUI_IPLUG() {
  // Released without withdrawing the container: the window must not outlive the link it points to.
  DeleteViewContainer();
}

AAX_Result AAX_CEffectGUI_IPLUG::GetViewSize(AAX_Point* size) {
  if (!graphics || !size) return kAAX_Success;
  size->horz = static_cast<float>(graphics->Width());
  size->vert = static_cast<float>(graphics->Height());
  return kAAX_Success;
}

void AAX_CEffectGUI_IPLUG::CreateViewContents() {
  // The effect-parameters object of an IPlug-style plug-in is the plug-in itself.
  plugin = dynamic_cast<IPlugAAX*>(EffectParameters());
  graphics = plugin ? dynamic_cast<IGraphics*>(plugin->GetGUI()) : nullptr;
}

void AAX_CEffectGUI_IPLUG::ReleaseViewContents() {
  graphics = nullptr;
  plugin = nullptr;
}

void AAX_CEffectGUI_IPLUG::CreateViewContainer() {
  AAX_VViewContainer* container = ViewContainer();
  void* window = container ? container->GetNativeView() : nullptr;
  if (!window || !graphics) return;
  link.Point(container);
  graphics->SetViewContainer(&link);
  plugin->SetEditorContainer(container);
  if (!graphics->OpenWindow(window)) {
    graphics->SetViewContainer(nullptr);
    plugin->SetEditorContainer(nullptr);
  }
}

void AAX_CEffectGUI_IPLUG::DeleteViewContainer() {
  // Another editor object may have opened the window since; it is theirs to close.
  if (OwnsOpenWindow()) {
    graphics->CloseWindow();
    graphics->SetViewContainer(nullptr);
    plugin->SetEditorContainer(nullptr);
  }
  link.Point(nullptr);
}

bool AAX_CEffectGUI_IPLUG::OwnsOpenWindow() const { return graphics && graphics->ViewContainer() == &link; }

IACFUnknown* AAX_CreateEffectGUI() { return static_cast<AAX_IACFEffectGUI*>(new AAX_CEffectGUI_IPLUG); }
