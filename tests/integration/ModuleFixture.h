/*
 * Loads the built module and registers it with a host object once for each test, then makes mono
 * or stereo plug-in instances from the single registered effect. Load and registration happen in
 * the constructor, and SetUp checks the results. Effect, Mono and Stereo are valid only after
 * SetUp has passed.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/AaxModule.h"
#include "host/HostObject.h"
#include "host/PluginInstance.h"
#include "tests/aax/StdoutCapture.h"

// The built module, loaded and registered once per test like a workstation
// does at start-up. Instances made from it must go before it.
class ModuleFixture : public ::testing::Test {
 protected:
  ModuleFixture() : module(SPOOLEX_MODULE_PATH), host(MakeHostRef<HostObject>()) {
    if (!module.Loaded()) return;
    StdoutCapture capture;
    // Registration output is captured so tests can compare it; failures are recorded here and
    // asserted in SetUp.
    registration = module.RegisterPlugin(*host);
    registrationOutput = capture.Text();
  }

  void SetUp() override {
    ASSERT_TRUE(module.Loaded()) << module.Error();
    ASSERT_EQ(registration.result, 0);
    ASSERT_NE(registration.collection, nullptr);
    // Exactly one effect is required, so Effect() can take the front entry.
    ASSERT_EQ(registration.collection->Effects().size(), 1u);
  }

  const HostEffectDescriptor& Effect() const { return *registration.collection->Effects().front().descriptor; }
  // Component 0 is the mono one and component 1 the stereo one.
  const HostComponentDescriptor& Mono() const { return *Effect().Components().at(0); }
  const HostComponentDescriptor& Stereo() const { return *Effect().Components().at(1); }

  std::unique_ptr<PluginInstance> NewInstance(bool stereo, PluginInstance::Options options = {}) const {
    auto instance = std::make_unique<PluginInstance>(Effect(), stereo ? Stereo() : Mono(), options);
    // Non-fatal checks, so the instance is still returned to the caller on failure.
    EXPECT_TRUE(instance->Valid());
    EXPECT_EQ(instance->Initialize(), 0);
    return instance;
  }

  // Members are destroyed in reverse order, so registration and host go before module.
  AaxModule module;
  HostRef<HostObject> host;
  AaxModule::Registration registration;
  std::string registrationOutput;
};
