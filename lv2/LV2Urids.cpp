/*
 * Turns every URI the adapter compares against (atom types, time:Position keys, buffer-size
 * options, log levels, state key and chunk type) into the host's integer ids with one pass through
 * the URID map. The caller keeps the returned copy while the plug-in points at it.
 */
#include "lv2/LV2Urids.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/log/log.h>
#include <lv2/time/time.h>

#include "lv2/LV2Uris.h"

LV2Urids LV2Urids::Map(const LV2_URID_Map& map) {
  const auto id = [&map](const char* uri) { return map.map(map.handle, uri); };
  LV2Urids urids;
  urids.atomBlank = id(LV2_ATOM__Blank);
  urids.atomObject = id(LV2_ATOM__Object);
  urids.atomFloat = id(LV2_ATOM__Float);
  urids.atomDouble = id(LV2_ATOM__Double);
  urids.atomInt = id(LV2_ATOM__Int);
  urids.atomLong = id(LV2_ATOM__Long);
  urids.timePosition = id(LV2_TIME__Position);
  urids.timeSpeed = id(LV2_TIME__speed);
  urids.timeFrame = id(LV2_TIME__frame);
  urids.timeBpm = id(LV2_TIME__beatsPerMinute);
  urids.timeBar = id(LV2_TIME__bar);
  urids.timeBarBeat = id(LV2_TIME__barBeat);
  urids.timeBeatsPerBar = id(LV2_TIME__beatsPerBar);
  urids.timeBeatUnit = id(LV2_TIME__beatUnit);
  urids.maxBlockLength = id(LV2_BUF_SIZE__maxBlockLength);
  urids.nominalBlockLength = id(LV2_BUF_SIZE__nominalBlockLength);
  // The state key and chunk type come from the plug-in's own URIs, so RestoreState takes only a
  // chunk stored under both.
  urids.stateKey = id(kSpoolexStateKeyUri);
  urids.chunkType = id(kSpoolexChunkTypeUri);
  urids.logWarning = id(LV2_LOG__Warning);
  urids.logTrace = id(LV2_LOG__Trace);
  return urids;
}
