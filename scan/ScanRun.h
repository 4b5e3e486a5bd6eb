#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "DirectoryLister.h"
#include "ScanContext.h"
#include "ScanPool.h"

// What the walking threads of one scan share: the stop flag they read, the context, the
// pool and their thread ids. The workers and the calling thread own it together, so that a
// scan that was stopped can return while a worker is still stuck inside the kernel (on a
// hung network share or FUSE server): the calling thread leaves the run behind, and the run
// is freed when its last worker comes back. Until then its threads and the descriptors it
// may hold count against every later scan's budgets.
//
// The lister and the policy a run was started with must outlive it (the process-wide ones
// do).
class ScanRun {
 public:
  ScanRun(DirectoryLister& lister, ListingDetail detail, int maxHeld, int workers);
  ~ScanRun();
  ScanRun(const ScanRun&) = delete;
  ScanRun& operator=(const ScanRun&) = delete;

  std::atomic<bool> stop{false};  // the caller's stop, passed on by the calling thread
  ScanContext context;
  ScanPool pool;
  std::vector<std::atomic<int>> ids;  // each worker's thread id, 0 until it runs

  // On a worker's thread as it starts and as it ends.
  void Enter();
  void Leave();
  // The calling thread goes without waiting for the workers still walking.
  void LeaveBehind();

  // Threads of runs left behind that have not ended yet, and the descriptors those runs
  // may hold (one per such thread, plus the folders they keep open).
  static int StrayThreads();
  static int StrayDescriptors();

 private:
  // Twice the live workers, plus 1 once left behind: one word, so that a worker that ends
  // while the run is left behind is counted exactly once either way.
  std::atomic<int> state_{0};
  std::atomic<int> descriptors_{0};  // counted as stray while left behind
};
