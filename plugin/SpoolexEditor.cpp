/*
 * Builds the Spoolex editor on a window graphics object. It creates a cairo canvas for the text
 * layer, loads the bitmap strips by resource id and path, then sets the background and adds every
 * control in a fixed order. The indices AddControl returns for the four meters and the machine
 * picture are kept, so block processing can drive those controls later. All placements and strip
 * frame counts come from the constant tables below.
 */
#include "plugin/SpoolexEditor.h"

#include "controls/IBitmapControl.h"
#include "controls/ICairoDropdown.h"
#include "controls/IKnobMultiControlText.h"
#include "controls/ISwitchControl.h"
#include "controls/ITextControl.h"
#include "core/IPlugBase.h"
#include "graphics/IGraphicsWin.h"
#include "graphics/ycairo_canvas.h"
#include "plugin/SpoolexParams.h"

namespace {

// A strip to load: its resource id, its file path and the frame count that LoadBitmapStrip
// receives.
struct StripResource {
  int id;
  const char* name;
  int frames;
};

constexpr StripResource kBackground{101, "resources/img/bkg.png", 1};
constexpr StripResource kButton{102, "resources/img/button.png", 2};
constexpr StripResource kLed{103, "resources/img/led.png", 20};
constexpr StripResource kVuMeter{104, "resources/img/vumeter.png", 100};
constexpr StripResource kKnob{105, "resources/img/knob.png", 73};
// One frame per pair of decks. DeckPictureValue turns deck 0..7 into 0, 1/3, 2/3 or 1; for example
// deck 5 gives (5 / 2) / 3 = 1 / 3 with integer division.
constexpr StripResource kRecorders{106, "resources/img/recorders.png", 4};

constexpr int kFontResource = 107;
constexpr int kFontResourceType = 10;  // RCDATA
constexpr const char* kFontName = "resources/Arial.ttf";
constexpr const char* kVersionText = "v1.1.3";

struct PlacedParam {
  int x;
  int y;
  int paramIndex;
};

struct FieldPlacement {
  Rect rect;
  int paramIndex;
};

struct PlacedPicture {
  int x;
  int y;
};

constexpr PlacedParam kKnobs[] = {{24, 212, kInputLevel}, {180, 212, kOutputLevel}};
constexpr int kKnobTextOffset = -10;

constexpr PlacedParam kSwitches[] = {
    {344, 193, kAutoInput}, {344, 282, kOutputCompensation}, {344, 365, kHiss}, {641, 36, kBypass}};

constexpr FieldPlacement kFields[] = {{{441, 242, 491, 260}, kAutoInputLevel},
                                      {{391, 333, 441, 351}, kBiasLevel},
                                      {{603, 114, 721, 132}, kGroup},
                                      {{603, 198, 721, 216}, kDeckType},
                                      {{440, 413, 490, 431}, kHissLevel}};
constexpr Color kFieldTextColor{255, 64, 64, 64};

// In the order of SpoolexMeter: the clip lights sit inside the meters and are drawn over them.
constexpr PlacedPicture kMeters[] = {{20, 14}, {280, 14}, {39, 106}, {299, 106}};
constexpr PlacedPicture kDeckPicture{549, 228};
constexpr Rect kVersionRect{54, 420, 138, 432};

// One style shared by the knob value texts and the version label.
TextStyle EditorTextStyle() {
  TextStyle style;
  style.size = 15;
  style.color = Color{255, 64, 64, 64};
  style.entryBackground = Color{255, 255, 255, 255};
  style.entryForeground = Color{255, 0, 0, 0};
  style.style = kTextNormal;
  style.align = kAlignCenter;
  style.valign = 0;
  style.orientation = 0;
  style.quality = kQualityDefault;
  return style;
}

BitmapStrip Load(IGraphics& graphics, const StripResource& strip) {
  return graphics.LoadBitmapStrip(strip.id, strip.name, strip.frames, false);
}

// Each dropdown loads the font from the embedded resource and draws through the shared canvas,
// which the plug-in holds once BuildSpoolexEditor has handed it over.
std::unique_ptr<ICairoDropdown> MakeField(IPlugBase& plugin, const FieldPlacement& field, ycairo_canvas* canvas) {
  auto dropdown = std::make_unique<ICairoDropdown>(&plugin, field.rect, field.paramIndex, canvas);
  dropdown->SetTextColor(kFieldTextColor);
  dropdown->EnablePrompt(true);
  dropdown->LoadFontResource(kFontResource, kFontResourceType, kFontName);
  return dropdown;
}

}  // namespace

