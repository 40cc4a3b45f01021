// spoolex editor [IN]: the editor in a window of the program's own.
#include <cstdio>

#include "app/AudioFileReader.h"
#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/FileRender.h"
#include "app/InstanceSetup.h"
#include "app/LoopPlayer.h"
#include "app/ModuleSession.h"
#include "host/HostEditor.h"
#include "host/HostViewContainer.h"
#include "host/PluginInstance.h"
#include "platform/window/NativeView.h"
#include "platform/window/WindowMessage.h"
#include "platform/window/X11WindowSystem.h"

namespace {

// Printed in place of running when the common options ask for help, as ShowHelpInstead decides.
constexpr const char* kHelp =
    "usage: spoolex editor [IN] [options]\n"
    "\n"
    "Opens the plug-in's editor in a window on the X display. With IN, the audio file\n"
    "loops through the plug-in in real time (nothing is played aloud), so the meters\n"
    "and the automatic input level move. Close the window to end.\n"
    "\n"
    "options:\n"
    "  -p, --param NAME=VALUE  set a parameter first, as in spoolex render\n"
    "  --state FILE            start from a saved state\n"
    "  --quality NAME          standard, high or best, as in spoolex render\n"
    "  --module PATH           the Spoolex.aaxplugin to load\n";

// Passed to every ProcessEvents call; after each call the loop tests again for a close request, a
// vanished window or a stop signal.
constexpr int kEventWaitMs = 15;

// Set when the user closes the program's window; the event loop runs on the main thread only.
bool windowCloseAsked = false;

// The program's top-level window: closing it ends the program, the rest is the desktop's.
std::intptr_t ProgramWindowProcedure(WindowSystem& system, WindowId window, WindowMessage& message) {
  // The close is handled here and not passed to DefaultProcedure; the event loop in
  // RunEditorCommand sees the flag and ends.
  if (message.type == kMsgClose) {
    windowCloseAsked = true;
    return 0;
  }
  return system.DefaultProcedure(window, message);
}

// Grows the buffer by 65536 frames at a time and reads into the part after the frames already
// read. A negative read counts as zero, and the first read shorter than a chunk ends the loop and
// trims the buffer. For example, 100000 stereo frames: the first read gives 65536, the buffer
// grows to 262144 floats, the second gives 34464 and the buffer is trimmed to 200000 floats.
std::vector<float> ReadWholeFile(AudioFileReader& reader) {
  constexpr std::int64_t kChunkFrames = 1 << 16;
  std::vector<float> audio;
  for (std::int64_t done = 0;; ) {
    audio.resize(static_cast<std::size_t>((done + kChunkFrames) * reader.Channels()));
    const std::int64_t read = reader.Read(audio.data() + done * reader.Channels(), kChunkFrames);
    done += std::max<std::int64_t>(read, 0);
    if (read < kChunkFrames) {
      audio.resize(static_cast<std::size_t>(done * reader.Channels()));
      return audio;
    }
  }
}

}  // namespace

int RunEditorCommand(const std::vector<std::string>& arguments) {
  CommonOptions common;
  InstanceSettings settings;
  std::vector<std::string> operands;
  CommandLine line(arguments, "editor");
  // Each argument is offered first to the common options and then to the instance settings; an
  // option that neither takes goes to Unexpected, and anything else is an operand.
  while (!line.Done()) {
    const std::string argument = line.Take();
    if (TakeCommonOption(line, argument, common)) continue;
    if (TakeSettingsOption(line, argument, settings)) continue;
    if (line.TookOption()) line.Unexpected(argument);
    operands.push_back(argument);
  }
  if (ShowHelpInstead(common, kHelp)) return kExitOk;
  if (operands.size() > 1) throw CommandError("editor takes at most one audio file (see spoolex editor --help)");

  std::vector<float> loop;
  // Without an input file, the instance is made for stereo at 48 kHz and nothing loops.
  int channels = 2;
  int sampleRate = 48000;
  if (!operands.empty()) {
    AudioFileReader reader(operands[0]);
    reader.RequireMonoOrStereo("plays");
    channels = reader.Channels();
    sampleRate = reader.SampleRate();
    loop = ReadWholeFile(reader);
  }
  ModuleSession session(ModuleSession::Locate(common.modulePath));
  std::unique_ptr<PluginInstance> instance = session.NewInstance(channels, sampleRate);
  ApplySettings(*instance, settings);

  HostRef<HostViewContainer> container = HostViewContainer::MakeX11(nullptr, "Spoolex", 760, 450);
  // A container without an X11 window system is taken to mean that no display could be reached.
  if (!container || !container->X11()) throw CommandError("cannot open a window: no X display (is DISPLAY set?)");
  std::unique_ptr<HostEditor> editor = instance->CreateEditor();
  if (!editor || !editor->Valid()) throw CommandError("this module has no editor to show");
  if (editor->Show(container) != 0) throw CommandError("the editor could not open its window");

  X11WindowSystem& system = *container->X11();
  // The container's native view carries the X window id; installing the program's own procedure
  // there routes its close message to windowCloseAsked.
  const WindowId window = static_cast<NativeView*>(container->GetNativeView())->window;
  system.SetWindowProcedure(window, &ProgramWindowProcedure);
  {
    // The player is declared in this inner scope so that it stops when the loop ends, before the
    // editor is reset.
    std::unique_ptr<LoopPlayer> player;
    if (!loop.empty()) player = std::make_unique<LoopPlayer>(*instance, std::move(loop), channels, sampleRate);
    if (!common.quiet) std::fputs("Spoolex editor open; close its window (or press Ctrl-C) to end.\n", Console::Out());
    std::fflush(Console::Out());
    while (!windowCloseAsked && system.IsWindow(window) && !RenderStopRequested()) system.ProcessEvents(kEventWaitMs);
  }
  // The editor closes its window before the container and the instance go.
  editor.reset();
  return kExitOk;
}
