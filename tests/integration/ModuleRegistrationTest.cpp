/*
 * Checks what the built module exports and what it tells the host when it registers. One test
 * reads the dynamic symbol table with nm and expects exactly seven entry points. The others use
 * the fixture's registration, or register again against host objects with injected faults, and
 * check the resulting collection, the error codes, and the module's simple entry points. They also
 * check how the live-object count follows the instances made, and the host services made by
 * Startup.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aax/interface/AAX_EntryPoints.h"
#include "tests/integration/ModuleFixture.h"

namespace {

using FieldKind = HostComponentDescriptor::FieldKind;

std::vector<std::pair<std::int32_t, std::int32_t>> PropertiesOf(const HostComponentDescriptor& component) {
  std::vector<std::pair<std::int32_t, std::int32_t>> list;
  // Keeps registration order, so the comparison checks order as well as content.
  for (const auto& property : component.Properties()->Properties()) list.emplace_back(property.id, property.value);
  return list;
}

std::int32_t Code(const char (&text)[5]) { return static_cast<std::int32_t>(AAX_FourCharCode(text)); }

TEST(ModuleExports, ExactlyTheSevenEntryPoints) {
  // nm prints an address, a type and a name for each defined dynamic symbol; lines with fewer than
  // three fields are skipped.
  const std::string command = std::string("nm -D --defined-only '") + SPOOLEX_MODULE_PATH + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) {
      exported.insert(name);
      // Each exported symbol must have type "T".
      EXPECT_EQ(type, "T") << name;
    }
  }
  // A nonzero close status means nm itself failed.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(exported, (std::set<std::string>{"ACFCanUnloadNow", "ACFGetClassFactory", "ACFGetSDKVersion",
                                             "ACFRegisterComponent", "ACFRegisterPlugin", "ACFShutdown",
                                             "ACFStartup"}));
}

class ModuleRegistrationTest : public ModuleFixture {};

TEST_F(ModuleRegistrationTest, DescribesOneEffectExactly) {
  // Registration prints one line per component, for 1 and 2 inputs.
  EXPECT_EQ(registrationOutput, "***** inputs 1 *****\n***** inputs 2 *****\n");
  ASSERT_TRUE(registration.definition);
  const HostCollection& collection = *registration.collection;
  EXPECT_EQ(collection.Effects()[0].id, "com.Velkor.aax.Spoolex");
  EXPECT_EQ(collection.ManufacturerNames(), (std::vector<std::string>{"Velkor", "Velkor"}));
  EXPECT_EQ(collection.PackageNames(), (std::vector<std::string>{"Spoolex"}));
  EXPECT_EQ(collection.PackageVersions(), (std::vector<std::uint32_t>{0x00010103u}));
  EXPECT_EQ(Effect().Names(), (std::vector<std::string>{"Spoolex"}));
  EXPECT_EQ(Effect().Categories(), (std::vector<std::uint32_t>{0x40u}));
  ASSERT_EQ(Effect().ProcPtrs().size(), 2u);
  EXPECT_EQ(Effect().ProcPtrs()[0].procId, kAAX_ProcPtrEffectParameters);
  EXPECT_EQ(Effect().ProcPtrs()[1].procId, kAAX_ProcPtrEffectGui);
  ASSERT_EQ(Effect().Components().size(), 2u);

  // Expected values differ per component, k = 0 for mono and k = 1 for stereo; every other
  // property is shared.
  const std::int32_t stems[2] = {0x00000001, 0x00010002};
  const std::int32_t nativeIds[2] = {0x45464E31, 0x45464E32};
  const std::int32_t suiteIds[2] = {0x45464131, 0x45464132};
  for (int k = 0; k < 2; ++k) {
    const HostComponentDescriptor& component = *Effect().Components()[static_cast<std::size_t>(k)];
    const std::vector<std::pair<std::int32_t, std::int32_t>> properties = {
        {56, 0}, {51, stems[k]}, {52, stems[k]}, {60, 1}, {11, Code("Vlkr")}, {12, Code("Spxl")},
        {13, nativeIds[k]}, {14, suiteIds[k]}};
    EXPECT_EQ(PropertiesOf(component), properties) << "component " << k;
    std::vector<std::pair<FieldKind, std::int32_t>> fields;
    for (const auto& field : component.Fields()) fields.emplace_back(field.kind, field.index);
    EXPECT_EQ(fields, (std::vector<std::pair<FieldKind, std::int32_t>>{
                          {FieldKind::PrivateData, 6}, {FieldKind::PrivateData, 5}, {FieldKind::MidiNode, 7},
                          {FieldKind::AudioIn, 0}, {FieldKind::AudioOut, 1}, {FieldKind::BufferLength, 3},
                          {FieldKind::PrivateData, 9}, {FieldKind::PrivateData, 8}}))
        << "component " << k;
    // The last field, index 8, is 8 bytes wide.
    EXPECT_EQ(component.Fields()[7].bytes, 8);
    ASSERT_EQ(component.ProcessProcs().size(), 1u);
    EXPECT_NE(component.ProcessProcs()[0].proc, nullptr);
  }
}

TEST_F(ModuleRegistrationTest, HostFaultsShapeTheResult) {
  struct Case {
    const char* name;
    HostFaults faults;
    ACFRESULT result;
    std::size_t effects;
    std::size_t manufacturerNames;
  };
  HostFaults category;
  category.addCategoryResult = -20004;
  HostFaults name;
  name.addNameResult = 0x10;
  HostFaults noDescriptor;
  noDescriptor.newDescriptorGivesNull = true;
  HostFaults noDefinition;
  noDefinition.definitionQueryFails = true;
  // Each fault stops registration with its own result, and the collection shows how far it got: a
  // failed name or category leaves two manufacturer names and no effect, a null descriptor leaves
  // nothing, and a failed definition query leaves the effect in place.
  const Case cases[] = {{"add-category fails", category, -20004, 0, 2},
                        {"add-name fails", name, 0x10, 0, 2},
                        {"no descriptor", noDescriptor, kAAX_ErrorNullObject, 0, 0},
                        {"no definition", noDefinition, kAAX_ErrorNullObject, 1, 2}};
  for (const Case& c : cases) {
    auto faulty = MakeHostRef<HostObject>(c.faults);
    StdoutCapture quiet;
    const AaxModule::Registration attempt = module.RegisterPlugin(*faulty);
    EXPECT_EQ(attempt.result, c.result) << c.name;
    EXPECT_FALSE(attempt.definition) << c.name;
    ASSERT_NE(attempt.collection, nullptr) << c.name;
    EXPECT_EQ(attempt.collection->Effects().size(), c.effects) << c.name;
    EXPECT_EQ(attempt.collection->ManufacturerNames().size(), c.manufacturerNames) << c.name;
    // A package version is present exactly when manufacturer names are.
    EXPECT_EQ(attempt.collection->PackageVersions().size(), c.manufacturerNames ? 1u : 0u) << c.name;
  }
}

TEST_F(ModuleRegistrationTest, BrokenFactoryQueryIsCaughtAtTheEntryPoint) {
  HostFaults faults;
  faults.factoryQueryGivesNull = true;
  auto broken = MakeHostRef<HostObject>(faults);
  // A null factory query fails both registration and startup, yet shutdown still returns 0.
  EXPECT_EQ(module.RegisterPlugin(*broken).result, kACF_ErrUnexpected);
  EXPECT_EQ(module.Startup(broken.Get()), kACF_ErrUnexpected);
  EXPECT_EQ(module.Shutdown(broken.Get()), 0);
}

TEST_F(ModuleRegistrationTest, WithoutHostObjectNothingIsDescribed) {
  IACFUnknown* definition = nullptr;
  StdoutCapture capture;
  EXPECT_EQ(module.RegisterPlugin(nullptr, &definition), kAAX_ErrorNullObject);
  // Nothing is printed, and the out pointer is left null.
  EXPECT_EQ(capture.Text(), "");
  EXPECT_EQ(definition, nullptr);
}

TEST_F(ModuleRegistrationTest, SimpleEntryPoints) {
  std::uint64_t version = 0;
  EXPECT_EQ(module.GetSDKVersion(&version), 0);
  EXPECT_EQ(version, 0x00000201007756BFull);

  // The out pointer is preset to a non-null value so that clearing it is visible.
  void* factory = this;
  EXPECT_EQ(module.GetClassFactory(host.Get(), AAXCompID_AAXCollection, IID_IACFComponentFactory, &factory),
            kAAX_ErrorUnimplemented);
  EXPECT_EQ(factory, nullptr);

  IACFUnknown* component = reinterpret_cast<IACFUnknown*>(this);
  EXPECT_EQ(module.RegisterComponent(host.Get(), 0, &component), 0);
  EXPECT_EQ(component, nullptr);
}

TEST_F(ModuleRegistrationTest, CanUnloadNowCountsLivingObjects) {
  // The count follows living instances: 0, then 1, then 2, and back to 0 when both leave scope.
  EXPECT_EQ(module.CanUnloadNow(host.Get()), 0);
  {
    auto first = NewInstance(true);
    EXPECT_EQ(module.CanUnloadNow(host.Get()), 1);
    auto second = NewInstance(false);
    EXPECT_EQ(module.CanUnloadNow(host.Get()), 2);
  }
  EXPECT_EQ(module.CanUnloadNow(host.Get()), 0);
}

TEST_F(ModuleRegistrationTest, StartupMakesHostServicesOnceAndShutdownDropsThem) {
  EXPECT_EQ(module.Startup(host.Get()), 0);
  EXPECT_EQ(module.Startup(host.Get()), 0);
  // A second Startup without a Shutdown makes no new service.
  EXPECT_EQ(host->Services().size(), 1u);
  EXPECT_EQ(module.Shutdown(host.Get()), 0);
  EXPECT_EQ(module.Shutdown(host.Get()), 0);
  EXPECT_EQ(module.Startup(nullptr), 0);
  EXPECT_EQ(host->Services().size(), 1u);
  EXPECT_EQ(module.Startup(host.Get()), 0);
  // The host's list keeps each service made, so a Startup after Shutdown adds a second one.
  EXPECT_EQ(host->Services().size(), 2u);
  EXPECT_EQ(module.Shutdown(host.Get()), 0);
}

}  // namespace
