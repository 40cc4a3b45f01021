#pragma once

// Number of global operator new calls so far in a binary linked with CountingAllocator.cpp.
long AllocationCount();
