/*
 * Checks that the plug-in editor's picture follows its state, and that editor snapshots are
 * byte-identical. The state covered is the deck picture, the meter and clip-light frames, and the
 * meters after audio blocks. Each check repaints the whole editor through the fixture's
 * TestGraphics and asks FrameShown which strip frame a control's rectangle shows. Snapshot tests
 * write PNG files into the test temp directory and compare their bytes across instances, repaints
 * and the window host. Every test gets a fresh EditorSpoolex from the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/IBitmapControl.h"
#include "core/IPlugParam.h"
#include "graphics/EditorSnapshot.h"
#include "graphics/IGraphicsWin.h"
#include "tests/editor/EditorFixture.h"

namespace {

// The reference dynamic_cast throws std::bad_cast when the control at index is not an
// IBitmapControl, so a wrong index fails the test rather than dereferencing null.
const BitmapStrip& StripOf(EditorSpoolex& plug, int index) {
  return dynamic_cast<IBitmapControl&>(plug.Control(index)).Strip();
}

// Draws the whole editor and says which frame control index shows.
int DrawnFrame(EditorSpoolex& plug, int index, const Rect& cover = Rect{}) {
  TestGraphics& editor = plug.Editor();
  // Repaints the full editor rectangle, so the frame read below comes from a fresh picture and not
  // from whatever an earlier step left in the draw bitmap.
  editor.DrawArea({0, 0, editor.Width(), editor.Height()});
  // The meter checks pass the matching clip light's rectangle as cover; the other checks pass an
  // empty Rect.
  return FrameShown(*editor.DrawBitmap(), plug.Control(index).GetRect(), StripOf(plug, index), cover);
}

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempPath(const std::string& name) {
  // The process id keeps concurrently running test binaries from sharing a file; gtest's TempDir
  // ends in a separator, so the pieces are joined directly.
  return ::testing::TempDir() + "spoolex-editor-" + name + "-" + std::to_string(::getpid()) + ".png";
}

class EditorPicture : public ::testing::Test {
 protected:
  EditorSpoolex plug;
};

TEST_F(EditorPicture, DeckTypeChoosesOneMachinePicturePerPairOfDecks) {
  // Each pair of decks shares one picture, frame deck/2 + 1; for example deck 5 gives 5/2 = 2 and
  // frame 3.
  const int expectedFrame[8] = {1, 1, 2, 2, 3, 3, 4, 4};
  // Visit the decks out of order so each picture is reached from another one.
  for (const int deck : {5, 0, 7, 2, 1, 6, 3, 4}) {
    SCOPED_TRACE("deck " + std::to_string(deck));
    plug.SetParameterFromGUI(kDeckType, plug.Param(kDeckType)->NormalizedOf(deck));
    // Four pictures spread over 0..1 in thirds: deck 5 gives (5/2)/3 = 2/3 ≈ 0.667.
    EXPECT_NEAR(plug.Control(16).Value(), (deck / 2) / 3.0, 1e-12);
    EXPECT_EQ(DrawnFrame(plug, 16), expectedFrame[deck]);
  }
}

TEST_F(EditorPicture, VuMeterAndClipLightFramesFollowTheirValues) {
  struct Case {
    int index;
    double value;
    int frame;
  };
  const Rect leftLight = plug.Control(14).GetRect();
  const Rect rightLight = plug.Control(15).GetRect();
  // The expected frames fit 1 + round(value·(N − 1)), with N = 100 for the meters and N = 20 for
  // the lights. For example 0.25·99 = 24.75 rounds to 25, giving frame 26, and 0.5·19 = 9.5 rounds
  // to 10, giving frame 11. The light's value 3.0 clamps to the last frame, 20.
  const Case cases[] = {{12, 0.5, 51}, {12, 0.0, 1}, {12, 1.0, 100}, {13, 0.25, 26}, {13, 0.999, 100},
                        {14, 0.0, 1},  {14, 1.0, 20}, {15, 0.5, 11}, {15, 3.0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.index) + " at " + std::to_string(c.value));
    plug.Control(c.index).SetValueFromPlugin(c.value);
    // Only meters 12 and 13 get a cover: 12 gets light 14's rectangle and 13 gets light 15's.
    const Rect cover = c.index == 12 ? leftLight : c.index == 13 ? rightLight : Rect{};
    EXPECT_EQ(DrawnFrame(plug, c.index, cover), c.frame);
  }
}

TEST_F(EditorPicture, SnapshotIsTheSameForEveryInstanceAndRun) {
  const std::string first = TempPath("first");
  const std::string second = TempPath("second");
  // ASSERT stops the test before the byte comparison if either file could not be written.
  ASSERT_TRUE(SnapshotEditor(plug.Editor(), first));
  {
    // A second instance in the same process: its own faces, canvas and draw bitmap.
    EditorSpoolex other;
    // The inner scope destroys the second instance before the files are read, so only the written
    // bytes are compared.
    ASSERT_TRUE(SnapshotEditor(other.Editor(), second));
  }
  const std::vector<char> a = ReadFile(first);
  const std::vector<char> b = ReadFile(second);
  // A minimum size keeps two empty or truncated files from passing the equality check.
  ASSERT_GT(a.size(), 1000u);
  EXPECT_TRUE(a == b);
  // Painting again over what is already there gives the same picture.
  ASSERT_TRUE(SnapshotEditor(plug.Editor(), second));
  EXPECT_TRUE(ReadFile(second) == a);
  std::remove(first.c_str());
  std::remove(second.c_str());
}

TEST_F(EditorPicture, SnapshotNeedsAnAttachedEditor) {
  // This TestGraphics is constructed for plug but is not its editor, and SnapshotEditor must
  // refuse it.
  TestGraphics unattached(&plug);
  EXPECT_FALSE(SnapshotEditor(unattached, TempPath("unattached")));
}

TEST_F(EditorPicture, SnapshotWritesEveryPixelOfTheEditor) {
  // The background is repainted: scribbling over the draw bitmap leaves no trace.
  LICE_SysBitmap& bitmap = *plug.Editor().DrawBitmap();
  const std::string clean = TempPath("clean");
  const std::string scribbled = TempPath("scribbled");
  ASSERT_TRUE(SnapshotEditor(plug.Editor(), clean));
  // Writes a fixed value into every seventh word of the bitmap, padding columns included, between
  // the two snapshots.
  for (int i = 0; i < bitmap.GetRowSpan() * bitmap.GetHeight(); i += 7) bitmap.GetBits()[i] = 0xFFFF00FFu;
  ASSERT_TRUE(SnapshotEditor(plug.Editor(), scribbled));
  EXPECT_TRUE(ReadFile(clean) == ReadFile(scribbled));
  std::remove(clean.c_str());
  std::remove(scribbled.c_str());
}

TEST_F(EditorPicture, LoudBlockMovesTheMetersAndNothingElse) {
  TestGraphics& editor = plug.Editor();
  // 760×450 is the editor size, the same size the window-host test checks.
  editor.DrawArea({0, 0, 760, 450});
  // Copies the first 450 rows, row padding included, so later pixels can be indexed with the same
  // y·span + x.
  std::vector<LICE_pixel> before(editor.DrawBitmap()->GetBits(),
                                 editor.DrawBitmap()->GetBits() + editor.DrawBitmap()->GetRowSpan() * 450);
  // In a fresh instance both meter needles start at frame 1.
  const int frames[4] = {DrawnFrame(plug, 12, plug.Control(14).GetRect()),
                         DrawnFrame(plug, 13, plug.Control(15).GetRect()), DrawnFrame(plug, 14),
                         DrawnFrame(plug, 15)};
  EXPECT_EQ(frames[0], 1);
  EXPECT_EQ(frames[1], 1);

  // A full-scale stereo sine, several blocks long, so the needles have time to rise.
  std::vector<double> left(4096), right(4096), outLeft(4096), outRight(4096);
  for (int block = 0; block < 12; ++block) {
    for (std::size_t i = 0; i < left.size(); ++i) {
      // Time in seconds at 48 kHz, continuous across blocks: 12 blocks of 4096 samples make 49152
      // samples, about 1.02 s. The amplitude of 1.5 is above full scale, so the clip envelopes can
      // exceed 1.
      const double t = static_cast<double>(block * 4096 + static_cast<int>(i)) / 48000.0;
      left[i] = 1.5 * std::sin(2.0 * M_PI * 440.0 * t);
      right[i] = 1.5 * std::sin(2.0 * M_PI * 660.0 * t);
    }
    double* inputs[] = {left.data(), right.data()};
    double* outputs[] = {outLeft.data(), outRight.data()};
    plug.ProcessBlock(inputs, outputs, 4096);
  }
  // The meter control holds the tape's left VU value exactly.
  EXPECT_DOUBLE_EQ(plug.Control(12).Value(), plug.Tape().vuLeft);
  // Clip envelopes above 1 show the fully lit light.
  EXPECT_DOUBLE_EQ(plug.Control(15).Value(), std::min(1.0, plug.Tape().clipRight));
  // Dirty, so an open window repaints them, even where the first block already pins a needle.
  for (int m = 0; m < 4; ++m) EXPECT_TRUE(plug.Control(12 + m).IsDirty()) << "meter " << m;

  const int after[4] = {DrawnFrame(plug, 12, plug.Control(14).GetRect()),
                        DrawnFrame(plug, 13, plug.Control(15).GetRect()), DrawnFrame(plug, 14),
                        DrawnFrame(plug, 15)};
  // Each needle must rise by more than 30 frames from its resting frame.
  EXPECT_GT(after[0], frames[0] + 30);
  EXPECT_GT(after[1], frames[1] + 30);
  EXPECT_GT(after[2], frames[2]);
  EXPECT_GT(after[3], frames[3]);

  // Outside the two meters not a pixel changed.
  const Rect meters[] = {plug.Control(12).GetRect(), plug.Control(13).GetRect()};
  const LICE_pixel* now = editor.DrawBitmap()->GetBits();
  const int span = editor.DrawBitmap()->GetRowSpan();
  int changedOutside = 0;
  // Only the meter rectangles are skipped. Lights 14 and 15 also changed frame, so any of their
  // pixels that fall outside the meters count as changes.
  for (int y = 0; y < 450; ++y) {
    for (int x = 0; x < 760; ++x) {
      if (meters[0].Contains(x, y) || meters[1].Contains(x, y)) continue;
      // before was copied with the same row span, so one index addresses the same pixel in both
      // buffers.
      changedOutside += now[y * span + x] != before[static_cast<std::size_t>(y * span + x)];
    }
  }
  EXPECT_EQ(changedOutside, 0);
}

TEST_F(EditorPicture, BypassedBlocksLeaveTheMetersAlone) {
  // Sets the meter to a marker value that an unbypassed block would overwrite.
  plug.Control(12).SetValueFromPlugin(0.3);
  plug.SetParameterFromGUI(kBypass, 1.0);
  std::vector<double> left(512, 0.9), right(512, -0.9), outLeft(512), outRight(512);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  plug.ProcessBlock(inputs, outputs, 512);
  // The marker survives, so the bypassed block did not feed the meter.
  EXPECT_DOUBLE_EQ(plug.Control(12).Value(), 0.3);
}

}  // namespace

namespace {

TEST(EditorWindowHost, PlugInBuildsItsEditorOnTheWindowHostAndItDrawsTheSamePicture) {
  // The real plug-in, not the scripted EditorSpoolex; its GUI must be an IGraphicsWin.
  Spoolex real{InstanceInfo{}};
  auto* window = dynamic_cast<IGraphicsWin*>(real.GetGUI());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Width(), 760);
  EXPECT_EQ(window->Height(), 450);
  EXPECT_EQ(window->FPS(), 30);
  EXPECT_EQ(window->NControls(), 18);
  // No window has been opened, so the host reports none.
  EXPECT_EQ(window->GetWindow(), nullptr);
  EditorSpoolex scripted;
  const std::string a = TempPath("window-host");
  const std::string b = TempPath("test-host");
  ASSERT_TRUE(SnapshotEditor(*window, a));
  ASSERT_TRUE(SnapshotEditor(scripted.Editor(), b));
  // The window host's editor and the test host's editor produce the same PNG bytes.
  EXPECT_TRUE(ReadFile(a) == ReadFile(b));
  std::remove(a.c_str());
  std::remove(b.c_str());
}

}  // namespace
