/*
 * Holds the hiss generator's state per thread; NextDraw, ThreadState and SetThreadState all share
 * it.
 */
#include "plugin/tape/HissGenerator.h"

namespace {

thread_local std::uint32_t threadState = 1;

}  // namespace

// Draw advances the thread's state in place.
int HissGenerator::NextDraw() { return Draw(threadState); }

std::uint32_t HissGenerator::ThreadState() { return threadState; }

void HissGenerator::SetThreadState(std::uint32_t state) { threadState = state; }
