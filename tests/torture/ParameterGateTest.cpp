// Every bad value, for every parameter, from every source a value can come from: the host's
// automation, the editor (the command line edits through the same door), a restored state and
// another member of the instance's group. A value that is not finite is refused and the old one
// kept; any other is clamped into the range. The output stays finite throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "groups/GroupTable.h"
#include "groups/SharedSegment.h"
#include "host/ChunkRecord.h"
#include "host/HostEditorAccess.h"
#include "tests/integration/ModuleFixture.h"
#include "tests/support/SilencedStdout.h"
#include "tests/torture/TortureSupport.h"

namespace {

using torture::FirstNonFinite;
using torture::ParameterFaults;
using torture::PlugValues;

enum class Source { kHost, kEditor, kState, kGroup };

const char* NameOf(Source source) {
  switch (source) {
    case Source::kHost: return "host";
    case Source::kEditor: return "editor";
    case Source::kState: return "state";
    case Source::kGroup: return "group";
  }
  return "";
}

class ParameterGate : public ModuleFixture {
 protected:
  // The state every case starts from: away from the defaults, and in "Group 1" for the group's cases.
  std::vector<std::uint8_t> StartState(const PluginInstance& instance, bool grouped) {
    std::vector<std::uint8_t> bytes = instance.SaveChunk().Data();
    const double values[kNumParams] = {3.5, 0, 1, -3.5, 0, 1, 2, 1, grouped ? 1.0 : 0.0, 0, -80};
    std::memcpy(bytes.data() + 4, values, sizeof values);
    return bytes;
  }

  static std::vector<std::uint8_t> WithValue(std::vector<std::uint8_t> bytes, int index, double v) {
    std::memcpy(bytes.data() + 4 + 8 * index, &v, sizeof v);
    return bytes;
  }

  // Another member of "Group 1", writing straight into the session's group table.
  void PublishAsAnotherMember(int index, double v) {
    if (!table) {
      observer.reset(SharedSegment::Open("Spoolex", sizeof(GroupTable)));
      ASSERT_NE(observer, nullptr);
      table = static_cast<GroupTable*>(SharedSegment::Data(observer.get()));
    }
    StoreShared(table->values[0][index], v);
    for (MemberEntry& entry : table->members) {
      if (LoadShared(entry.group) == 0) StoreShared(entry.pending, std::uint8_t{1});
    }
    StoreShared(table->groupDirty[0], std::uint8_t{1});
  }

  void Send(PluginInstance& instance, Source source, int index, double v) {
    const std::string id = std::to_string(index + 1);
    switch (source) {
      case Source::kHost:
        instance.Automate(id, v);
        break;
      case Source::kEditor:
        HostEditorAccess(instance).SetParameter(id, v);
        break;
      case Source::kState:
        instance.RestoreChunk(ChunkRecord::WithData(chunkId, WithValue(start, index, v)));
        break;
      case Source::kGroup:
        PublishAsAnotherMember(index, v);
        break;
    }
  }

  AAX_CTypeID chunkId = 0;
  std::vector<std::uint8_t> start;
  SharedSegmentPtr observer;
  GroupTable* table = nullptr;
};

TEST_F(ParameterGate, BadValuesFromEverySourceAreRefusedOrClamped) {
  int tried = 0;
  for (Source source : {Source::kHost, Source::kEditor, Source::kState, Source::kGroup}) {
    auto instance = NewInstance(true);
    chunkId = instance->SaveChunk().Get()->chunkId;
    start = StartState(*instance, source == Source::kGroup);
    const bool normalised = source == Source::kHost || source == Source::kEditor;
    const std::vector<double>& values = normalised ? torture::kEvilNormalized : torture::kEvilReal;
    AudioBuffers input(2, 512);
    AudioBuffers output(2, 512);
    torture::FillTones(input, 0, 48000.0);
    auto render = [&] {
      SilencedStdout quiet;
      instance->Render(input.ConstPointers(), output.Pointers(), 512);
      instance->Render(input.ConstPointers(), output.Pointers(), 512);  // the group is polled first thing
    };
    for (int index = 0; index < kNumParams; ++index) {
      for (double bad : values) {
        SCOPED_TRACE(testing::Message() << NameOf(source) << " sends " << bad << " for \"" << kSpoolexParams[index].name << "\"");
        ASSERT_EQ(instance->RestoreChunk(ChunkRecord::WithData(chunkId, start)), kAAX_Success);
        render();
        const std::vector<double> before = PlugValues(*instance);
        Send(*instance, source, index, bad);
        render();
        ++tried;
        EXPECT_EQ(FirstNonFinite(output, 512), -1);
        EXPECT_EQ(ParameterFaults(*instance), "");
        const double was = before[static_cast<std::size_t>(index)];
        const double now = PlugValues(*instance)[static_cast<std::size_t>(index)];
        const torture::Range range = torture::RangeOf(index);
        const bool linked = std::find(kLinkedParams.begin(), kLinkedParams.end(), index) != kLinkedParams.end();
        double expected = torture::kNaN;  // no particular value: in range is enough
        if (!std::isfinite(bad)) {
          // A state's value that is not finite gives the parameter its default; elsewhere it is refused.
          expected = source == Source::kState ? kSpoolexParams[index].defaultValue : was;
        } else if (source == Source::kGroup && !linked) {
          expected = was;  // the group never carries it
        } else if (normalised) {
          if (bad >= 1.0) expected = range.maximum;
          if (bad <= -1.0) expected = range.minimum;
        } else {
          if (bad > range.maximum) expected = range.maximum;
          if (bad < range.minimum) expected = range.minimum;
        }
        if (!std::isnan(expected)) {
          EXPECT_EQ(now, expected);
        }
      }
    }
  }
  std::fprintf(stderr, "parameter gate: %d bad values tried (4 sources x %d parameters)\n", tried, kNumParams);
}

}  // namespace
