#pragma once

#include <string>
#include <vector>

// The program's commands. Each takes the arguments after its name, prints
// its help for --help, and throws CommandError for bad input.
int RunRenderCommand(const std::vector<std::string>& arguments);
int RunParamsCommand(const std::vector<std::string>& arguments);
int RunSnapshotCommand(const std::vector<std::string>& arguments);
int RunEditorCommand(const std::vector<std::string>& arguments);
int RunDemoCommand(const std::vector<std::string>& arguments);

inline constexpr const char* kSpoolexVersion = "1.1.3";
