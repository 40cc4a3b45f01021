#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/IControl.h"
#include "core/IPlugBase.h"
#include "graphics/IGraphicsWin.h"

// Parameters of the test plug-in.
enum WindowTestParam : int { kParamInput = 0, kParamDeck, kParamBypass, kParamHiss, kParamCount };

// A plug-in base with one parameter of each kind the editor prompts for; it
// records the host notifications the editor causes.
class WindowTestPlug : public IPlugBase {
 public:
  WindowTestPlug()
      : IPlugBase(kParamCount, "1-1 2-2", 1, "Window test", "Window test", "Maker", 0x00010000, 0x57696E54u,
                  0x4D6B7220u, 0, false, 4) {
    static const char* const decks[8] = {"Japan 15 IPS",    "Japan 30 IPS",    "Swiss 15 IPS",
                                         "Swiss 30 IPS",    "American 15 IPS", "American 30 IPS",
                                         "American 2 15 IPS", "American 2 30 IPS"};
    Param(kParamInput)->DefineReal("Input level", 0.0, -18.0, 18.0, 0.1, "dB");
    Param(kParamDeck)->DefineChoice("Deck type", 0, 8);
    for (int i = 0; i < 8; ++i) Param(kParamDeck)->AddValueText(i, decks[i]);
    Param(kParamBypass)->DefineSwitch("Bypass", false);
    Param(kParamHiss)->DefineReal("Hiss level", -80.0, -100.0, -60.0, 1.0, "dB");
  }

  void BeginHostEdit(int index) override { log.push_back("begin " + std::to_string(index)); }
  void NotifyHostValue(int index, double) override { log.push_back("value " + std::to_string(index)); }
  void EndHostEdit(int index) override { log.push_back("end " + std::to_string(index)); }
  void EditorIdle() override { ++idleCalls; }
  void ResizeEditor(int, int) override {}
  void ReservedNotification() override {}
  long long HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  void HostTimeSignature(int*, int*) override {}
  void HostTimeInfo(TimeInfo&) override {}
  int SendMidi(const MidiMessage&) override { return 0; }

  double Value(int index) {
    std::lock_guard guard(PlugLock());
    return Param(index)->Value();
  }

  std::vector<std::string> log;
  int idleCalls = 0;
};

// A control that fills its rectangle with a colour made from its value, so
// the window's pixels tell the value: red = value × 255, green and blue fixed.
// A drag moves the value by -dy / 100 (up is more); a left click on a
// switch-like swatch toggles it; every event is logged.
class SwatchControl : public IControl {
 public:
  SwatchControl(IPlugBase* plugin, const Rect& rect, int paramIndex, std::uint32_t greenBlue, bool toggles = false)
      : IControl(plugin, rect, paramIndex, ChannelBlend{kBlendOpaque, 1.0f}), colour(greenBlue), toggle(toggles) {}

  static std::uint32_t ColourFor(double value, std::uint32_t greenBlue) {
    return 0xFF000000u | (static_cast<std::uint32_t>(value * 255.0 + 0.5) << 16) | (greenBlue & 0xFFFFu);
  }

  bool Draw(IGraphics& graphics) override {
    LICE_SysBitmap& bitmap = *graphics.DrawBitmap();
    const Rect area = Rect::Intersect(rect, graphics.DrawRect());
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) bitmap.GetBits()[y * bitmap.GetRowSpan() + x] = ColourFor(Value(), colour);
    }
    return true;
  }
  void OnMouseDown(int x, int y, const MouseMods& mods) override {
    events.push_back("down");
    if (toggle && mods.left) SetValueFromUser(Value() >= 0.5 ? 0.0 : 1.0);
    IControl::OnMouseDown(x, y, mods);
  }
  void OnMouseUp(int, int, const MouseMods&) override { events.push_back("up"); }
  void OnMouseDrag(int, int, int dx, int dy, const MouseMods&) override {
    events.push_back("drag " + std::to_string(dx) + "," + std::to_string(dy));
    SetValueFromUser(std::clamp(Value() - dy / 100.0, 0.0, 1.0));
  }
  void OnMouseDoubleClick(int x, int y, const MouseMods& mods) override {
    events.push_back("double");
    IControl::OnMouseDoubleClick(x, y, mods);
  }
  void OnMouseWheel(int, int, const MouseMods&, int steps) override { events.push_back("wheel " + std::to_string(steps)); }
  bool OnKeyDown(int, int, int key) override {
    events.push_back("key " + std::to_string(key));
    return takesKeys;
  }
  void SetTextFromEntry(const char* text) override { events.push_back(std::string("text ") + text); }

  using IControl::DisablePrompt;
  std::vector<std::string> events;
  bool takesKeys = false;

 private:
  std::uint32_t colour;
  bool toggle;
};

// Where the test editor's controls lie (760 × 450 like the plug-in's editor).
inline constexpr Rect kBackgroundRect{0, 0, 760, 450};
inline constexpr Rect kBypassRect{20, 20, 60, 50};
inline constexpr Rect kInputRect{100, 20, 160, 80};
inline constexpr Rect kDeckRect{200, 20, 320, 40};
inline constexpr Rect kHissRect{200, 60, 260, 80};
inline constexpr Rect kNoteRect{400, 20, 520, 40};
inline constexpr std::uint32_t kBackgroundGreenBlue = 0x3040;

// The test plug-in with its editor: a background, a bypass switch, an input
// knob, a deck field (menu), a hiss field (text entry) and a note field whose
// entry has no parameter. The editor is attached, not yet opened.
struct TestEditor {
  TestEditor() {
    auto owned = std::make_unique<IGraphicsWin>(&plug, 760, 450);
    graphics = owned.get();
    background = Add(kBackgroundRect, -1, kBackgroundGreenBlue);
    bypass = Add(kBypassRect, kParamBypass, 0x8000, true);
    input = Add(kInputRect, kParamInput, 0x0080);
    deck = Add(kDeckRect, kParamDeck, 0x4444);
    hiss = Add(kHissRect, kParamHiss, 0x2222);
    note = Add(kNoteRect, -1, 0x1111);
    for (SwatchControl* c : {input, deck, hiss, note}) c->DisablePrompt(false);
    plug.AttachEditor(std::move(owned));
  }

  SwatchControl* Add(const Rect& r, int param, std::uint32_t greenBlue, bool toggles = false) {
    auto control = std::make_unique<SwatchControl>(&plug, r, param, greenBlue, toggles);
    SwatchControl* raw = control.get();
    graphics->AddControl(std::move(control));
    return raw;
  }

  WindowTestPlug plug;
  IGraphicsWin* graphics = nullptr;
  SwatchControl* background = nullptr;
  SwatchControl* bypass = nullptr;
  SwatchControl* input = nullptr;
  SwatchControl* deck = nullptr;
  SwatchControl* hiss = nullptr;
  SwatchControl* note = nullptr;
};
