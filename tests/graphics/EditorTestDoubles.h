/*
 * Provides test doubles for the editor tests. TestPlug defines five parameters and records every
 * host notification into a log guarded by one mutex. TestGraphics answers the window host's calls
 * in memory: it records the presented rectangles, the menus shown and the text entries opened,
 * picks menu entries from menuChoice, and serves synthetic strips whose pixels encode their own
 * coordinates. RecordingControl appends its draws and input events, prefixed with its index, into
 * a vector the caller provides. Bitmap load counts are static, so every TestGraphics in the
 * process shares them.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "controls/IControl.h"
#include "core/IPlugBase.h"
#include "graphics/IGraphics.h"
#include "graphics/LICE_MemBitmap.h"
#include "graphics/PngImage.h"

// Parameter indices of the test plug-in.
enum TestParam : int { kTestInput = 0, kTestDeck = 1, kTestBypass = 2, kTestHiss = 3, kTestOutput = 4, kTestParamCount };

// One name for each choice value 0 to 7 of the deck parameter, attached in the constructor.
inline const char* const kDeckNames[8] = {"Japan 15 IPS",   "Japan 30 IPS",    "Swiss 15 IPS",     "Swiss 30 IPS",
                                          "American 15 IPS", "American 30 IPS", "American 2 15 IPS", "American 2 30 IPS"};

// A plug-in base with a few parameters of every kind that records what the
// editor tells it, in order.
class TestPlug : public IPlugBase {
 public:
  TestPlug()
      : IPlugBase(kTestParamCount, "1-1 2-2", 1, "Test", "Test", "Maker", 0x00010000, 0x54657374u, 0x4D6B7220u, 0,
                  false, 4) {
    // Input and output span −18 to 18 dB in steps of 0.1, default 0. Hiss spans −100 to −60 dB in
    // steps of 1, default −76.
    Param(kTestInput)->DefineReal("Input level", 0.0, -18.0, 18.0, 0.1, "dB");
    Param(kTestDeck)->DefineChoice("Deck type", 0, 8);
    for (int i = 0; i < 8; ++i) Param(kTestDeck)->AddValueText(i, kDeckNames[i]);
    Param(kTestBypass)->DefineSwitch("Bypass", false);
    Param(kTestHiss)->DefineReal("Hiss level", -76.0, -100.0, -60.0, 1.0, "dB");
    Param(kTestOutput)->DefineReal("Output level", 0.0, -18.0, 18.0, 0.1, "dB");
  }

  void BeginHostEdit(int index) override { Log("begin " + std::to_string(index)); }
  // Adds the value pair and its log line under one lock, so log and hostValues stay in step.
  void NotifyHostValue(int index, double normalized) override {
    std::lock_guard guard(recordLock);
    hostValues.emplace_back(index, normalized);
    log.push_back("value " + std::to_string(index));
  }
  void EndHostEdit(int index) override { Log("end " + std::to_string(index)); }
  void EditorIdle() override { Log("idle"); }
  void ResizeEditor(int width, int height) override { Log("resize " + std::to_string(width) + "x" + std::to_string(height)); }
  void ReservedNotification() override {}
  long long HostSamplePosition() override { return 0; }
  double HostTempo() override { return 120.0; }
  void HostTimeSignature(int*, int*) override {}
  void HostTimeInfo(TimeInfo&) override {}
  int SendMidi(const MidiMessage&) override { return 0; }

  // Counts exact matches, holding the lock while the log is read.
  int Count(const std::string& entry) {
    std::lock_guard guard(recordLock);
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }

  // recordLock guards both log and hostValues.
  std::mutex recordLock;
  std::vector<std::string> log;
  std::vector<std::pair<int, double>> hostValues;

 private:
  void Log(std::string entry) {
    std::lock_guard guard(recordLock);
    log.push_back(std::move(entry));
  }
};

// Synthetic strips: ids 9000..29999 are 4 pixels wide and (id − 9000) high,
// ids 30000..49999 are (id − 30000) wide and 4 high. Each pixel encodes its
// own position, A = 255, R = x, G:B = y, so a drawn pixel tells where it was read.
inline constexpr int kTallStrip = 9000;
inline constexpr int kWideStrip = 30000;

// x keeps 8 bits in R and y keeps 16 bits in G:B. For example, (3, 300) gives 0xFF000000 |
// 0x030000 | 0x012C = 0xFF03012C.
inline LICE_pixel SyntheticPixel(int x, int y) {
  return 0xFF000000u | (static_cast<LICE_pixel>(x & 0xFF) << 16) | static_cast<LICE_pixel>(y & 0xFFFF);
}

// A graphics core with the window host's operations answered in memory.
class TestGraphics : public IGraphics {
 public:
  // The defaults match the 760×450 editor, with fps 0.
  explicit TestGraphics(IPlugBase* plugin, int width = 760, int height = 450, int fps = 0)
      : IGraphics(plugin, width, height, fps) {}

  bool PresentArea(const Rect& rect) override {
    presented.push_back(rect);
    return true;
  }
  void EndTextEntry() override {}
  // Every item's text and flags are recorded before choosing. A negative menuChoice returns
  // nullptr; otherwise the choice is written into chosenIndex and the same menu is returned.
  PopupMenu* ShowPopupMenu(PopupMenu& menu, const Rect& rect) override {
    shownMenus.emplace_back();
    for (const auto& item : menu.items) shownMenus.back().emplace_back(item->text, item->flags);
    menuRect = rect;
    if (menuChoice < 0) return nullptr;
    menu.chosenIndex = menuChoice;
    return &menu;
  }
  void ShowTextEntry(IControl* control, const TextStyle& style, const Rect& rect, const char* text,
                     IPlugParam* param) override {
    entries.push_back(Entry{control, style.size, rect, text, param});
  }
  // Ignores the parent and uses this object as the window handle, so GetWindow is non-null until
  // CloseWindow.
  NativeWindow OpenWindow(NativeWindow) override { return window = this; }
  void CloseWindow() override { window = nullptr; }
  NativeWindow GetWindow() override { return window; }
  // Every id is counted under the lock. Wide ids 30000 to 49999 give (id − 30000)×4 strips. Tall
  // ids 9000 to 29999 give 4×(id − 9000), so 9120 gives a 4×120 strip. Any other id goes to the
  // PNG resource loader.
  LICE_IBitmap* LoadPlatformBitmap(int resourceId, const char* /*name*/) override {
    {
      std::lock_guard guard(LoadLock());
      ++Loads()[resourceId];
    }
    if (resourceId >= kWideStrip && resourceId < kWideStrip + 20000) return Synthetic(resourceId - kWideStrip, 4);
    if (resourceId >= kTallStrip && resourceId < kTallStrip + 21000) return Synthetic(4, resourceId - kTallStrip);
    return LoadPngResource(nullptr, resourceId, nullptr);
  }

  // operator[] inserts a zero for an id never loaded, so the answer is 0.
  static int LoadCount(int resourceId) {
    std::lock_guard guard(LoadLock());
    return Loads()[resourceId];
  }

  struct Entry {
    IControl* control;
    int styleSize;
    Rect rect;
    std::string text;
    IPlugParam* param;
  };
  std::vector<Rect> presented;
  std::vector<std::vector<std::pair<std::string, int>>> shownMenus;
  Rect menuRect;
  int menuChoice = -1;
  std::vector<Entry> entries;
  NativeWindow window = nullptr;

 private:
  static LICE_IBitmap* Synthetic(int w, int h) {
    auto* bitmap = new LICE_MemBitmap(w, h, 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bitmap->GetBits()[y * bitmap->GetRowSpan() + x] = SyntheticPixel(x, y);
    return bitmap;
  }
  // These function-local statics are initialised once and shared by every TestGraphics, so the
  // counts span all instances.
  static std::mutex& LoadLock() {
    static std::mutex lock;
    return lock;
  }
  static std::map<int, int>& Loads() {
    static std::map<int, int> loads;
    return loads;
  }
};

