#include "ParallelFolderScanner.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <semaphore>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "FileName.h"
#include "FolderScanner.h"
#include "FolderStep.h"

namespace {

// A 128-bit sum that several threads add to without a lock; read once all adds are done.
struct AtomicTotal {
  std::atomic<std::uint64_t> low{0};
  std::atomic<std::uint64_t> high{0};
  void Add(ByteTotal value) {
    const auto lo = static_cast<std::uint64_t>(value);
    auto hi = static_cast<std::uint64_t>(value >> 64);
    const std::uint64_t before = low.fetch_add(lo, std::memory_order_relaxed);
    if (before + lo < before) {
      ++hi;  // the low half carried
    }
    if (hi != 0) {
      high.fetch_add(hi, std::memory_order_relaxed);
    }
  }
  ByteTotal Load() const {
    return (static_cast<ByteTotal>(high.load(std::memory_order_relaxed)) << 64) | low.load(std::memory_order_relaxed);
  }
};

// An open folder kept for opening its subfolders by name; closed with the last reference,
// or earlier when the scan runs out of descriptors (its subfolders are then opened by path).
struct HeldFolder {
  HeldFolder(DirectoryLister& lister, int handle, std::atomic<int>& held) : lister(lister), handle(handle), held(held) {}
  ~HeldFolder() { Release(); }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  // Closes the descriptor; call with `mutex` held exclusively, or where no other thread can
  // use it.
  bool Release() {
    if (handle == DirectoryLister::kNoFolder) {
      return false;
    }
    lister.Close(handle);
    handle = DirectoryLister::kNoFolder;
    held.fetch_sub(1, std::memory_order_relaxed);
    return true;
  }
  DirectoryLister& lister;
  std::shared_mutex mutex;  // shared while subfolders are opened from it
  int handle;
  std::atomic<int>& held;
};

struct Node {
  Node* parent = nullptr;
  QByteArray name;  // within the parent; the whole key for the root
  std::uint32_t id = 0;
  std::shared_ptr<HeldFolder> parentFolder;
  FolderIdentity identity;
  bool entered = false;
  bool hasSubFolders = false;
  std::atomic<bool> incomplete{false};
  std::atomic<int> pending{1};  // itself, plus one per unfinished subfolder
  AtomicTotal total;
};

QByteArray PathOf(const Node& node) {
  std::vector<const Node*> chain;
  for (const Node* at = &node; at != nullptr; at = at->parent) {
    chain.push_back(at);
  }
  QByteArray path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += (*it)->name;
    if (it != chain.rbegin()) {
      path += '/';
    }
  }
  return path;
}

}  // namespace

class ParallelFolderScanner::Pool {
 public:
  Pool(ScanContext& context, int maxHeld) : context_(context), holdCap_(maxHeld) {}

