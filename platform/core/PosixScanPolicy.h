#pragma once

#include "ScanPolicy.h"

// The scan policy of a Linux machine: sched_getaffinity for the cores, the block device's
// queue/rotational flag under /sys/dev/block for the disk, getrlimit for descriptors, and
// each thread's state in /proc/self/task/<id>/stat ("D" or "S": asleep in the kernel).
class PosixScanPolicy : public ScanPolicy {
 public:
  // The most workers a parallel scan grows to, whatever the number of cores: a worker that
  // waits for a slow server or disk costs no processor time.
  static constexpr int kMaxThreads = 64;

  int Threads(const QString& rootKey) override;
  int MaxThreads(const QString& rootKey, int threads) override;
  int DescriptorLimit() override;
  std::thread StartThread(std::function<void()> work) override;
  int CurrentThreadId() override;
  int ThreadsWaitingOnStorage(const std::vector<int>& threads) override;

  // The state letter of a thread of this process ("R" running or runnable, "S" asleep,
  // "D" asleep for the disk, ...), or 0 once it has ended.
  static char ThreadState(int thread);

  // A process-wide instance.
  static PosixScanPolicy& Shared();
};
