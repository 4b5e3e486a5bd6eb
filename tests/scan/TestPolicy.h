#pragma once

#include <atomic>
#include <system_error>

#include "PosixScanPolicy.h"

// The Linux policy with a fixed thread count that does not grow unless `bound` says so,
// optionally no thread that can start (as under a process limit or a small address-space
// limit), and optionally workers that always (or never) seem to wait for the disk.
class TestPolicy : public PosixScanPolicy {
 public:
  enum class Disk { Real, NeverWaits, AlwaysWaits };

  explicit TestPolicy(int threads, int bound = 0, Disk disk = Disk::Real)
      : bound(bound > 0 ? bound : threads), disk(disk), threads_(threads) {}
  bool threadsFail = false;
  // Threads that start before StartThread begins to fail; -1: no such limit.
  int threadsBeforeFailing = -1;
  int bound;
  Disk disk;
  int descriptorLimit = 0;  // 0: the process's own
  std::atomic<int> started{0};
  std::atomic<int> samples{0};

  int Threads(const QString&) override { return threads_; }
  int MaxThreads(const QString&, int) override { return bound; }
  int DescriptorLimit() override { return descriptorLimit > 0 ? descriptorLimit : PosixScanPolicy::DescriptorLimit(); }
  ScanThread StartThread(std::function<void()> work) override {
    if (threadsFail || started.load() == threadsBeforeFailing) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    ++started;
    return PosixScanPolicy::StartThread(std::move(work));
  }
  int ThreadsWaitingOnStorage(const std::vector<int>& threads) override {
    ++samples;
    switch (disk) {
      case Disk::NeverWaits:
        return 0;
      case Disk::AlwaysWaits:
        return static_cast<int>(threads.size());
      case Disk::Real:
        break;
    }
    return PosixScanPolicy::ThreadsWaitingOnStorage(threads);
  }

 private:
  int threads_;
};

#include "ParallelFolderScanner.h"

// The walk on the calling thread alone, as the reference for the threaded ones.
inline ScanOutcome ScanOnCallingThread(DirectoryLister& lister, const QString& rootKey, FolderInfo& records) {
  PosixScanPolicy policy;
  return ParallelFolderScanner(lister, policy, -1).Scan(rootKey, records);
}
