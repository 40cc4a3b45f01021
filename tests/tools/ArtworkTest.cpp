// Runs the artwork generator into a scratch directory and checks that it
// reproduces the committed strips byte for byte, with the sizes the editor
// loads, and that the strips show what the editor relies on.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each strip stacks `frames` equal frames vertically, so one frame is width by height / frames
// pixels; the size test checks the height divides evenly.
struct StripSpec {
  const char* file;
  int width;
  int height;
  int frames;
};

// Expected sizes per strip: knob.png holds 73 frames of 120 by 120 (8760 / 73), vumeter.png 100
// frames of 250 by 125.
constexpr StripSpec kStrips[] = {
    {"bkg.png", 760, 450, 1},        {"button.png", 42, 84, 2},     {"led.png", 16, 320, 20},
    {"vumeter.png", 250, 12500, 100}, {"knob.png", 120, 8760, 73}, {"recorders.png", 180, 720, 4},
};

// A file that cannot be opened gives an empty vector, which the reproduction test rejects before
// comparing bytes.
std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Channels are ints, so the differences and sums below cannot wrap; the luma weights add to 1,
// keeping Luma between 0 and 255.
struct Rgba {
  int r, g, b, a;
  double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// Decoded straight RGBA pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  Rgba At(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Uses libpng's simplified API; if opening or decoding fails, the picture has zero width and
// height and no pixels, so the size expectations fail.
Picture Decode(const fs::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  // Requesting RGBA makes libpng convert whatever the file stores to 8-bit straight RGBA, the
  // tightly packed layout At indexes (stride 0 below).
  image.format = PNG_FORMAT_RGBA;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
    picture.rgba.clear();
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

int RunGenerator(const std::string& arguments) {
  // The executable path is quoted so spaces survive the shell, and the generator's error output is
  // discarded; std::system returns nonzero when the command fails.
  const std::string command = std::string("\"") + SPOOLEX_ARTWORK_EXE + "\" " + arguments + " 2>/dev/null";
  return std::system(command.c_str());
}

class ArtworkTest : public ::testing::Test {
 protected:
  // Runs the generator once for the whole suite, into a directory named after the process id so
  // parallel runs do not share output; the exit status is kept for the first test to assert on.
  static void SetUpTestSuite() {
    out = fs::temp_directory_path() / ("spoolex-artwork-" + std::to_string(::getpid()));
    fs::create_directories(out);
    status = RunGenerator(std::string("--font \"") + SPOOLEX_RESOURCE_DIR + "/Arial.ttf\" --out \"" +
                          out.string() + "\"");
  }
  // Also removes the subdirectory the missing-face test creates inside it.
  static void TearDownTestSuite() { fs::remove_all(out); }

  static Picture Generated(const char* file) { return Decode(out / file); }

  static inline fs::path out;
  static inline int status = -1;
};

TEST_F(ArtworkTest, ReproducesTheCommittedStripsWithTheirSizes) {
  // Every later check here needs the generator to have succeeded, so this stops the test instead
  // of reporting each strip missing.
  ASSERT_EQ(status, 0) << "the generator failed";
  for (const StripSpec& s : kStrips) {
    SCOPED_TRACE(s.file);
    const std::vector<unsigned char> generated = ReadFile(out / s.file);
    const std::vector<unsigned char> committed = ReadFile(fs::path(SPOOLEX_RESOURCE_DIR) / "img" / s.file);
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(generated == committed) << "run the `artwork` target and commit resources/img";
    const Picture picture = Generated(s.file);
    EXPECT_EQ(picture.width, s.width);
    EXPECT_EQ(picture.height, s.height);
    EXPECT_EQ(s.height % s.frames, 0);
  }
}

TEST_F(ArtworkTest, RefusesAMissingFaceWithoutWritingStrips) {
  // A fresh empty directory, so any file a refused run still writes makes is_empty fail.
  const fs::path empty = out / "missing-face";
  fs::create_directories(empty);
  EXPECT_NE(RunGenerator("--font /nonexistent/face.ttf --out \"" + empty.string() + "\""), 0);
  EXPECT_TRUE(fs::is_empty(empty));
  EXPECT_NE(RunGenerator("--out \"" + empty.string() + "\""), 0) << "no face given";
}

TEST_F(ArtworkTest, BackgroundIsOpaqueWithYellowBoxesExactlyBehindTheFields) {
  const Picture bkg = Generated("bkg.png");
  ASSERT_EQ(bkg.width, 760);
  struct Field {
    const char* name;
    int left, top, right, bottom;
  };
  const Field fields[] = {{"Auto input Level", 441, 242, 491, 260},
                          {"Bias level", 391, 333, 441, 351},
                          {"Group", 603, 114, 721, 132},
                          {"Deck type", 603, 198, 721, 216},
                          {"Hiss level", 440, 413, 490, 431}};
  // A loose test for yellow: strong red and green with low blue, tolerant of shading at the box
  // edges.
  auto yellow = [](Rgba p) { return p.r > 200 && p.g > 160 && p.b < 140; };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // Inside, just within every edge, the box is yellow.
    EXPECT_TRUE(yellow(bkg.At((f.left + f.right) / 2, (f.top + f.bottom) / 2)));
    EXPECT_TRUE(yellow(bkg.At(f.left + 2, (f.top + f.bottom) / 2)));
    EXPECT_TRUE(yellow(bkg.At(f.right - 2, (f.top + f.bottom) / 2)));
    EXPECT_TRUE(yellow(bkg.At((f.left + f.right) / 2, f.top + 2)));
    EXPECT_TRUE(yellow(bkg.At((f.left + f.right) / 2, f.bottom - 2)));
    // Outside, a few pixels off, it is not.
    EXPECT_FALSE(yellow(bkg.At(f.left - 3, (f.top + f.bottom) / 2)));
    EXPECT_FALSE(yellow(bkg.At(f.right + 2, (f.top + f.bottom) / 2)));
    EXPECT_FALSE(yellow(bkg.At((f.left + f.right) / 2, f.top - 3)));
    EXPECT_FALSE(yellow(bkg.At((f.left + f.right) / 2, f.bottom + 2)));
  }
  // Alpha is sampled on a 7-pixel grid; ASSERT stops at the first transparent sample rather than
  // reporting thousands.
  for (int y = 0; y < bkg.height; y += 7) {
    for (int x = 0; x < bkg.width; x += 7) ASSERT_EQ(bkg.At(x, y).a, 255) << x << "," << y;
  }
}

TEST_F(ArtworkTest, SwitchLightsUpAndClipLightBrightensFrameByFrame) {
  const Picture button = Generated("button.png");
  ASSERT_EQ(button.height, 84);
  // Two 42 by 42 frames, so (21, 21) and (21, 63) are their centres; the lit frame must be over 40
  // luma brighter.
  EXPECT_GT(button.At(21, 42 + 21).Luma(), button.At(21, 21).Luma() + 40.0) << "frame 2 is the lit one";

  const Picture led = Generated("led.png");
  ASSERT_EQ(led.height, 320);
  // Starting at -1 lets frame 1 pass with any red value, while each later frame must be strictly
  // redder than the one before.
  double previous = -1.0;
  for (int frame = 0; frame < 20; ++frame) {
    const Rgba centre = led.At(8, frame * 16 + 8);
    EXPECT_GT(centre.r, previous) << "frame " << frame + 1;
    EXPECT_GT(centre.r, centre.b) << "a red light, frame " << frame + 1;
    previous = centre.r;
  }
  EXPECT_LT(led.At(8, 8).Luma(), 60.0) << "frame 1 is dark";
}

// Angle (degrees clockwise from twelve o'clock) of the knob's indicator dot: the
// centre of what darkens a frame against the knob body (the per-pixel median over
// all frames, where the dot is almost always elsewhere), near the dot's circle.
class DotFinder {
 public:
  // For each of the 120 by 120 positions, takes the median luma over the 73 frames; nth_element
  // places the 37th smallest at index 36 without sorting the rest.
  explicit DotFinder(const Picture& strip) : knob(strip), body(120 * 120) {
    std::vector<double> values(73);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        for (int f = 0; f < 73; ++f) values[f] = knob.At(x, f * 120 + y).Luma();
        std::nth_element(values.begin(), values.begin() + 36, values.end());
        body[y * 120 + x] = values[36];
      }
    }
  }

  // Weights each pixel in the ring of radius 14 to 29 around (60, 60) by how much darker it is
  // than the body, ignoring differences of 20 or less, and returns the weighted centroid's angle.
  double Angle(int frame) const {
    double sx = 0.0, sy = 0.0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        const double r = std::hypot(x + 0.5 - 60.0, y + 0.5 - 60.0);
        if (r < 14.0 || r > 29.0) continue;
        const double darker = body[y * 120 + x] - knob.At(x, frame * 120 + y).Luma();
        if (darker <= 20.0) continue;
        sx += darker * (x + 0.5 - 60.0);
        sy += darker * (y + 0.5 - 60.0);
      }
    }
    // Image y grows downward, so -sy points up and atan2(sx, -sy) turns clockwise from twelve: a
    // dot straight right gives 90 degrees, one low on the left about -150.
    return std::atan2(sx, -sy) * 180.0 / 3.14159265358979;
  }

 private:
  const Picture& knob;
  std::vector<double> body;
};