  void Push(const std::vector<Node*>& nodes) {
    std::size_t wake = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stack_.insert(stack_.end(), nodes.rbegin(), nodes.rend());
      wake = std::min(nodes.size(), idle_);
    }
    // Wake only as many idle workers as there is new work for.
    for (std::size_t i = 0; i < wake; ++i) {
      workCv_.notify_one();
    }
  }

  // True once the walk is over; otherwise false after `interval`.
  bool WaitDone(std::chrono::milliseconds interval) { return finished_.try_acquire_for(interval); }

  // Ends the walk: the root completed, or a worker failed outside a folder's step.
  void MarkDone() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (done_) {
        return;
      }
      done_ = true;
    }
    workCv_.notify_all();
    finished_.release();
  }

  // Each worker walks its own part depth first and hands subfolders to the shared stack
  // only while some worker is idle: fewer lock round trips, and the kernel's caches stay
  // warm for the subtree a worker is in. `tick` runs between folders when the calling
  // thread walks alone.
  void Work(const std::function<void()>* tick) {
    try {
      WorkLoop(tick);
    } catch (...) {
      context_.Fail(std::current_exception());
      MarkDone();
    }
  }

 private:
  void WorkLoop(const std::function<void()>* tick) {
    FolderStep step(context_);
    std::vector<Node*> children;
    std::vector<Node*> local;
    for (;;) {
      Node* node = nullptr;
      if (!local.empty()) {
        node = local.back();
        local.pop_back();
      } else {
        std::unique_lock<std::mutex> lock(mutex_);
        ++idle_;
        idleHint_.store(idle_, std::memory_order_relaxed);
        workCv_.wait(lock, [this] { return done_ || !stack_.empty(); });
        --idle_;
        idleHint_.store(idle_, std::memory_order_relaxed);
        if (done_) {
          step.FlushHardLinks();
          return;
        }
        node = stack_.back();
        stack_.pop_back();
      }
      try {
        Read(*node, step, children);
      } catch (...) {
        context_.Fail(std::current_exception());
      }
      local.insert(local.end(), children.rbegin(), children.rend());
      if (local.size() > 1 && idleHint_.load(std::memory_order_relaxed) > 0) {
        // Share the shallowest waiting folders: they carry the largest parts of the tree. The
        // worker keeps the deepest, so that a chain stays on one thread instead of being
        // handed from thread to thread at every level.
        const std::size_t share = local.size() / 2;
        Push(std::vector<Node*>(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(share)));
        local.erase(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(share));
      }
      Finish(node);
      if (tick != nullptr) {
        (*tick)();
      }
    }
  }

  // One folder's step. Once the scan stops, the folders still waiting are finished unread.
  void Read(Node& node, FolderStep& step, std::vector<Node*>& children) {
    children.clear();
    if (context_.Stopping()) {
      return;
    }
    const int handle = Open(node, step);
    const FolderIdentity* parentIdentity = node.parent != nullptr ? &node.parent->identity : nullptr;
    FolderStep::Outcome outcome;
    try {
      outcome = step.Read(handle, node.id, parentIdentity, [&node](const FolderIdentity& id) {
        for (const Node* up = node.parent; up != nullptr; up = up->parent) {
          if (up->identity == id) {
            return true;
          }
        }
        return false;
      });
    } catch (...) {
      if (handle != DirectoryLister::kNoFolder) {
        context_.lister.Close(handle);
      }
      throw;
    }
    node.entered = outcome.entered;
    if (!outcome.complete) {
      node.incomplete.store(true, std::memory_order_relaxed);
    }
    node.total.Add(outcome.files);
    const FolderListing& subfolders = step.Subfolders();
    if (!outcome.entered || subfolders.entries.empty()) {
      if (handle != DirectoryLister::kNoFolder) {
        context_.lister.Close(handle);
      }
      return;
    }
    node.identity = step.Identity();
    node.hasSubFolders = true;
    std::shared_ptr<HeldFolder> folder;
    try {
      for (const FolderEntry& entry : subfolders.entries) {
        auto* child = new Node;
        children.push_back(child);
        child->parent = &node;
        child->name = QByteArray(subfolders.Name(entry), static_cast<qsizetype>(entry.nameLength));
        child->id = context_.NewId();
      }
      if (held_.fetch_add(1, std::memory_order_relaxed) < holdCap_.load(std::memory_order_relaxed)) {
        folder = std::make_shared<HeldFolder>(context_.lister, handle, held_);
      } else {
        held_.fetch_sub(1, std::memory_order_relaxed);
      }
    } catch (...) {
      for (Node* child : children) {
        delete child;
      }
      children.clear();
      if (!folder) {
        context_.lister.Close(handle);
      }
      throw;
    }
    if (!folder) {
      context_.lister.Close(handle);
    }
    for (Node* child : children) {
      child->parentFolder = folder;
    }
    node.pending.fetch_add(static_cast<int>(children.size()), std::memory_order_relaxed);
  }

  int Open(Node& node, FolderStep& step) {
    // Out of descriptors, no folder is held any more until the walk ends.
    const FolderStep::GiveBack giveBack = [this] {
      holdCap_.store(0, std::memory_order_relaxed);
      return false;
    };
    std::shared_ptr<HeldFolder> parent = std::move(node.parentFolder);
    if (parent) {
      {
        std::shared_lock<std::shared_mutex> lock(parent->mutex);
        if (parent->handle != DirectoryLister::kNoFolder) {
          errno = 0;
          const int handle = context_.lister.Open(parent->handle, node.name.constData());
          if (handle != DirectoryLister::kNoFolder || (errno != EMFILE && errno != ENFILE)) {
            return handle;
          }
        }
      }
      // Gives the parent's descriptor back and opens by path with it.
      giveBack();
      std::unique_lock<std::shared_mutex> lock(parent->mutex);
      parent->Release();
    }
    return step.Open(DirectoryLister::kNoFolder, PathOf(node).constData(), giveBack);
  }

  // Drops one pending count of `node`; the last one completes it and then its parent's.
  void Finish(Node* node) {
    while (node != nullptr && node->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const ByteTotal total = node->total.Load();
      const bool incomplete = node->incomplete.load(std::memory_order_relaxed);
      Node* parent = node->parent;
      const auto flags = static_cast<std::uint8_t>((node->hasSubFolders ? FolderInfo::kHasSubFolders : 0) |
                                                   (incomplete ? FolderInfo::kIncomplete : 0) |
                                                   (node->entered ? 0 : FolderInfo::kNotEntered));
      try {
        context_.Complete(ScanRecord{node->id, parent != nullptr ? parent->id : FolderInfo::kNoParent,
                                     std::move(node->name), total, flags});
      } catch (...) {
        context_.Fail(std::current_exception());
      }
      if (parent == nullptr) {
        MarkDone();
      } else {
        parent->total.Add(total);
        if (incomplete) {
          parent->incomplete.store(true, std::memory_order_relaxed);
        }
        delete node;
      }
      node = parent;
    }
  }

  ScanContext& context_;
  std::atomic<int> holdCap_;
  std::atomic<int> held_{0};
  std::mutex mutex_;
  std::condition_variable workCv_;
  // A semaphore rather than a timed condition wait, which ThreadSanitizer cannot follow.
  std::binary_semaphore finished_{0};
  std::vector<Node*> stack_;
  bool done_ = false;
  std::size_t idle_ = 0;
  std::atomic<std::size_t> idleHint_{0};  // idle_, readable without the lock
};

