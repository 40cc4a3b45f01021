#pragma once

// The display values Spoolex's LV2 plug-in reports on its meter ports, in port
// order (the order block processing hands them to the editor's meters).
struct LV2MeterPort {
  const char* symbol;
  const char* name;
};

inline constexpr LV2MeterPort kSpoolexLV2Meters[] = {
    {"vu_left", "VU left"}, {"vu_right", "VU right"}, {"clip_left", "Clip left"}, {"clip_right", "Clip right"}};
