#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/window/XSession.h"

// A test suite with a virtual X server of its own, started before its first test and stopped
// after its last. A test is skipped when Xvfb is not installed and fails when the server did not
// start; a derived SetUp calls this one first and returns when IsSkipped() or HasFatalFailure().
template <class Base = ::testing::Test>
class VirtualDisplaySuite : public Base {
 protected:
  static void SetUpTestSuite() {
    if (!VirtualDisplay::Installed()) return;
    server = std::make_unique<VirtualDisplay>();
    if (!server->Start()) server.reset();
  }

  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed; this test needs it (package xvfb)";
    ASSERT_NE(server, nullptr) << "Xvfb did not start";
    Base::SetUp();
  }

  static const std::string& DisplayName() { return server->Name(); }

 private:
  static inline std::unique_ptr<VirtualDisplay> server;
};
