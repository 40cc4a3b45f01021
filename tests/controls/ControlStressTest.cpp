#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "controls/IBitmapControl.h"
#include "controls/IKnobMultiControlText.h"
#include "controls/ISwitchControl.h"
#include "tests/controls/AttachedEditor.h"

namespace {

class ControlStress : public AttachedEditor {};

// The audio thread writes meter values and parameter-driven control values
// under the plug-in lock while the user-interface thread collects dirty
// controls and draws them.
TEST_F(ControlStress, MeterValuesWrittenWhileTheEditorDraws) {
  const BitmapStrip background = graphics->LoadBitmapStrip(kTallStrip + 450, "bkg.png", 1, false);
  const BitmapStrip meter = graphics->LoadBitmapStrip(kTallStrip + 400, "vumeter.png", 100, false);
  const BitmapStrip light = graphics->LoadBitmapStrip(kTallStrip + 80, "led.png", 20, false);
  const BitmapStrip button = graphics->LoadBitmapStrip(kTallStrip + 84, "button.png", 2, false);
  const BitmapStrip knob = graphics->LoadBitmapStrip(105, "knob.png", 73, false);
  graphics->SetBackground(kTallStrip + 450, "bkg.png");
  (void)background;
  int meters[4];
  meters[0] = graphics->AddControl(std::make_unique<IBitmapControl>(&plug, 20, 14, meter, kBlendAlpha));
  meters[1] = graphics->AddControl(std::make_unique<IBitmapControl>(&plug, 280, 14, meter, kBlendAlpha));
  meters[2] = graphics->AddControl(std::make_unique<IBitmapControl>(&plug, 39, 106, light, kBlendAlpha));
  meters[3] = graphics->AddControl(std::make_unique<IBitmapControl>(&plug, 299, 106, light, kBlendAlpha));
  Add<ISwitchControl>(344, 193, kTestBypass, button, kBlendAlpha);
  TextStyle style;
  style.size = 15;
  Add<IKnobMultiControlText>(24, 212, kTestInput, knob, style, true, kTextBelow, -10);
  Attach();

  // The audio side goes on until the editor has painted a number of times while it was writing,
  // however the two threads happen to be scheduled; its last block sets every meter to full.
  constexpr int kBlocks = 4000;
  constexpr int kPaintsWhileWriting = 20;
  std::atomic<int> paints{0};
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int block = 0;; ++block) {
      const bool last = block >= kBlocks && paints.load() >= kPaintsWhileWriting;
      std::lock_guard guard(plug.PlugLock());
      const double level = (block % 100) / 99.0;
      for (int m : meters) graphics->GetControl(m)->SetValueFromPlugin(last ? 1.0 : level);
      plug.Param(kTestInput)->SetValue(-18.0 + (block % 37));
      graphics->UpdateParameterControls(kTestInput, plug.Param(kTestInput)->Value(), false);
      graphics->UpdateParameterControls(kTestBypass, block % 2, true);
      if (last) break;
    }
    done.store(true);
  });

  while (!done.load()) {
    Rect area{};
    if (graphics->CollectDirty(area)) {
      graphics->DrawArea(area);
      ++paints;
    }
    std::this_thread::yield();
  }
  audio.join();

  // The last values reach the screen, and then the editor falls quiet.
  for (int tick = 0; tick < 2; ++tick) {
    Rect area{};
    if (graphics->CollectDirty(area)) graphics->DrawArea(area);
  }
  EXPECT_EQ(DrawnPixel(20, 14), SyntheticPixel(0, 396)) << "left meter at frame 100";
  EXPECT_EQ(DrawnPixel(39, 106), SyntheticPixel(0, 76)) << "left light at frame 20";
  Rect area{};
  EXPECT_FALSE(graphics->CollectDirty(area));
}

// The plug-in side marks every control dirty from whichever thread handles a change (the audio
// thread for auto input and group polls). That used to read a control's value and write it back,
// so a value the user set in between was overwritten by the old one, sent to the plug-in as the
// user's, and the knob snapped back. An edit of the user must reach the parameter as made.
TEST_F(ControlStress, UserEditsSurviveControlsMarkedDirtyOnAnotherThread) {
  const BitmapStrip knob = graphics->LoadBitmapStrip(105, "knob.png", 73, false);
  IBitmapControl* control = Add<IBitmapControl>(20, 20, kTestInput, knob, kBlendAlpha);
  Attach();
  std::atomic<bool> done{false};
  std::thread marking([&] {
    while (!done.load()) {
      std::lock_guard guard(plug.PlugLock());
      graphics->MarkAllDirty();
    }
  });
  int lost = 0;
  for (int edit = 0; edit < 400000; ++edit) {
    const double wanted = edit % 2 == 0 ? 0.75 : 0.25;
    control->SetValueFromUser(wanted);
    std::lock_guard guard(plug.PlugLock());
    if (plug.Param(kTestInput)->Normalized() != wanted || control->Value() != wanted) ++lost;
  }
  done.store(true);
  marking.join();
  EXPECT_EQ(lost, 0) << "edits taken back";
}

}  // namespace
