/*
 * Maps a host name to a code. Up to 255 characters are lower-cased into a zero-filled buffer, and
 * each known substring is tested in table order. For example, "REAPER Pro" becomes "reaper pro"
 * and returns 1, while a null or unmatched name returns 0.
 */
#include "core/HostCodes.h"

#include <cstring>

namespace {

struct HostSubstring {
  const char* text;
  int code;
};

// Tested in this order: the first match wins ("live" matches inside longer words).
constexpr HostSubstring kHostSubstrings[] = {
    {"cubase", 3},     {"reaper", 1},    {"nuendo", 4},      {"cakewalk", 5},
    {"samplitude", 8}, {"fruity", 7},    {"live", 9},        {"melodyne", 12},
    {"vstmanlib", 13}, {"aulab", 14},    {"garageband", 22}, {"forte", 15},
    {"chainer", 16},   {"audition", 17}, {"orion", 18},      {"sawstudio", 20},
    {"logic", 21},     {"digital", 23},  {"audiomulch", 25}, {"presonus", 26},
    {"vst3plugintesthost", 27},          {"protools", 2},    {"ardour", 28},
    {"openmpt", 30},   {"renoise", 29},  {"standalone", 24}, {"wavelab", 31},
};

}  // namespace

int HostCodeFromName(const char* hostName) {
  char lower[256] = {};
  if (hostName) {
    // Only A to Z are lowered, and longer names are cut at 255 characters. The last byte stays
    // zero, so strstr always finds an end.
    for (int i = 0; i < 255 && hostName[i] != '\0'; ++i) {
      const char c = hostName[i];
      lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  for (const HostSubstring& entry : kHostSubstrings) {
    if (std::strstr(lower, entry.text)) return entry.code;
  }
  return 0;
}