std::unique_ptr<IGraphics> MakeEditorGraphics(IPlugBase* plugin, ModuleHandle module) {
  auto graphics = std::make_unique<IGraphicsWin>(plugin, kEditorWidth, kEditorHeight, 0);
  graphics->SetModuleHandle(module);
  return graphics;
}

SpoolexEditor BuildSpoolexEditor(IPlugBase& plugin, std::unique_ptr<IGraphics> graphics, ModuleHandle module) {
  SpoolexEditor editor;
  IGraphics& g = *graphics;

  // The plug-in takes ownership of the canvas here, while the raw pointer stays in use for the
  // dropdowns added below.
  auto ownedCanvas = std::make_unique<ycairo_canvas>(&plugin);
  ycairo_canvas* canvas = ownedCanvas.get();
  plugin.SetTextLayer(std::move(ownedCanvas));
  canvas->SetModuleHandle(module);

  // Each strip is loaded once and shared by every control of its kind.
  const BitmapStrip button = Load(g, kButton);
  const BitmapStrip led = Load(g, kLed);
  const BitmapStrip knob = Load(g, kKnob);
  const BitmapStrip vuMeter = Load(g, kVuMeter);
  const BitmapStrip recorders = Load(g, kRecorders);
  const TextStyle textStyle = EditorTextStyle();

  // Before any other control: it takes index 0 and would shift the indices recorded below.
  g.SetBackground(kBackground.id, kBackground.name);

  // With the background at index 0, this order puts the knobs at 1 and 2, the switches at 3 to 6,
  // the fields at 7 to 11, the meters at 12 to 15 and the machine picture at 16.
  for (const PlacedParam& k : kKnobs) {
    g.AddControl(std::make_unique<IKnobMultiControlText>(&plugin, k.x, k.y, k.paramIndex, knob, textStyle, true,
                                                         kTextBelow, kKnobTextOffset));
  }
  for (const PlacedParam& s : kSwitches) {
    g.AddControl(std::make_unique<ISwitchControl>(&plugin, s.x, s.y, s.paramIndex, button, kBlendAlpha));
  }
  for (const FieldPlacement& field : kFields) g.AddControl(MakeField(plugin, field, canvas));
  for (int m = 0; m < kMeterCount; ++m) {
    // The two VU meters use the 100-frame meter strip and the two clip lights use the 20-frame LED
    // strip. They are split by SpoolexMeter order.
    const BitmapStrip& strip = m < kMeterClipLeft ? vuMeter : led;
    editor.meterControls[static_cast<std::size_t>(m)] =
        g.AddControl(std::make_unique<IBitmapControl>(&plugin, kMeters[m].x, kMeters[m].y, strip, kBlendAlpha));
  }
  editor.deckPictureControl =
      g.AddControl(std::make_unique<IBitmapControl>(&plugin, kDeckPicture.x, kDeckPicture.y, recorders, kBlendAlpha));
  auto version = std::make_unique<ITextControl>(&plugin, kVersionRect, textStyle, kVersionText);
  version->ApplyScale(1.0);
  g.AddControl(std::move(version));

  // The graphics object moves into the result only after the last control is added, because g
  // refers to it up to this point.
  editor.graphics = std::move(graphics);
  return editor;
}
