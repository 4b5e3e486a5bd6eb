#pragma once

#include <cstddef>

#include "ScanPolicy.h"

// The scan policy of a Linux machine: sched_getaffinity for the cores, the block device's
// queue/rotational flag under /sys/dev/block for the disk, getrlimit for descriptors, and
// each thread's state in /proc/self/task/<id>/stat ("D" or "S": asleep in the kernel).
class PosixScanPolicy : public ScanPolicy {
 public:
  // The most workers a parallel scan grows to, whatever the number of cores: a worker that
  // waits for a slow server or disk costs no processor time.
  static constexpr int kMaxThreads = 64;
  // A worker's stack: its deepest call (a listing with its 64 KiB buffer) takes a small part
  // of it; a whole default stack (8 MiB) would only take address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  static constexpr std::size_t kWorkerStack = std::size_t{8} << 20;
#else
  static constexpr std::size_t kWorkerStack = std::size_t{512} << 10;
#endif

  int Threads(const QString& rootKey) override;
  int MaxThreads(const QString& rootKey, int threads) override;
  int DescriptorLimit() override;
  // On a stack of kWorkerStack. Under an address-space limit (ulimit -v, prlimit --as) it
  // first keeps the process's malloc arenas to what a quarter of the space left allows:
  // each arena a new thread makes reserves 64 MiB of it, and one arena per worker would
  // take what the calling thread needs for the records.
  ScanThread StartThread(std::function<void()> work) override;
  int CurrentThreadId() override;
  int ThreadsWaitingOnStorage(const std::vector<int>& threads) override;
  // malloc_trim: the folders a walk had waiting and its listings were allocated by the
  // workers, each in a malloc arena of its own that keeps freed pages resident and that no
  // other thread allocates from; given back, a scan of 100,000 folders leaves its records
  // resident and not some 20 MB more. A few milliseconds when there is much to give back.
  void ReleaseFreeMemory() override;

  // The state letter of a thread of this process ("R" running or runnable, "S" asleep,
  // "D" asleep for the disk, ...), or 0 once it has ended.
  static char ThreadState(int thread);

  // A process-wide instance.
  static PosixScanPolicy& Shared();
};
