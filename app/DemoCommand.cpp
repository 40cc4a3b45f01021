#include "app/Commands.h"
#include "app/CommandError.h"
int RunDemoCommand(const std::vector<std::string>&) { throw CommandError("demo: later"); }
