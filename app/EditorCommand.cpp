// spoolex editor [IN]: the editor in a window of the program's own.
#include <cstdio>

#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Console.h"

int RunEditorCommand(const std::vector<std::string>& arguments) {
  CommonOptions common;
  CommandLine line(arguments, "editor");
  bool help = false;
  while (!line.Done()) {
    const std::string argument = line.Take();
    if (TakeCommonOption(line, argument, common)) continue;
    if (argument == "-h" || argument == "--help") help = true;
  }
  Console::Setup(common.verbose);
  if (help) {
    std::fputs("usage: spoolex editor [IN]\n\nOpens the editor in a window (not available in this build).\n", Console::Out());
    return kExitOk;
  }
  throw CommandError("the editor window is not available in this build yet; use spoolex snapshot for a picture");
}
