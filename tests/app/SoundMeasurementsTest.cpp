// The measurements behind docs/sound.md and the demo's plots, through the module.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ModuleSession.h"
#include "app/SoundMeasurements.h"
#include "tests/aax/StdoutCapture.h"

namespace {

class SoundMeasurementsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session = new ModuleSession(SPOOLEX_MODULE_PATH); }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  static ModuleSession* session;
};

ModuleSession* SoundMeasurementsTest::session = nullptr;

// The figures the qualities promise, through the module's quality chunk, with a generous margin:
// measured, Standard leaves its strongest alias 10 dB below a 9 kHz tone, High 56 dB, Best 79 dB.
TEST_F(SoundMeasurementsTest, NineKilohertzAliasesOfEachQuality) {
  const double limits[] = {-20.0, -40.0, -60.0};
  double previous = 0.0;
  for (int quality = 0; quality < 3; ++quality) {
    std::vector<AliasPoint> points;
    {
      StdoutCapture quiet;  // the module's line per render call
      points = MeasureAliasing(*session, quality, {9000.0});
    }
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].toneHz, 9000.0, 1.0);
    if (quality == 0) {
      EXPECT_GT(points[0].worstAliasDb, limits[0]) << "the measurement sees Standard's aliases";
    } else {
      EXPECT_LT(points[0].worstAliasDb, limits[quality]) << kQualityNames[quality];
    }
    EXPECT_LT(points[0].worstAliasDb, previous);
    EXPECT_GT(points[0].worstAliasHz, 0.0);
    EXPECT_LT(points[0].worstAliasHz, 22050.0);
    previous = points[0].worstAliasDb;
  }
}

TEST_F(SoundMeasurementsTest, DecksReadTheSameAt96And44Kilohertz) {
  const std::vector<double> frequencies = {30, 200, 1000, 5000, 12500};
  StdoutCapture quiet;
  const auto at44 = MeasureDeckResponses(*session, frequencies, 44100.0);
  const auto at96 = MeasureDeckResponses(*session, frequencies, 96000.0);
  ASSERT_EQ(at44.size(), 8u);
  for (std::size_t deck = 0; deck < at44.size(); ++deck) {
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
      EXPECT_NEAR(at96[deck][i], at44[deck][i], 0.1) << "deck " << deck << " at " << frequencies[i] << " Hz";
    }
  }
}

}  // namespace
