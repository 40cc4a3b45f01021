#pragma once

#include <optional>
#include <string>

// Why the installed libsndfile cannot write audio of format (container and
// encoding) with channels at sampleRate, found by writing a moment of silence
// into memory; none when it can. Any thread.
std::optional<std::string> LibraryWriteProblem(int format, int channels, int sampleRate);
