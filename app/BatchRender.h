#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RenderJob.h"

// spoolex render IN... --out-dir DIR: many files through the same settings.
struct BatchRequest {
  CommonOptions common;
  std::vector<std::string> inputs;
  std::string outDir;
  std::string extension;  // --ext as given; empty: each input keeps its type
  int jobs = 1;           // renders at once
  RenderSettings settings;
  std::string saveState;
};

// Renders each input to DIR/<name>.<ext>, jobs at a time, one instance per
// file. Mistakes in the request (a name clash, an output over its input, a
// bad setting) stop it before any work; an input that cannot be used is
// reported and skipped, and the others still render. Returns the exit
// status: 0 all written, 1 a render failed, 2 an input was skipped, 128 + the
// signal when interrupted. Main thread.
int RunBatchRender(const BatchRequest& request);
