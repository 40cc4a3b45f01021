/*
 * Registers a gtest global environment that sets SPOOLEX_SHM_NAMESPACE to a name derived from this
 * process id before any test runs. After all tests it deletes every /dev/shm entry whose name
 * starts with that namespace and a dot. Child helpers inherit the variable.
 */
#include "tests/groups/ShmTestNamespace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

class ShmNamespaceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { setenv("SPOOLEX_SHM_NAMESPACE", ShmTestNamespace().c_str(), 1); }

  void TearDown() override {
    const std::string prefix = ShmTestNamespace() + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
      if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), error);
    }
  }
};

// Registering during static initialisation adds the environment without any code in main.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ShmNamespaceEnvironment);

}  // namespace

std::string ShmTestNamespace() { return "spoolex-test-" + std::to_string(getpid()); }

std::string ShmObjectPath(const std::string& systemName) { return "/dev/shm" + systemName; }
