#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "core/IPlugParam.h"
#include "tests/editor/EditorFixture.h"

namespace {

// The audio thread feeds the meters block after block while the user-interface
// thread collects dirty controls, paints them (cairo text included) and
// changes the deck, as the window's timer and a user would.
TEST(EditorConcurrency, MetersFedFromTheAudioThreadWhileTheEditorPaints) {
  EditorSpoolex plug;
  TestGraphics& editor = plug.Editor();
  std::atomic<bool> audioDone{false};

  std::thread audio([&] {
    std::vector<double> left(256), right(256), outLeft(256), outRight(256);
    for (int block = 0; block < 400; ++block) {
      const double amplitude = (block / 50) % 2 == 0 ? 1.2 : 0.01;
      for (std::size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(block * 256 + static_cast<int>(i)) / 48000.0;
        left[i] = amplitude * std::sin(2.0 * M_PI * 440.0 * t);
        right[i] = -left[i];
      }
      double* inputs[] = {left.data(), right.data()};
      double* outputs[] = {outLeft.data(), outRight.data()};
      std::lock_guard guard(plug.PlugLock());  // as the render callback holds it
      plug.ProcessBlock(inputs, outputs, 256);
    }
    audioDone = true;
  });

  int paints = 0;
  int deck = 0;
  for (int tick = 0; !audioDone || tick < 50; ++tick) {
    Rect dirty;
    if (editor.CollectDirty(dirty)) {
      editor.DrawArea(dirty);
      ++paints;
    }
    if (tick % 10 == 0) {
      deck = (deck + 1) % 8;
      plug.SetParameterFromGUI(kDeckType, plug.Param(kDeckType)->NormalizedOf(deck));
    }
    std::this_thread::yield();
  }
  audio.join();

  EXPECT_GE(paints, 5);
  EXPECT_GT(plug.Control(12).DefaultValue(), -1.0);
  EXPECT_NEAR(plug.Control(16).Value(), (deck / 2) / 3.0, 1e-12);
}

}  // namespace
