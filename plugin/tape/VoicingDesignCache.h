#pragma once

#include "plugin/tape/VoicingDesigns.h"

// The voicing designs of the rates this process runs at, computed once per rate and shared by every
// tape model: the instances of a session all run at one rate, so only the first pays for the fits.
// Lock-free and allocation-free, fit for the audio thread (a reset runs there when the block size
// changes). Slots are filled once and never change afterwards.
class VoicingDesignCache {
 public:
  static constexpr int kSlots = 16;

  // The designs for rate. A rate already in the cache costs a look-up; otherwise the caller computes
  // it into a free slot, or into spare (and gets spare back) when every slot is taken. Two callers
  // meeting on a new rate may each fill a slot with it. Any thread.
  static const VoicingDesigns& For(int rate, VoicingDesigns& spare);
  // Computes rate's designs into a free slot unless they are there already; with every slot taken it
  // does nothing. Any thread.
  static void Prefetch(int rate);
};
