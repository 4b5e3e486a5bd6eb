#include "ScanRun.h"

namespace {
std::atomic<int> strayThreads{0};
std::atomic<int> strayDescriptors{0};
}  // namespace

ScanRun::ScanRun(DirectoryLister& lister, ListingDetail detail, int maxHeld, int workers)
    : context(lister, detail, stop), pool(context, maxHeld, workers), ids(static_cast<std::size_t>(workers)) {}

ScanRun::~ScanRun() {
  if (leftBehind_) {
    strayDescriptors.fetch_sub(descriptors_, std::memory_order_relaxed);
  }
}

void ScanRun::Enter() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++live_;
}

void ScanRun::Leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  --live_;
  if (leftBehind_) {
    strayThreads.fetch_sub(1, std::memory_order_relaxed);
  }
}

void ScanRun::LeaveBehind() {
  stop.store(true, std::memory_order_relaxed);
  pool.LetIdleLeave();
  std::lock_guard<std::mutex> lock(mutex_);
  leftBehind_ = true;
  descriptors_ = live_ + pool.Held();
  strayThreads.fetch_add(live_, std::memory_order_relaxed);
  strayDescriptors.fetch_add(descriptors_, std::memory_order_relaxed);
}

int ScanRun::StrayThreads() { return strayThreads.load(std::memory_order_relaxed); }

int ScanRun::StrayDescriptors() { return strayDescriptors.load(std::memory_order_relaxed); }
