#pragma once

#include <array>

#include "graphics/IGraphicsWin.h"
#include "lv2/ui/LV2ParamView.h"
#include "plugin/SpoolexEditor.h"

// Spoolex's parameters as its LV2 editor sees them, with the editor itself:
// the parameters defined from the table, the editor built by the same layout
// as the plug-in's own, meters and the machine picture driven from the ports.
// User-interface thread.
class SpoolexLV2View : public LV2ParamView {
 public:
  explicit SpoolexLV2View(LV2PortLink& link, Clock clock = SteadyMs);
  ~SpoolexLV2View() override;

  IGraphicsWin& Editor() const { return *editor; }
  int MeterControl(int meter) const { return meterControls[static_cast<std::size_t>(meter)]; }
  int DeckPictureControl() const { return deckPictureControl; }

  void HandleParamChange(int index, int source) override;

 protected:
  void ShowMeter(int meter, double value) override;

 private:
  void ShowDeckPicture();

  IGraphicsWin* editor = nullptr;
  std::array<int, kMeterCount> meterControls{-1, -1, -1, -1};
  int deckPictureControl = -1;
};