TEST_F(ArtworkTest, KnobDotTurnsClockwiseFromSevenThroughTwelveToFive) {
  const Picture knob = Generated("knob.png");
  ASSERT_EQ(knob.height, 8760);
  const DotFinder dot(knob);
  EXPECT_NEAR(dot.Angle(0), -150.0, 10.0) << "about seven o'clock";
  EXPECT_NEAR(dot.Angle(36), 0.0, 2.0) << "frame 37 at twelve";
  EXPECT_NEAR(dot.Angle(72), 150.0, 10.0) << "about five o'clock";
  // Angles lie between -180 and 180, so requiring each frame above the last also means the sweep
  // never wraps past six o'clock.
  for (int frame = 1; frame < 73; ++frame) {
    EXPECT_GT(dot.Angle(frame), dot.Angle(frame - 1)) << "frame " << frame + 1;
  }
  EXPECT_EQ(knob.At(1, 1).a, 0) << "the corners show the panel";
}

// Column of the needle where it crosses a row of the meter face below the scale
// (away from the clip light's socket and the pivot's cover).
int NeedleX(const Picture& meter, int frame) {
  // Frames are 125 rows high (12500 / 100), so row 100 of frame f is f * 125 + 100.
  const int y = frame * 125 + 100;
  int bestX = -1;
  double best = 1e9;
  for (int x = 40; x < 210; ++x) {
    // The strict comparison below keeps the leftmost of equally dark columns.
    if (x >= 108 && x <= 142) continue;
    const double luma = meter.At(x, y).Luma();
    if (luma < best) {
      best = luma;
      bestX = x;
    }
  }
  return bestX;
}

