#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <vector>

#include "FolderStep.h"
#include "ScanContext.h"

struct ScanNode;

// The worker pool of the parallel scan: a shared stack of folders still to read, taken
// by the workers, each folder completing when the last of its subfolders has. Workers run
// Work; the calling thread waits with WaitDone.
class ScanPool {
 public:
  // At most `maxHeld` folders are kept open for opening their subfolders; `workers` is the
  // most workers there will be.
  ScanPool(ScanContext& context, int maxHeld, int workers);
  ~ScanPool();
  ScanPool(const ScanPool&) = delete;
  ScanPool& operator=(const ScanPool&) = delete;

  // Puts the folder with key `rootKey` up as the first work.
  void Start(const QString& rootKey);

  // True once the walk is over; otherwise false after `interval`.
  bool WaitDone(std::chrono::milliseconds interval) { return finished_.try_acquire_for(interval); }

  // Workers waiting for work just now (a hint: read without the lock).
  int Idle() const { return static_cast<int>(idleHint_.load(std::memory_order_relaxed)); }
  // True while worker `slot` is inside a file-system call (opening or reading a folder): a
  // worker that sleeps there waits for the storage, not for work or a lock.
  bool InCall(int slot) const { return inCall_[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed); }

  // Ends the walk: the root completed, or a worker failed outside a folder's step.
  void MarkDone();

  // Each worker walks its own part depth first and hands subfolders to the shared stack
  // only while some worker is idle: fewer lock round trips, and the kernel's caches stay
  // warm for the subtree a worker is in. `tick` runs between folders when the calling
  // thread walks alone. `slot` (below `workers`) tells the worker's InCall mark.
  void Work(const std::function<void()>* tick, int slot);

 private:
  void Push(const std::vector<ScanNode*>& nodes);
  void WorkLoop(const std::function<void()>* tick, std::atomic<bool>& inCall);

  // One folder's step. Once the scan stops, the folders still waiting are finished unread.
  void Read(ScanNode& node, FolderStep& step, std::vector<ScanNode*>& children, std::atomic<bool>& inCall);

  int Open(ScanNode& node, FolderStep& step);

  // Drops one pending count of `node`; the last one completes it and then its parent's.
  void Finish(ScanNode* node);

  ScanContext& context_;
  std::unique_ptr<ScanNode> root_;
  std::atomic<int> holdCap_;
  std::atomic<int> held_{0};
  std::mutex mutex_;
  std::condition_variable workCv_;
  // A semaphore rather than a timed condition wait, which ThreadSanitizer cannot follow.
  std::binary_semaphore finished_{0};
  std::vector<ScanNode*> stack_;
  bool done_ = false;
  std::size_t idle_ = 0;
  std::atomic<std::size_t> idleHint_{0};  // idle_, readable without the lock
  std::vector<std::atomic<bool>> inCall_;  // per worker slot
};
