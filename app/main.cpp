// spoolex: the command-line host of the Spoolex tape plug-in.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandError.h"
#include "app/Commands.h"
#include "app/FileRender.h"
#include "app/StopSignals.h"

namespace {

constexpr const char* kOverview =
    "usage: spoolex COMMAND [options]\n"
    "\n"
    "Spoolex gives audio the sound of an analogue tape machine.\n"
    "\n"
    "commands:\n"
    "  render IN OUT     render an audio file through the plug-in (IN... --out-dir DIR: many)\n"
    "  params            list the parameters and their values\n"
    "  snapshot OUT.png  draw the editor into a PNG\n"
    "  editor [IN]       open the editor in a window, optionally looping IN through it\n"
    "  demo [DIR]        make a demo mix, render it through several decks, draw plots\n"
    "                    (into ./spoolex-demo by default)\n"
    "\n"
    "spoolex COMMAND --help tells more; spoolex --version gives the version.\n"
    "The module Spoolex.aaxplugin is looked for with --module PATH, then in $SPOOLEX_MODULE,\n"
    "then next to the program.\n";

using Command = int (*)(const std::vector<std::string>&);

// A null result means an unknown name, which Run turns into a CommandError.
Command FindCommand(const std::string& name) {
  if (name == "render") return &RunRenderCommand;
  if (name == "params") return &RunParamsCommand;
  if (name == "snapshot") return &RunSnapshotCommand;
  if (name == "editor") return &RunEditorCommand;
  if (name == "demo") return &RunDemoCommand;
  return nullptr;
}

// Given C linkage for use as a sigaction handler. It only forwards the signal number.
extern "C" void StopOnSignal(int signal) { RequestRenderStop(signal); }

// Called first in main, so every command runs with these handlers in place.
void HandleSignals() {
  struct sigaction action {};
  action.sa_handler = &StopOnSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: waiting for a FIFO's reader or for standard input ends at the signal.
  action.sa_flags = 0;
  // SIGINT, SIGTERM and SIGHUP all share the one handler.
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
  // A reader that goes away shows as a write error, so temporary files are still removed.
  std::signal(SIGPIPE, SIG_IGN);
}

int Interrupted() {
  std::fputs("spoolex: interrupted; no output file was written\n", stderr);
  // The exit status is kExitSignalBase plus the value RenderStopSignal gives.
  return kExitSignalBase + RenderStopSignal();
}

int Run(const std::vector<std::string>& arguments) {
  // A bare "spoolex" is a usage mistake: the overview goes to stderr with kExitBadInput. Asking
  // for help prints it to stdout with kExitOk.
  if (arguments.empty()) {
    std::fputs(kOverview, stderr);
    return kExitBadInput;
  }
  const std::string& first = arguments.front();
  if (first == "-h" || first == "--help" || first == "help") {
    std::fputs(kOverview, stdout);
    return kExitOk;
  }
  if (first == "--version" || first == "-V") {
    std::printf("spoolex %s\n", kSpoolexVersion);
    return kExitOk;
  }
  const Command command = FindCommand(first);
  if (!command) throw CommandError("unknown command \"" + first + "\" (see spoolex --help)");
  // The command receives only the arguments after its own name.
  return command(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
}

}  // namespace

// Outside the special cases handled before it, a CommandError exits with kExitBadInput and any
// other std::exception with kExitFailure.
int main(int argc, char** argv) {
  HandleSignals();
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const CommandError& error) {
    // A write cut short by the signal is the interruption, not a fault of its own.
    if (RenderStopRequested()) return Interrupted();
    std::fprintf(stderr, "spoolex: %s\n", error.what());
    return kExitBadInput;
  } catch (const std::exception& error) {
    // The same stop check as for CommandError: any failure after a stop request is reported as the
    // interruption.
    if (RenderStopRequested()) return Interrupted();
    std::fprintf(stderr, "spoolex: %s\n", error.what());
    return kExitFailure;
  }
}
