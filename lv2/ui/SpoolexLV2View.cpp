#include "lv2/ui/SpoolexLV2View.h"

#include <mutex>

#include "controls/IControl.h"
#include "plugin/DefineSpoolexParams.h"
#include "plugin/SpoolexParams.h"

SpoolexLV2View::SpoolexLV2View(LV2PortLink& link, Clock clock) : LV2ParamView(kNumParams, kMeterCount, link, clock) {
  DefineSpoolexParams(*this);
  // The editor's resources are compiled into this binary: no module handle takes part in finding them.
  constexpr ModuleHandle kThisModule = nullptr;
  SpoolexEditor built = BuildSpoolexEditor(*this, MakeEditorGraphics(this, kThisModule), kThisModule);
  editor = static_cast<IGraphicsWin*>(built.graphics.get());
  meterControls = built.meterControls;
  deckPictureControl = built.deckPictureControl;
  AttachEditor(std::move(built.graphics));
  // The first value a control receives is taken without a redraw: the rest values go first,
  // so the meter ports' first changes repaint them.
  for (int m = 0; m < kMeterCount; ++m) ShowMeter(m, 0.0);
  ShowDeckPicture();
}

SpoolexLV2View::~SpoolexLV2View() = default;

void SpoolexLV2View::HandleParamChange(int index, int source) {
  std::lock_guard guard(PlugLock());
  LV2ParamView::HandleParamChange(index, source);
  if (index == kDeckType) ShowDeckPicture();
}

// The picture shows the deck type on show, which follows the plug-in's own changes.
void SpoolexLV2View::ShowDeckPicture() {
  if (IControl* picture = editor ? editor->GetControl(deckPictureControl) : nullptr) {
    picture->SetValueFromPlugin(DeckPictureValue(static_cast<int>(Param(kDeckType)->Value())));
  }
}

void SpoolexLV2View::ShowMeter(int meter, double value) {
  if (meter < 0 || meter >= kMeterCount || !editor) return;
  if (IControl* control = editor->GetControl(MeterControl(meter))) control->SetValueFromPlugin(value);
}
