#pragma once

#include "ScanPolicy.h"

// The scan policy of a Linux machine: sched_getaffinity for the cores, the block device's
// queue/rotational flag under /sys/dev/block for the disk, getrlimit for descriptors.
class PosixScanPolicy : public ScanPolicy {
 public:
  int Threads(const QString& rootKey) override;
  int DescriptorLimit() override;
  std::thread StartThread(std::function<void()> work) override;

  // A process-wide instance.
  static PosixScanPolicy& Shared();
};
