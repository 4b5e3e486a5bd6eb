#pragma once

#include <cstddef>
#include <functional>

#include "ScanPolicy.h"

// Runs `work(slice, begin, end)` over `count` items cut into `threads` slices of about equal size,
// each slice on a thread of its own (the first on the calling thread). A slice whose thread
// cannot be started runs on the calling thread. Returns once every slice is done; a failure
// in a slice is raised here then. The slices must not write anything another slice reads.
void ParallelSlices(std::size_t count, int threads, const std::function<void(std::size_t, std::size_t, std::size_t)>& work);

// Below this many items (names to sort, rows to write) one thread is quicker than starting
// others.
constexpr std::size_t kParallelFrom = 8192;

// How many threads pay for `count` items: one below `from`, else one per core, at most
// `most`.
int ParallelThreads(std::size_t count, std::size_t from = kParallelFrom, int most = ScanPolicy::kMaxHelperThreads);
