#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "controls/IControl.h"
#include "plugin/Spoolex.h"
#include "plugin/SpoolexEditor.h"
#include "tests/graphics/EditorTestDoubles.h"

// The editor's graphics object with scriptable menus and recorded text entries.
inline std::unique_ptr<IGraphics> MakeTestGraphics(IPlugBase* plugin, ModuleHandle /*module*/) {
  return std::make_unique<TestGraphics>(plugin, kEditorWidth, kEditorHeight, 0);
}

// A Spoolex whose editor is built on TestGraphics, with a stopped transport
// and the values it tells the host recorded.
class EditorSpoolex : public Spoolex {
 public:
  EditorSpoolex() : Spoolex(InstanceInfo{}, MakeTestGraphics) {
    StoreSampleRate(48000.0);
    ResetState();
  }

  void HostTimeInfo(TimeInfo& info) override { info.playing = false; }
  void NotifyHostValue(int index, double normalized) override { hostValues.emplace_back(index, normalized); }

  TestGraphics& Editor() const { return *dynamic_cast<TestGraphics*>(GetGUI()); }
  IControl& Control(int index) const { return *Editor().GetControl(index); }

  std::vector<std::pair<int, double>> hostValues;
};

inline constexpr MouseMods kLeftButton{true, false, false, false, false};
inline constexpr MouseMods kRightButton{false, true, false, false, false};
inline constexpr MouseMods kMiddleButton{false, false, false, false, false};

// A press and release at one spot, as the window host delivers them.
inline void Click(IGraphics& graphics, int x, int y, const MouseMods& mods = kLeftButton) {
  graphics.OnMouseDown(x, y, mods);
  graphics.OnMouseUp(x, y, mods);
}

inline LICE_pixel PixelAt(LICE_IBitmap& bitmap, int x, int y) {
  return bitmap.GetBits()[y * bitmap.GetRowSpan() + x];
}

// The frame of strip that the area rect of the draw bitmap shows: the one
// frame whose fully opaque pixels all appear there unchanged (pixels inside
// cover, where a later control draws, are not compared). 0 when no frame or
// more than one frame fits.
inline int FrameShown(LICE_IBitmap& drawn, const Rect& rect, const BitmapStrip& strip, const Rect& cover = Rect{}) {
  LICE_IBitmap& source = *strip.bitmap;
  const int frameHeight = strip.height / strip.frames;
  int found = 0;
  for (int frame = 1; frame <= strip.frames; ++frame) {
    bool fits = true;
    for (int y = rect.top; y < rect.bottom && fits; ++y) {
      for (int x = rect.left; x < rect.right && fits; ++x) {
        if (cover.Contains(x, y)) continue;
        const LICE_pixel s = PixelAt(source, x - rect.left, (frame - 1) * frameHeight + y - rect.top);
        if ((s >> 24) != 0xFF) continue;
        fits = (s & 0xFFFFFFu) == (PixelAt(drawn, x, y) & 0xFFFFFFu);
      }
    }
    if (fits) {
      if (found != 0) return 0;
      found = frame;
    }
  }
  return found;
}
