#pragma once

#include <lv2/urid/urid.h>

// The URIs the adapter compares against, mapped once at instantiation so the
// audio thread compares integers only.
struct LV2Urids {
  LV2_URID atomBlank = 0;
  LV2_URID atomObject = 0;
  LV2_URID atomFloat = 0;
  LV2_URID atomDouble = 0;
  LV2_URID atomInt = 0;
  LV2_URID atomLong = 0;
  LV2_URID timePosition = 0;
  LV2_URID timeSpeed = 0;
  LV2_URID timeFrame = 0;
  LV2_URID timeBpm = 0;
  LV2_URID timeBar = 0;
  LV2_URID timeBarBeat = 0;
  LV2_URID timeBeatsPerBar = 0;
  LV2_URID timeBeatUnit = 0;
  LV2_URID maxBlockLength = 0;
  LV2_URID nominalBlockLength = 0;
  LV2_URID stateKey = 0;
  LV2_URID chunkType = 0;
  LV2_URID logWarning = 0;
  LV2_URID logTrace = 0;

  // Instantiation thread.
  static LV2Urids Map(const LV2_URID_Map& map);
};