// A control that records its draws and mouse events into a shared log.
class RecordingControl : public IControl {
 public:
  // log may be null, and Record then writes nothing.
  RecordingControl(IPlugBase* plugin, const Rect& rect, int paramIndex, std::vector<std::string>* log)
      : IControl(plugin, rect, paramIndex, ChannelBlend{}), events(log) {}

  bool Draw(IGraphics&) override {
    Record("draw");
    return true;
  }
  void OnMouseDown(int x, int y, const MouseMods& mods) override {
    Record("down " + std::to_string(x) + "," + std::to_string(y));
    // Records first, then runs the base class's mouse-down behaviour.
    IControl::OnMouseDown(x, y, mods);
  }
  void OnMouseUp(int x, int y, const MouseMods&) override { Record("up " + std::to_string(x) + "," + std::to_string(y)); }
  void OnMouseDrag(int x, int y, int dx, int dy, const MouseMods&) override {
    Record("drag " + std::to_string(x) + "," + std::to_string(y) + " by " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void OnMouseDoubleClick(int, int, const MouseMods&) override { Record("double"); }
  void OnMouseWheel(int, int, const MouseMods&, int steps) override { Record("wheel " + std::to_string(steps)); }
  // The return value says whether the key was taken, set through takesKeys.
  bool OnKeyDown(int, int, int key) override {
    Record("key " + std::to_string(key));
    return takesKeys;
  }
  void OnIdle() override { Record("idle"); }

  bool takesKeys = false;
  using IControl::SetDoubleClickAsSingle;

 private:
  void Record(const std::string& what) {
    // Entries read as "<control index> <event>", so several controls can share one log.
    if (events) events->push_back(std::to_string(Index()) + " " + what);
  }
  std::vector<std::string>* events;
};
