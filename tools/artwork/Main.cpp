// spoolex_artwork: draws the editor's six PNG strips.
//
//   spoolex_artwork --font resources/Arial.ttf --out resources/img [--preview preview.png]
//                   [--knob-frame N] [--meter-frame N] [--led-frame N] [--recorder-frame N]
//
// The output depends only on this program, the font file and the cairo build:
// the same bytes on every run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EditorLayout.h"
#include "Strips.h"

namespace {

struct Options {
  std::string font;
  std::string out;
  std::string preview;
  artwork::PreviewFrames frames;
};

// Accepts only a whole decimal number from 1 to frames, so frames are counted from one: the knob
// has 73 frames, so 73 is accepted while 0, 74 and "5x" are rejected.
bool ParseFrame(const char* text, int frames, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > frames) return false;
  value = static_cast<int>(v);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  using namespace artwork::layout;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option takes a value, so a flag at the end of the arguments with nothing after it
    // makes the whole parse fail.
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--font") {
      options.font = value;
    } else if (arg == "--out") {
      options.out = value;
    } else if (arg == "--preview") {
      options.preview = value;
    } else if (arg == "--knob-frame") {
      if (!ParseFrame(value, kKnob.frames, options.frames.knobFrame)) return false;
    } else if (arg == "--meter-frame") {
      if (!ParseFrame(value, kVuMeter.frames, options.frames.meterFrame)) return false;
    } else if (arg == "--led-frame") {
      if (!ParseFrame(value, kLed.frames, options.frames.ledFrame)) return false;
    } else if (arg == "--recorder-frame") {
      if (!ParseFrame(value, kRecorders.frames, options.frames.recorderFrame)) return false;
    } else {
      // Any unknown flag also rejects the command line.
      return false;
    }
  }
  // A font is always required, plus at least one of an output directory or a preview file.
  return !options.font.empty() && (!options.out.empty() || !options.preview.empty());
}

bool Write(const artwork::Image& image, const std::string& path) {
  // A zero-width image counts as a failed write and is reported like one.
  if (image.Width() == 0 || !image.WritePng(path)) {
    std::fprintf(stderr, "spoolex_artwork: could not write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: spoolex_artwork --font FONT.ttf [--out DIR] [--preview FILE.png]\n"
                 "       [--knob-frame N] [--meter-frame N] [--led-frame N] [--recorder-frame N]\n");
    // Exit code 2 means bad usage; 1 means the font could not be loaded or some image could not be
    // written.
    return 2;
  }
  const artwork::TextPainter text(options.font);
  if (!text.Loaded()) {
    std::fprintf(stderr, "spoolex_artwork: cannot load the face %s\n", options.font.c_str());
    return 1;
  }
  bool ok = true;
  {
    const artwork::Image background = artwork::DrawBackground(text);
    const artwork::Image button = artwork::DrawButtonStrip();
    const artwork::Image vuFace = artwork::DrawVuFace(text);
    // The LED and VU meter strips are both drawn from the meter face, so it must be drawn before
    // them.
    const artwork::Image led = artwork::DrawLedStrip(vuFace);
    const artwork::Image vuMeter = artwork::DrawVuMeterStrip(vuFace);
    const artwork::Image knob = artwork::DrawKnobStrip();
    const artwork::Image recorders = artwork::DrawRecorderStrip();
    if (!options.out.empty()) {
      const std::string dir = options.out + "/";
      // Writing before "&& ok" means every file is still attempted after an earlier failure, while
      // ok keeps any failure.
      ok = Write(background, dir + "bkg.png") && ok;
      ok = Write(button, dir + "button.png") && ok;
      ok = Write(led, dir + "led.png") && ok;
      ok = Write(vuMeter, dir + "vumeter.png") && ok;
      ok = Write(knob, dir + "knob.png") && ok;
      ok = Write(recorders, dir + "recorders.png") && ok;
    }
    if (!options.preview.empty()) {
      // The preview is built from the finished strips and the chosen frames.
      const artwork::Image preview =
          artwork::DrawPreview(text, background, button, led, vuMeter, knob, recorders, options.frames);
      ok = Write(preview, options.preview) && ok;
    }
  }
  return ok ? 0 : 1;
}
