#pragma once

#include "aax/AAX_CEffectGUI.h"
#include "aax/AAX_CViewContainerLink.h"

class IGraphics;
class IPlugAAX;

// The editor object of an IPlug-style plug-in: finds the graphics object the
// plug-in instance owns, reports its size and opens and closes its window in
// the host's view. It owns nothing of the editor itself, so any number of
// editor objects can show one instance's editor in turn.
//
// Threads: the host's user-interface thread.
class AAX_CEffectGUI_IPLUG final : public AAX_CEffectGUI {
 public:
  AAX_CEffectGUI_IPLUG() = default;
  ~AAX_CEffectGUI_IPLUG() override;

  AAX_Result GetViewSize(AAX_Point* size) override;

  IGraphics* Graphics() const { return graphics; }

 protected:
  void CreateViewContents() override;
  void CreateViewContainer() override;
  void DeleteViewContainer() override;
  void ReleaseViewContents() override;

 private:
  // Whether the graphics object's window is the one this editor object opened.
  bool OwnsOpenWindow() const;

  IGraphics* graphics = nullptr;
  IPlugAAX* plugin = nullptr;
  AAX_CViewContainerLink link;
};

// The module's editor-object factory: a new editor object holding one reference for the host.
IACFUnknown* AAX_CreateEffectGUI();
