/*
 * Shares computed voicing designs between callers through a fixed array of slots, each moving once
 * from empty to filling to ready; For looks for a ready slot of the rate, then claims an empty
 * slot and computes into it, and with every slot claimed computes into the caller's spare.
 */
#include "plugin/tape/VoicingDesignCache.h"

#include <array>
#include <atomic>

namespace {

enum SlotState : int { kEmpty, kFilling, kReady };

struct Slot {
  std::atomic<int> state{kEmpty};
  VoicingDesigns designs;
};

std::array<Slot, VoicingDesignCache::kSlots>& Slots() {
  static std::array<Slot, VoicingDesignCache::kSlots> slots;
  return slots;
}

// A slot's designs are read only once it is ready, and written only by the one caller that took it.
const VoicingDesigns* Find(int rate) {
  for (Slot& slot : Slots()) {
    if (slot.state.load(std::memory_order_acquire) == kReady && slot.designs.rate == rate) return &slot.designs;
  }
  return nullptr;
}

const VoicingDesigns* Fill(int rate) {
  for (Slot& slot : Slots()) {
    int expected = kEmpty;
    // Only one caller can swap a slot from empty to filling, so no two callers ever compute into
    // the same slot.
    if (slot.state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
      slot.designs.Compute(rate);
      // This release store pairs with Find's acquire load, so a reader that sees ready also sees
      // the computed designs.
      slot.state.store(kReady, std::memory_order_release);
      return &slot.designs;
    }
  }
  return nullptr;
}

}  // namespace

const VoicingDesigns& VoicingDesignCache::For(int rate, VoicingDesigns& spare) {
  if (const VoicingDesigns* cached = Find(rate)) return *cached;
  if (const VoicingDesigns* filled = Fill(rate)) return *filled;
  spare.Compute(rate);
  return spare;
}

void VoicingDesignCache::Prefetch(int rate) {
  if (!Find(rate)) Fill(rate);
}
