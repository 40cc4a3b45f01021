#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// What a run of a program printed and how it ended.
struct ProgramRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

// A program started with standard output and error going to files under
// folder and no standard input; Finish waits for it.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& folder)
      : outPath((folder / ".run-stdout").string()), errPath((folder / ".run-stderr").string()) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  pid_t Pid() const { return child; }

  ProgramRun Finish() {
    ProgramRun run;
    if (child > 0) {
      int status = 0;
      waitpid(child, &status, 0);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const auto slurp = [](const std::string& path) {
      std::ifstream file(path, std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      return text.str();
    };
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
  }

 private:
  std::string outPath;
  std::string errPath;
  pid_t child = -1;
};

// Runs program with arguments, standard output and error captured in files
// under folder, no standard input.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder) {
  return StartedProgram(program, arguments, folder).Finish();
}
