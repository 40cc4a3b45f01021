// The editor access extension, driven through the host library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "host/AudioBuffers.h"
#include "host/HostEditorAccess.h"
#include "tests/integration/ModuleFixture.h"

namespace {

// Tests drive the editor access interface of an instance from the loaded module. They set a
// parameter the way the editor does, reject bad identifiers and values, read meters before and
// after audio, write a PNG snapshot, and show that the access outlives the instance that handed it
// out. RenderSine feeds the same 1 kHz stereo sine through an instance, with standard output
// captured, and returns the left output channel. Peak comparisons use only the second half of each
// render. kFrames is 4800 frames, which is 0.1 s at 48 kHz.
constexpr int kFrames = 4800;

class EditorAccessTest : public ModuleFixture {
 protected:
  // Renders a 0.1 s sine of peak amplitude through the instance on a fresh
  // thread (the hiss sequence then starts alike for every instance).
  static std::vector<float> RenderSine(PluginInstance& instance, double peak) {
    AudioBuffers in(2, kFrames);
    AudioBuffers out(2, kFrames);
    for (int c = 0; c < 2; ++c) {
      // Sample i is peak·sin(2π·1000·i/48000); for example, at i = 12 the angle is π/2, so the
      // sample equals peak.
      for (int i = 0; i < kFrames; ++i) in.Channel(c)[i] = static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
    }
    // The capture lives only inside the thread, which is joined before returning, so anything
    // printed during the render is swallowed.
    std::thread([&] {
      StdoutCapture quiet;
      instance.Render(in.ConstPointers(), out.Pointers(), kFrames);
    }).join();
    // Only channel 0 is returned; the right channel is rendered but never compared.
    return {out.Channel(0), out.Channel(0) + kFrames};
  }
};

TEST_F(EditorAccessTest, EditorEditsReachTheProcessingAndTheHost) {
  auto plain = NewInstance(true);
  auto edited = NewInstance(true);
  // +12 dB normalized on a range of -18 to 18 dB: (12 + 18) / 36 = 30/36 ≈ 0.8333.
  const double plus12 = (12.0 + 18.0) / 36.0;
  const HostEditorAccess access(*edited);
  ASSERT_TRUE(access.Available());
  ASSERT_EQ(access.SetParameter("1", plus12), 0);
  EXPECT_NEAR(edited->NormalizedValue("1"), plus12, 1e-12);
  // The editor's route: touch, set request and release go to the host.
  EXPECT_EQ(edited->Automation().Count(HostAutomation::Kind::Touch), 1);
  EXPECT_EQ(edited->Automation().Count(HostAutomation::Kind::Request), 1);
  EXPECT_EQ(edited->Automation().Count(HostAutomation::Kind::Release), 1);

  const std::vector<float> reference = RenderSine(*plain, 0.3);
  const std::vector<float> louder = RenderSine(*edited, 0.3);
  double referencePeak = 0.0;
  double editedPeak = 0.0;
  // Starts at sample 2400, the second half of the 0.1 s render.
  for (int i = kFrames / 2; i < kFrames; ++i) {
    referencePeak = std::max(referencePeak, std::fabs(double{reference[static_cast<std::size_t>(i)]}));
    editedPeak = std::max(editedPeak, std::fabs(double{louder[static_cast<std::size_t>(i)]}));
  }
  // +12 dB in, compensated at the output: the tape compresses, so the result is quieter, not equal.
  EXPECT_LT(editedPeak, referencePeak * 0.95);
}

TEST_F(EditorAccessTest, RefusesWhatIsNotAPluginParameter) {
  auto instance = NewInstance(true);
  const HostEditorAccess access(*instance);
  EXPECT_EQ(access.SetParameter("", 1.0), kAAX_ErrorInvalidParameterId) << "the master bypass is the host's";
  // Both 12 and 0 are refused while 7 is accepted, so only identifiers in the plug-in's own set
  // get through.
  EXPECT_EQ(access.SetParameter("12", 1.0), kAAX_ErrorInvalidParameterId);
  EXPECT_EQ(access.SetParameter("0", 1.0), kAAX_ErrorInvalidParameterId);
  // NaN is refused with a conversion error rather than being clamped.
  EXPECT_EQ(access.SetParameter("7", std::nan("")), kAAX_ErrorInvalidStringConversion);
  EXPECT_EQ(access.SetParameter("7", 2.0), 0);
  EXPECT_EQ(instance->ValueString("7"), "American 2 30 IPS") << "values beyond the range are clamped";
}

TEST_F(EditorAccessTest, MetersReadAfterRendering) {
  auto instance = NewInstance(true);
  const HostEditorAccess access(*instance);
  const auto silent = access.ReadMeters();
  ASSERT_TRUE(silent.has_value());
  // A fresh instance reads zero on its meters before any audio has passed.
  EXPECT_EQ(silent->vuLeft, 0.0);
  EXPECT_EQ(silent->clipRight, 0.0);
  RenderSine(*instance, 1.0);
  const auto loud = access.ReadMeters();
  ASSERT_TRUE(loud.has_value());
  // A full-scale sine lifts both VU readings above 0.9 and both clip readings to at least 0.9.
  EXPECT_GT(loud->vuLeft, 0.9);
  EXPECT_GT(loud->vuRight, 0.9);
  EXPECT_GE(loud->clipLeft, 0.9);
  EXPECT_GE(loud->clipRight, 0.9);
}

TEST_F(EditorAccessTest, SnapshotWritesAPngOrFails) {
  auto instance = NewInstance(true);
  const HostEditorAccess access(*instance);
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "spoolex-editor-access-test.png";
  ASSERT_EQ(access.WriteSnapshot(path.string()), 0);
  std::ifstream file(path, std::ios::binary);
  char signature[4] = {};
  file.read(signature, 4);
  // A PNG starts with byte 0x89 followed by the letters PNG, so bytes 1 to 3 are compared.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::filesystem::remove(path);
  // A folder that does not exist makes the write fail with a nonzero result.
  EXPECT_NE(access.WriteSnapshot("/nonexistent-spoolex/editor.png"), 0);
}

TEST_F(EditorAccessTest, TheAccessKeepsItsInstanceAlive) {
  auto instance = NewInstance(false);
  void* found = nullptr;
  // QueryInterface hands out the access object with its own reference, which the test releases at
  // the end.
  ASSERT_EQ(instance->Parameters().QueryInterface(IID_IAAXEditorAccessV1, &found), 0);
  auto* access = static_cast<AAX_IACFEditorAccess*>(found);
  instance.reset();  // the host lets go of the effect-parameters object first
  EXPECT_EQ(access->SetParameterFromEditor("7", 1.0), 0);
  double meters[4] = {-1, -1, -1, -1};
  // Four doubles are read; with the instance gone and nothing rendered, the first one is still
  // zero.
  EXPECT_EQ(access->ReadMeters(meters, 4), 0);
  EXPECT_EQ(meters[0], 0.0);
  access->Release();
  // A result of 0 after the release shows that the access object held whatever remained of the
  // instance.
  EXPECT_EQ(module.CanUnloadNow(host.Get()), 0) << "nothing of the instance is left";
}

}  // namespace
