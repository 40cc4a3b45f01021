/*
 * Checks the mapping from host name text to a host code, and that the base records a host code and
 * version only once SetHost is called.
 */
#include "core/HostCodes.h"

#include <gtest/gtest.h>

#include "tests/core/RecordingPlug.h"

TEST(HostCodes, NamesGiveTheFirstMatchingCode) {
  struct Case { const char* name; int code; };
  // The cases show matching by substring without regard to case ("Deliverance" holds "live"). The
  // first match in checking order wins ("reaper cubase" gives 3), and a name nothing matches, such
  // as "Pro Tools" with its space, gives 0.
  const Case cases[] = {
      {"ProTools", 2},         {"Pro Tools", 0},         {"REAPER64", 1},
      {"Cubase Pro", 3},       {"Ableton Live", 9},      {"reaper cubase", 3},
      {"", 0},                 {"Deliverance", 9},          {"WaveLab", 31},
      {"VST3PluginTestHost", 27}, {"Standalone", 24},    {"Digital Performer", 23},
  };
  for (const Case& c : cases) EXPECT_EQ(HostCodeFromName(c.name), c.code) << '"' << c.name << '"';
  EXPECT_EQ(HostCodeFromName(nullptr), 0);
}

TEST(HostCodes, BaseRecordsHostOnlyOnceSet) {
  RecordingPlug plug;
  EXPECT_EQ(plug.HostId(), -1);
  EXPECT_EQ(plug.HostVersion(), 0);
  plug.SetHost("ProTools", 0x00010103);
  // 2 is what HostCodeFromName gives for "ProTools".
  EXPECT_EQ(plug.HostId(), 2);
  EXPECT_EQ(plug.HostVersion(), 0x00010103);
}