ParallelFolderScanner::ParallelFolderScanner(DirectoryLister& lister, ScanPolicy& policy, int threads)
    : lister_(lister), policy_(policy), threads_(std::max(0, threads)) {}

void ParallelFolderScanner::SetProgress(Progress progress, std::chrono::milliseconds interval) {
  progress_ = std::move(progress);
  interval_ = interval;
}

int ParallelFolderScanner::DescriptorBudget(int limit) { return std::clamp(limit / 4, 4, 1024); }

namespace {

// Joins the walking threads however the calling thread leaves, stopping them first when it
// leaves by an exception.
class Joiner {
 public:
  explicit Joiner(std::atomic<bool>& stop) : stop_(stop) {}
  ~Joiner() {
    if (std::uncaught_exceptions() > 0) {
      stop_.store(true, std::memory_order_relaxed);
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
  }
  Joiner(const Joiner&) = delete;
  Joiner& operator=(const Joiner&) = delete;
  std::vector<std::thread> threads;

 private:
  std::atomic<bool>& stop_;
};

}  // namespace

void ParallelFolderScanner::Drive(ScanContext& context, FolderInfo& records,
                                  const std::function<bool(std::chrono::milliseconds)>& wait,
                                  std::chrono::milliseconds drainInterval) {
  // The calling thread stores the records as they complete, so that little is left when the
  // walk ends, and shows progress; the workers do the scan.
  auto nextProgress = std::chrono::steady_clock::now() + interval_;
  while (!wait(drainInterval)) {
    context.Drain(records);
    if (progress_ && std::chrono::steady_clock::now() >= nextProgress) {
      progress_(context.counters);
      nextProgress = std::chrono::steady_clock::now() + interval_;
    }
  }
}

ScanOutcome ParallelFolderScanner::Scan(const QString& rootKey, FolderInfo& records) {
  const int budget = DescriptorBudget(policy_.DescriptorLimit());
  const int wanted = threads_ > 0 ? threads_ : policy_.Threads(rootKey);
  // Every worker keeps one folder open while it reads; half the budget is left for holding.
  const int threads = std::clamp(wanted, 1, std::max(1, budget / 2));
  std::atomic<bool> ownStop{false};
  std::atomic<bool>& stop = stop_ != nullptr ? *stop_ : ownStop;
  auto nextProgress = std::chrono::steady_clock::now() + interval_;
  std::function<void()> tick;  // for a walk on the calling thread
  ScanContext* active = nullptr;
  tick = [&] {
    if (std::chrono::steady_clock::now() >= nextProgress) {
      active->Drain(records);
      if (progress_) {
        progress_(active->counters);
      }
      nextProgress = std::chrono::steady_clock::now() + interval_;
    }
  };

  if (threads == 1) {
    // One thread means a rotating disk (or a caller's choice): look entries up in inode order.
    ScanContext context(lister_, ListingDetail::SizesInInodeOrder, stop);
    active = &context;
    FolderScanner scanner(lister_, budget, ListingDetail::SizesInInodeOrder);
    std::binary_semaphore done{0};
    {
      Joiner joiner(stop);
      try {
        joiner.threads.push_back(policy_.StartThread([&] {
          try {
            scanner.Walk(rootKey, context);
          } catch (...) {
            context.Fail(std::current_exception());
          }
          done.release();
        }));
      } catch (const std::system_error&) {
        scanner.Walk(rootKey, context, tick);
        done.release();
      }
      // A single walking thread is often alone on its core: waking the caller often would
      // only take turns with it.
      Drive(context, records, [&](std::chrono::milliseconds ms) { return done.try_acquire_for(ms); }, interval_);
    }
    return context.Finish(records);
  }

  ScanContext context(lister_, ListingDetail::Sizes, stop);
  active = &context;
  Pool pool(context, std::min(maxHeldCap_, budget - threads));
  auto root = std::make_unique<Node>();
  root->name = FileName::ToBytes(rootKey);
  root->id = context.NewId();
  pool.Push({root.get()});
  {
    Joiner joiner(stop);
    for (int i = 0; i < threads; ++i) {
      try {
        joiner.threads.push_back(policy_.StartThread([&pool] { pool.Work(nullptr); }));
      } catch (const std::system_error&) {
        break;  // the workers that started share the walk
      }
    }
    if (joiner.threads.empty()) {
      pool.Work(&tick);
    }
    Drive(context, records, [&](std::chrono::milliseconds ms) { return pool.WaitDone(ms); },
          std::min(interval_, std::chrono::milliseconds(10)));
  }
  return context.Finish(records);
}
