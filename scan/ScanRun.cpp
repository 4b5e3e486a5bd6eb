#include "ScanRun.h"

namespace {
std::atomic<int> strayThreads{0};
std::atomic<int> strayDescriptors{0};
}  // namespace

ScanRun::ScanRun(DirectoryLister& lister, ListingDetail detail, int maxHeld, int workers)
    : context(lister, detail, stop, workers), pool(context, maxHeld, workers), ids(static_cast<std::size_t>(workers)) {}

ScanRun::~ScanRun() = default;

void ScanRun::Enter() { state_.fetch_add(2, std::memory_order_relaxed); }

void ScanRun::Leave() {
  const int before = state_.fetch_sub(2, std::memory_order_acq_rel);
  if ((before & 1) != 0) {
    strayThreads.fetch_sub(1, std::memory_order_relaxed);
    if (before == 3) {  // the last worker of a run left behind: its descriptors are back
      strayDescriptors.fetch_sub(descriptors_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
  }
}

void ScanRun::LeaveBehind() {
  stop.store(true, std::memory_order_relaxed);
  pool.LetIdleLeave();
  // Counted before the mark goes up, so that a worker that ends at once gives back no more
  // than was counted.
  const int live = state_.load(std::memory_order_relaxed) / 2;
  descriptors_.store(live + pool.Held(), std::memory_order_relaxed);
  strayThreads.fetch_add(live, std::memory_order_relaxed);
  strayDescriptors.fetch_add(descriptors_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  const int before = state_.fetch_or(1, std::memory_order_acq_rel);
  // Workers that ended between the count and the mark took nothing off: take it off here.
  const int ended = live - before / 2;
  strayThreads.fetch_sub(ended, std::memory_order_relaxed);
  if (before / 2 == 0) {
    strayDescriptors.fetch_sub(descriptors_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
}

int ScanRun::StrayThreads() { return strayThreads.load(std::memory_order_relaxed); }

int ScanRun::StrayDescriptors() { return strayDescriptors.load(std::memory_order_relaxed); }
