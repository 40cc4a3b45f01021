#pragma once

#include <string>

// Every test program works in a namespace of its own ("spoolex-test-<pid>"),
// shared with the helper processes it starts, so parallel runs never meet each
// other or a real session's segment. What is left in it is removed at exit.
std::string ShmTestNamespace();

// Path of a session object's backing file, for looking at its owner and mode.
std::string ShmObjectPath(const std::string& systemName);
