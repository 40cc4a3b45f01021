/*
 * Drives DescribeEffect against a recording host collection and checks what it records: the
 * effect's names, categories and procedure pointers, each component's fields and properties in
 * order, the stem codes chosen by channel count, the parsing of name lists and channel pairs, and
 * how faults injected into the host change the result and what is recorded. Describe captures
 * standard output around the call so the printed lines can be compared too.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "aax/AAX_VCollection.h"
#include "aax/AAX_VController.h"
#include "aax/AAX_VTransport.h"
#include "aax/AAX_VViewContainer.h"
#include "aax/EffectDescription.h"
#include "host/HostCollection.h"
#include "tests/aax/StdoutCapture.h"
#include "tests/aax/TestPlug.h"

namespace {

using FieldKind = HostComponentDescriptor::FieldKind;

struct Described {
  HostRef<HostCollection> collection;
  AAX_Result result;
  std::string output;
};

Described Describe(const EffectDescription& effect, const HostFaults& faults = {}) {
  Described described{MakeHostRef<HostCollection>(faults), 0, ""};
  // The extra reference is for the wrapper that adopts the collection, so the test's own reference
  // stays valid once the wrapper is gone.
  described.collection->AddRef();
  auto wrapper = AAX_VCollection::Adopt(described.collection.Get());
  StdoutCapture capture;
  described.result = DescribeEffect(*wrapper, effect);
  described.output = capture.Text();
  return described;
}

// Keeps the properties in the order the component holds them, so a comparison of lists checks
// their order as well as their values.
std::vector<std::pair<std::int32_t, std::int32_t>> PropertiesOf(const HostComponentDescriptor& component) {
  std::vector<std::pair<std::int32_t, std::int32_t>> list;
  for (const auto& property : component.Properties()->Properties()) list.emplace_back(property.id, property.value);
  return list;
}

TEST(StemFormat, ChannelCountsToCodes) {
  // Counts 1 to 8 each have their own code; 0, negative counts and counts above 8 all share one
  // code.
  const std::pair<int, AAX_EStemFormat> table[] = {
      {1, 0x00000001u}, {2, 0x00010002u}, {3, 0x00020003u}, {4, 0x00040004u}, {5, 0x00050005u},
      {6, 0x00060006u}, {7, 0x00080007u}, {8, 0x000C0008u}, {0, 0xFF9C0000u}, {-1, 0xFF9C0000u},
      {9, 0xFF9C0000u}};
  for (const auto& [channels, stem] : table) {
    EXPECT_EQ(StemFormatForChannels(channels), stem) << channels << " channels";
  }
}

TEST(DescriptionWalks, NameListSegments) {
  // Names end at each newline and an empty segment ends the walk, so nothing after a blank line is
  // seen and a list opening with a newline yields none; a last name without a newline is still
  // reported, and empty and null lists yield nothing.
  const std::pair<const char*, std::vector<std::string>> table[] = {
      {"Velkor\nVelkor\n", {"Velkor", "Velkor"}},
      {"Solo", {"Solo"}},
      {"A\n\nB\n", {"A"}},
      {"\nHidden\n", {}},
      {"", {}},
      {nullptr, {}}};
  for (const auto& [list, expected] : table) {
    std::vector<std::string> seen;
    ForEachNameSegment(list, [&](const char* name) { seen.emplace_back(name); });
    EXPECT_EQ(seen, expected) << (list ? list : "(null)");
  }
}

TEST(DescriptionWalks, ChannelTokensThatParse) {
  using Pairs = std::vector<std::pair<int, int>>;
  // Tokens are split on spaces; one not in in-out form, as "a", "3" or "x", is skipped and the
  // walk goes on, and a trailing space adds nothing.
  const std::pair<const char*, Pairs> table[] = {
      {"1-1 2-2", {{1, 1}, {2, 2}}},
      {"a 0-2 1-0", {{0, 2}, {1, 0}}},
      {"3 4-4", {{4, 4}}},
      {"x", {}},
      {"2-2 ", {{2, 2}}}};
  for (const auto& [config, expected] : table) {
    Pairs seen;
    ForEachChannelPair(config, [&](int in, int out) { seen.emplace_back(in, out); });
    EXPECT_EQ(seen, expected) << config;
  }
}

TEST(DescribeEffect, RecordsTheWholeEffect) {
  const Described described = Describe(TestEffectDescription());
  EXPECT_EQ(described.result, kAAX_Success);
  // One line is printed per component, with its input count.
  EXPECT_EQ(described.output, "***** inputs 1 *****\n***** inputs 2 *****\n");

  const HostCollection& collection = *described.collection;
  ASSERT_EQ(collection.Effects().size(), 1u);
  EXPECT_EQ(collection.Effects()[0].id, "com.test.effect");
  // The maker's name is recorded twice, the package name and version once each.
  EXPECT_EQ(collection.ManufacturerNames(), (std::vector<std::string>{"Maker", "Maker"}));
  EXPECT_EQ(collection.PackageNames(), (std::vector<std::string>{"Test"}));
  EXPECT_EQ(collection.PackageVersions(), (std::vector<std::uint32_t>{0x00020304u}));

  const HostEffectDescriptor& effect = *collection.Effects()[0].descriptor;
  EXPECT_EQ(effect.Names(), (std::vector<std::string>{"Test"}));
  EXPECT_EQ(effect.Categories(), (std::vector<std::uint32_t>{0x40u}));
  ASSERT_EQ(effect.ProcPtrs().size(), 2u);
  EXPECT_EQ(effect.ProcPtrs()[0].proc, &CreateTestPlug);
  EXPECT_EQ(effect.ProcPtrs()[0].procId, kAAX_ProcPtrEffectParameters);
  EXPECT_EQ(effect.ProcPtrs()[1].proc, &CreateNoEditor);
  EXPECT_EQ(effect.ProcPtrs()[1].procId, kAAX_ProcPtrEffectGui);
  ASSERT_EQ(effect.Components().size(), 2u);

  // Each component takes the next row of this table, and its two IDs become properties 13 and 14.
  const AAX_CTypeID ids[2][2] = {{AAX_FourCharCode("TN01"), AAX_FourCharCode("TA01")},
                                 {AAX_FourCharCode("TN02"), AAX_FourCharCode("TA02")}};
  const std::int32_t stems[2] = {0x00000001, 0x00010002};
  for (int k = 0; k < 2; ++k) {
    const HostComponentDescriptor& component = *effect.Components()[static_cast<std::size_t>(k)];
    const auto& fields = component.Fields();
    ASSERT_EQ(fields.size(), 8u) << "component " << k;
    // Both components record the same eight fields in this order and with these indices.
    const std::pair<FieldKind, std::int32_t> order[] = {
        {FieldKind::PrivateData, 6}, {FieldKind::PrivateData, 5}, {FieldKind::MidiNode, 7},
        {FieldKind::AudioIn, 0},     {FieldKind::AudioOut, 1},    {FieldKind::BufferLength, 3},
        {FieldKind::PrivateData, 9}, {FieldKind::PrivateData, 8}};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].kind, order[i].first) << "component " << k << " field " << i;
      EXPECT_EQ(fields[i].index, order[i].second) << "component " << k << " field " << i;
    }
    EXPECT_EQ(fields[0].bytes, 4);
    EXPECT_EQ(fields[2].nodeType, kAAX_MidiNodeTransport);
    EXPECT_EQ(fields[2].name, "Transport");
    EXPECT_EQ(fields[2].mask, 0xFFFFu);
    EXPECT_EQ(fields[7].bytes, 8);

    // Compared as an ordered list, so an extra, missing or moved entry fails; only the stem
    // entries and the two ID entries differ between components.
    const std::vector<std::pair<std::int32_t, std::int32_t>> properties = {
        {56, 0},
        {51, stems[k]},
        {52, stems[k]},
        {60, 1},
        {11, static_cast<std::int32_t>(AAX_FourCharCode("Mkr1"))},
        {12, static_cast<std::int32_t>(AAX_FourCharCode("Tst1"))},
        {13, static_cast<std::int32_t>(ids[k][0])},
        {14, static_cast<std::int32_t>(ids[k][1])}};
    EXPECT_EQ(PropertiesOf(component), properties) << "component " << k;
    ASSERT_EQ(component.ProcessProcs().size(), 1u);
    EXPECT_EQ(component.ProcessProcs()[0].proc, &AlgorithmCallback);
    EXPECT_EQ(component.ProcessProcs()[0].initProc, nullptr);
    EXPECT_EQ(component.ProcessProcs()[0].backgroundProc, nullptr);
  }
}

TEST(DescribeEffect, SkipsUnreadableTokensAndFixesCounts) {
  // "q" is skipped, so the components are 0-2 and 1-0; an input count of 0 is raised to 1, as both
  // printed lines and property 51 show, while an output count of 0 keeps the code shared by
  // unmatched counts.
  const Described described = Describe(TestEffectDescription("q 0-2 1-0"));
  EXPECT_EQ(described.result, kAAX_Success);
  EXPECT_EQ(described.output, "***** inputs 1 *****\n***** inputs 1 *****\n");
  const HostEffectDescriptor& effect = *described.collection->Effects()[0].descriptor;
  ASSERT_EQ(effect.Components().size(), 2u);
  const HostComponentDescriptor& first = *effect.Components()[0];
  const HostComponentDescriptor& second = *effect.Components()[1];
  EXPECT_EQ(static_cast<AAX_EStemFormat>(first.Property(51)), 0x00000001u);
  EXPECT_EQ(static_cast<AAX_EStemFormat>(first.Property(52)), 0x00010002u);
  // The skipped token does not use up the first entry of the ID table.
  EXPECT_EQ(static_cast<AAX_CTypeID>(first.Property(13)), AAX_FourCharCode("TN01"));
  EXPECT_EQ(static_cast<AAX_CTypeID>(first.Property(14)), AAX_FourCharCode("TA01"));
  EXPECT_EQ(static_cast<AAX_EStemFormat>(second.Property(51)), 0x00000001u);
  EXPECT_EQ(static_cast<AAX_EStemFormat>(second.Property(52)), 0xFF9C0000u);
  EXPECT_EQ(static_cast<AAX_CTypeID>(second.Property(13)), AAX_FourCharCode("TN02"));
}

TEST(DescribeEffect, NoAudioSuiteIdLeavesPropertyOut) {
  EffectDescription effect = TestEffectDescription("2-2");
  // Setting this entry to "none" leaves property 14 out, so seven properties remain.
  effect.plugInIds[2] = AAX_FourCharCode("none");
  const Described described = Describe(effect);
  const HostComponentDescriptor& component = *described.collection->Effects()[0].descriptor->Components()[0];
  std::int32_t value = 0;
  EXPECT_FALSE(component.Properties()->GetProperty(14, &value));
  EXPECT_EQ(PropertiesOf(component).size(), 7u);
}

TEST(DescribeEffect, FailedCategoryKeepsEffectOutButNamesTheMaker) {
  HostFaults faults;
  // The category fault becomes the result and no effect is added, yet both maker names and the
  // package version are still recorded.
  faults.addCategoryResult = -7;
  const Described described = Describe(TestEffectDescription(), faults);
  EXPECT_EQ(described.result, -7);
  EXPECT_TRUE(described.collection->Effects().empty());
  EXPECT_EQ(described.collection->ManufacturerNames().size(), 2u);
  EXPECT_EQ(described.collection->PackageVersions().size(), 1u);
}

TEST(DescribeEffect, NoDescriptorAddsNothing) {
  HostFaults faults;
  // With no descriptor from the host the call fails with the null-object error, recording and
  // printing nothing.
  faults.newDescriptorGivesNull = true;
  const Described described = Describe(TestEffectDescription(), faults);
  EXPECT_EQ(described.result, kAAX_ErrorNullObject);
  EXPECT_TRUE(described.collection->Effects().empty());
  EXPECT_TRUE(described.collection->ManufacturerNames().empty());
  EXPECT_EQ(described.output, "");
}

TEST(ModuleWrappers, AnswerNullObjectWithoutHostObject) {
  // Wrappers over no host object answer with the null-object error or a null pointer, and the
  // controller leaves its out-argument as it was.
  AAX_VCollection collection(nullptr);
  EXPECT_EQ(collection.NewDescriptor(), nullptr);
  EXPECT_EQ(collection.AddEffect("x", nullptr), kAAX_ErrorNullObject);
  EXPECT_EQ(collection.SetManufacturerName("x"), kAAX_ErrorNullObject);
  EXPECT_EQ(collection.AddPackageName("x"), kAAX_ErrorNullObject);
  EXPECT_EQ(collection.SetPackageVersion(1), kAAX_ErrorNullObject);
  // The out-pointer starts non-null so the test can see the call clear it.
  IACFUnknown* definition = reinterpret_cast<IACFUnknown*>(&collection);
  EXPECT_EQ(collection.QueryPluginDefinition(&definition), kAAX_ErrorNullObject);
  EXPECT_EQ(definition, nullptr);
  EXPECT_EQ(DescribeEffect(collection, TestEffectDescription()), kAAX_ErrorNullObject);

  AAX_VEffectDescriptor effect(nullptr);
  // A component descriptor is still handed out over a null effect, but each call on it fails too.
  AAX_VComponentDescriptor* component = effect.NewComponentDescriptor();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->AddAudioIn(0), kAAX_ErrorNullObject);
  EXPECT_EQ(component->AddPrivateData(8, 8, 0), kAAX_ErrorNullObject);
  EXPECT_EQ(component->NewPropertyMap(), nullptr);
  EXPECT_EQ(effect.AddName("x"), kAAX_ErrorNullObject);
  EXPECT_NE(DescribeComponent(effect, ComponentSetup{}), kAAX_Success);

  AAX_VController controller;
  float rate = 1.0f;
  EXPECT_EQ(controller.GetSampleRate(&rate), kAAX_ErrorNullObject);
  EXPECT_EQ(rate, 1.0f);
  AAX_VTransport transport;
  double bpm = 0.0;
  EXPECT_EQ(transport.GetCurrentTempo(&bpm), kAAX_ErrorNullObject);
  AAX_VViewContainer view(nullptr);
  EXPECT_EQ(view.GetNativeView(), nullptr);
  EXPECT_EQ(view.SetViewSize(AAX_Point{450.0f, 760.0f}), kAAX_ErrorNullObject);
}

}  // namespace
