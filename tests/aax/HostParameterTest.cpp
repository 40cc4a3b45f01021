/*
 * Checks the parameter types the host sees, on their own: an int parameter with a linear taper and
 * a text table, and the list that holds such parameters. They run against a host automation that
 * records events and holds set requests until asked. Without an automation delegate, a parameter
 * stores set requests itself. With one, a set becomes touch, request and release while the value
 * stays, and updates post only real changes. Tests that attach a delegate clear it before their
 * parameters go.
 */
#include <gtest/gtest.h>

#include <memory>

#include "aax/AAX_CLinearTaperDelegate.h"
#include "aax/AAX_CParameter.h"
#include "aax/AAX_CParameterList.h"
#include "aax/AAX_CStringDisplayDelegate.h"
#include "aax/AAX_VAutomationDelegate.h"
#include "host/HostAutomation.h"

namespace {

using Kind = HostAutomation::Kind;

// Range 0..7, default 2, texts only for 0 and 7, automatable. The normalised value is real / 7, so
// the default is 2/7.
std::unique_ptr<AAX_CParameter<int>> ChoiceParameter(const char* id) {
  return std::make_unique<AAX_CParameter<int>>(
      id, "Choice", 2, AAX_CLinearTaperDelegate<int, 0>(0, 7),
      AAX_CStringDisplayDelegate<int>({{0, "a"}, {7, "h"}}), true);
}

// A parameter joined to a host automation that holds its set requests until asked.
class HostParameterTest : public ::testing::Test {
 protected:
  // Deferred mode records requests without applying them, so a test sees the value unchanged after
  // a set.
  HostParameterTest() : host(MakeHostRef<HostAutomation>(HostAutomation::Mode::Deferred)) {
    automation.Attach(host.Get());
  }

  HostRef<HostAutomation> host;
  AAX_VAutomationDelegate automation;
};

TEST_F(HostParameterTest, StartsContinuousAtDefaultWithCutIdentifier) {
  const AAX_CParameter<int> parameter("0123456789012345678901234567890123456789", "Name", 2,
                                      AAX_CLinearTaperDelegate<int, 0>(0, 7),
                                      AAX_CStringDisplayDelegate<int>({}), false);
  // The 40-character identifier is cut to its first 31.
  EXPECT_STREQ(parameter.Identifier(), "0123456789012345678901234567890");
  EXPECT_EQ(parameter.Type(), kAAX_ParameterTypeContinuous);
  EXPECT_EQ(parameter.NumberOfSteps(), 128u);
  EXPECT_EQ(parameter.Value(), 2);
  EXPECT_FALSE(parameter.Automatable());
  EXPECT_EQ(parameter.NameOfLength(2), "Na");
}

TEST_F(HostParameterTest, SetRequestWithoutAutomationStoresLocally) {
  auto parameter = ChoiceParameter("3");
  parameter->SetNormalizedValue(1.0);
  EXPECT_EQ(parameter->Value(), 7);
  // Even the value it already has is stored again (the force flag), without a host to tell.
  parameter->SetNormalizedValue(1.0);
  EXPECT_EQ(parameter->Value(), 7);
}

TEST_F(HostParameterTest, SetRequestGoesToHostAndLeavesValue) {
  auto parameter = ChoiceParameter("3");
  parameter->SetAutomationDelegate(&automation);
  host->ClearEvents();
  parameter->SetNormalizedValue(0.5);  // real 3, sent back as 3/7
  // The deferred host has not answered, so the value stays at its default 2.
  EXPECT_EQ(parameter->Value(), 2);
  const auto events = host->Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::Touch);
  EXPECT_EQ(events[1].kind, Kind::Request);
  EXPECT_DOUBLE_EQ(events[1].value, 3.0 / 7.0);
  EXPECT_EQ(events[2].kind, Kind::Release);
  for (const auto& event : events) EXPECT_EQ(event.id, "3");
  parameter->SetAutomationDelegate(nullptr);
}

TEST_F(HostParameterTest, UpdatePostsOnlyRealChanges) {
  auto parameter = ChoiceParameter("3");
  parameter->SetAutomationDelegate(&automation);
  parameter->UpdateNormalizedValue(2.0 / 7.0);  // the value it has
  EXPECT_EQ(host->Count(Kind::Post), 0);
  // 0.99 gives real 6 (0.99 × 7 = 6.93, fraction dropped). Unlike a request, the post carries the
  // raw 0.99.
  parameter->UpdateNormalizedValue(0.99);
  EXPECT_EQ(parameter->Value(), 6);
  ASSERT_EQ(host->EventsOf(Kind::Post).size(), 1u);
  EXPECT_DOUBLE_EQ(host->EventsOf(Kind::Post)[0].value, 0.99);
  parameter->SetAutomationDelegate(nullptr);
}

TEST_F(HostParameterTest, StepsMapBothWays) {
  auto parameter = ChoiceParameter("3");
  parameter->SetNumberOfSteps(8);
  // Eight steps over 0..7 make each step one real unit: the default 2 is step 2, and steps past
  // the end give 1.0.
  EXPECT_EQ(parameter->GetStepValue(), 2u);
  EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(7), 1.0);
  EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(20), 1.0);
  EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(1), 1.0 / 7.0);
  parameter->SetNumberOfSteps(4);
  parameter->UpdateNormalizedValue(0.5);  // real 3, normalised 3/7: step trunc(3/7*3 + 0.5) = 1
  EXPECT_EQ(parameter->GetStepValue(), 1u);
  // With one step, every value is step 0 and every step maps to 0.0.
  parameter->SetNumberOfSteps(1);
  EXPECT_EQ(parameter->GetStepValue(), 0u);
  EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(3), 0.0);
}

// The empty identifier is accepted and a second "1" is refused. Because the delegate is set first,
// each added parameter registers, and clearing the delegate unregisters all three.
TEST_F(HostParameterTest, ListKeepsOrderDropsDuplicatesAndRegisters) {
  AAX_CParameterList list;
  list.SetAutomationDelegate(&automation);
  EXPECT_TRUE(list.Add(ChoiceParameter("")));
  EXPECT_TRUE(list.Add(ChoiceParameter("1")));
  EXPECT_FALSE(list.Add(ChoiceParameter("1")));
  EXPECT_TRUE(list.Add(ChoiceParameter("2")));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf("2"), 2);
  // IndexOf matches whole identifiers, so "12" finds nothing.
  EXPECT_EQ(list.IndexOf("12"), -1);
  EXPECT_EQ(list.Find("") , list.At(0));
  EXPECT_EQ(list.At(3), nullptr);
  EXPECT_EQ(host->Count(Kind::Register), 3);
  list.SetAutomationDelegate(nullptr);
  EXPECT_EQ(host->Count(Kind::Unregister), 3);
}

}  // namespace