TEST_F(ArtworkTest, VuNeedleSweepsFromTheLeftStopToTheRightStop) {
  const Picture meter = Generated("vumeter.png");
  ASSERT_EQ(meter.height, 12500);
  const int first = NeedleX(meter, 0);
  const int last = NeedleX(meter, 99);
  EXPECT_LT(first, 90) << "frame 1 rests at the left";
  EXPECT_GT(last, 160) << "frame 100 at the right stop";
  int previous = first;
  // Only a sample of frames is checked, each needing a column strictly right of the previous
  // sample's.
  for (int frame : {9, 19, 29, 79, 89, 99}) {
    const int x = NeedleX(meter, frame);
    EXPECT_GT(x, previous) << "frame " << frame + 1;
    previous = x;
  }
}

TEST_F(ArtworkTest, FourDifferentMachines) {
  const Picture machines = Generated("recorders.png");
  ASSERT_EQ(machines.height, 720);
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      double difference = 0.0;
      for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 180; ++x) {
          difference += std::fabs(machines.At(x, a * 180 + y).Luma() - machines.At(x, b * 180 + y).Luma());
        }
      }
      // The mean absolute luma difference per pixel, for each of the six frame pairs, must exceed
      // 10 out of 255.
      EXPECT_GT(difference / (180.0 * 180.0), 10.0) << "frames " << a + 1 << " and " << b + 1;
    }
  }
}

}  // namespace
