#include "ScanRun.h"

namespace {
std::atomic<int> strayThreads{0};
std::atomic<int> strayDescriptors{0};
}  // namespace

ScanRun::ScanRun(DirectoryLister& lister, ListingDetail detail, int maxHeld, int workers)
    : context(lister, detail, stop), pool(context, maxHeld, workers), ids(static_cast<std::size_t>(workers)) {}

ScanRun::~ScanRun() {
  if ((state_.load(std::memory_order_relaxed) & 1) != 0) {
    strayDescriptors.fetch_sub(descriptors_, std::memory_order_relaxed);
  }
}

void ScanRun::Enter() { state_.fetch_add(2, std::memory_order_relaxed); }

void ScanRun::Leave() {
  if ((state_.fetch_sub(2, std::memory_order_acq_rel) & 1) != 0) {
    strayThreads.fetch_sub(1, std::memory_order_relaxed);
  }
}

void ScanRun::LeaveBehind() {
  stop.store(true, std::memory_order_relaxed);
  pool.LetIdleLeave();
  const int live = state_.fetch_or(1, std::memory_order_acq_rel) / 2;
  descriptors_ = live + pool.Held();
  strayThreads.fetch_add(live, std::memory_order_relaxed);
  strayDescriptors.fetch_add(descriptors_, std::memory_order_relaxed);
}

int ScanRun::StrayThreads() { return strayThreads.load(std::memory_order_relaxed); }

int ScanRun::StrayDescriptors() { return strayDescriptors.load(std::memory_order_relaxed); }
