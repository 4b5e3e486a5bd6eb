#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "FolderStep.h"
#include "FreshMutex.h"
#include "ScanContext.h"

struct ScanNode;
struct ScanBatch;
struct HeldFolder;

// The walk of a whole chosen folder: a shared stack of folders still to read, taken by the
// workers (any number, the calling thread alone included), each folder completing when the
// last of its subfolders has. Workers run Work; the calling thread waits with WaitDone.
//
// Every folder below the root is opened relative to its nearest ancestor still held open,
// never through a symbolic link; only the root is opened by its key. Out of descriptors, the
// walk gives back the shallowest descriptors it holds and tries again; a folder it still
// cannot open is marked unread ("Too many open files"), never left out. A folder on which
// another file system is mounted (from the mount table, read once when the root is open)
// is not opened at all.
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

  // True once the walk is over or every worker has left it (see Abandoned); otherwise false
  // after `interval`, or earlier when the workers completed enough folders that their
  // records should be stored (kStoreEvery): they wait in memory until then.
  bool WaitDone(std::chrono::milliseconds interval) {
    wake_.try_acquire_for(interval);
    return over_.load(std::memory_order_acquire);
  }
  // True when the last worker left for want of memory with folders still to read: the
  // calling thread then goes on with Work. Clears the mark.
  bool TakeAbandoned();

  // Workers waiting for work just now (a hint: read without the lock).
  int Idle() const { return static_cast<int>(idleHint_.load(std::memory_order_relaxed)); }
  // True while the worker in `slot` is inside a file-system call (opening or listing a
  // folder): a worker asleep there waits for the storage, not for work or a lock.
  bool InCall(int slot) const { return inCall_[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed); }
  // While workers are idle, hands them the folders waiting behind each of the first
  // `workers` workers that is inside a file-system call: a worker stuck on a slow or hung
  // folder must not keep the rest of its part of the tree from the others.
  void Rebalance(int workers);
  // Workers that find no work leave instead of waiting for more (the calling thread has
  // gone: nothing more will be shared out).
  void LetIdleLeave();
  // Folders kept open for their subfolders just now.
  int Held() const { return held_.load(std::memory_order_relaxed); }

  // Each worker walks its own part depth first and hands subfolders to the shared stack
  // only while some worker is idle: fewer lock round trips, and the kernel's caches stay
  // warm for the subtree a worker is in. `tick` runs between folders when the calling
  // thread walks. A worker that cannot allocate hands its folders back and leaves, unless
  // it is `last` (the calling thread after the others left): its failure ends the scan.
  // `slot` (below `workers`) is the worker's InCall mark.
  void Work(const std::function<void()>* tick, bool last = false, int slot = 0);
  // A worker thread is about to start, or did not start after all: the pool knows how many
  // may still take work, and hands the walk to the calling thread when the last one leaves.
  void WorkerStarting() { workers_.fetch_add(1, std::memory_order_relaxed); }
  void WorkerNotStarted() { workers_.fetch_sub(1, std::memory_order_relaxed); }
  // True once a worker ran out of memory: no more should be started.
  bool MemoryShort() const { return memoryShort_.load(std::memory_order_relaxed); }

 private:
  struct MountNode {
    std::map<QByteArray, std::unique_ptr<MountNode>> children;
    int foreign = -1;  // index in ScanContext::foreign when another file system is mounted here
  };

  // Folders still to read: `count` subfolders of a listed folder from its `first` on, whose
  // nodes are made as they are taken (the first one first); or a node already made (the
  // root, a folder handed back), with `batch` null and `count` 1.
  struct Waiting {
    ScanBatch* batch = nullptr;
    ScanNode* node = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 1;
  };
  // How many folders `work` holds.
  static std::size_t Folders(const std::vector<Waiting>& work);
  // Moves `folders` folders from the bottom of `from` (those it would take last) to `to`.
  static void TakeBottom(std::vector<Waiting>& from, std::size_t folders, std::vector<Waiting>& to);
  // Takes the folder at the top of `from` (not empty).
  static Waiting TakeTop(std::vector<Waiting>& from);
  // The node of one waiting folder: made from its batch, which is freed with its last node.
  ScanNode* MakeNode(const Waiting& work);

  void Push(const std::vector<Waiting>& work);
  // False when the worker left for want of memory, its folders handed back.
  bool WorkLoop(const std::function<void()>* tick, bool last, int slot);
  void MarkDone();

  // One folder's step. Once the scan stops, the folders still waiting are finished unread.
  // Its subfolders come back as a batch, or null when it has none.
  ScanBatch* ListFolder(ScanNode& node, FolderStep& step);
  ScanBatch* MakeBatch(ScanNode& node, FolderStep& step);
  void ReadMountTable(ScanNode& root, int handle);

  // Opens the folder of `node`; kNoFolder with `error` set when it cannot.
  int OpenFolder(ScanNode& node, int& error);
  int TryOpen(ScanNode& node, const std::shared_ptr<HeldFolder>& parent);
  // Out of descriptors: closes the shallowest folder held above `node`; false when none is.
  bool GiveBack(ScanNode& node);

  // Drops one pending count of `node`; the last one completes it and then its parent's.
  void Finish(ScanNode* node);

  ScanContext& context_;
  QByteArray rootKey_;
  QByteArray realRoot_;  // the root's path with no link on it and a final "/", once open ("" when unknown)
  // The root's node: the walk's until it completes, then the context's like every other.
  ScanNode* root_ = nullptr;
  std::atomic<bool> rootDone_{false};
  MountNode mounts_;
  std::atomic<int> holdCap_;
  std::atomic<int> held_{0};
  std::atomic<int> descriptorWaits_{0};
  std::atomic<int> workers_{0};
  std::atomic<bool> memoryShort_{false};
  FreshMutex mutex_;
  std::condition_variable workCv_;
  // Each worker wakes the calling thread after this many completed folders of its own.
  static constexpr int kStoreEvery = 256;
  // A semaphore rather than a timed condition wait, which ThreadSanitizer cannot follow.
  std::counting_semaphore<> wake_{0};
  std::atomic<bool> over_{false};  // the walk ended, or its workers left it
  std::vector<Waiting> stack_;
  bool done_ = false;
  bool leaving_ = false;  // LetIdleLeave
  bool abandoned_ = false;
  std::size_t idle_ = 0;
  std::atomic<std::size_t> idleHint_{0};  // idle_, readable without the lock
  std::vector<std::atomic<bool>> inCall_;  // per worker slot
  // Each worker's own folders still to read, deepest last, under `mutex_` (Rebalance takes
  // them from a worker that is inside a call).
  struct Local {
    std::vector<Waiting> nodes;
  };
  std::vector<Local> locals_;  // per worker slot
  // The folder whose step failed goes back on its worker's stack, so that the pool frees it
  // (and the folders above it) when the failed scan ends.
  void KeepForTheEnd(Local& own, const Waiting& work);
};
