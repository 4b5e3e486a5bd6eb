#include "ScanPool.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <shared_mutex>

#include "FileName.h"

// A 128-bit sum that several threads add to without a lock; read once all adds are done.
struct ScanTotal {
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

struct ScanNode {
  ScanNode* parent = nullptr;
  QByteArray name;  // within the parent; the whole key for the root
  std::uint32_t id = 0;
  std::shared_ptr<HeldFolder> parentFolder;
  FolderIdentity identity;
  bool entered = false;
  bool hasSubFolders = false;
  std::atomic<bool> incomplete{false};
  std::atomic<int> pending{1};  // itself, plus one per unfinished subfolder
  ScanTotal total;
};

namespace {

QByteArray PathOf(const ScanNode& node) {
  std::vector<const ScanNode*> chain;
  for (const ScanNode* at = &node; at != nullptr; at = at->parent) {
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

ScanPool::ScanPool(ScanContext& context, int maxHeld, int workers)
    : context_(context), holdCap_(maxHeld), inCall_(static_cast<std::size_t>(std::max(1, workers))) {}

ScanPool::~ScanPool() = default;

void ScanPool::Start(const QString& rootKey) {
  root_ = std::make_unique<ScanNode>();
  root_->name = FileName::ToBytes(rootKey);
  root_->id = context_.NewId();
  Push({root_.get()});
}

void ScanPool::Push(const std::vector<ScanNode*>& nodes) {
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

void ScanPool::MarkDone() {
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

void ScanPool::Work(const std::function<void()>* tick, int slot) {
  try {
    WorkLoop(tick, inCall_[static_cast<std::size_t>(slot)]);
  } catch (...) {
    context_.Fail(std::current_exception());
    MarkDone();
  }
}

void ScanPool::WorkLoop(const std::function<void()>* tick, std::atomic<bool>& inCall) {
  FolderStep step(context_);
  std::vector<ScanNode*> children;
  std::vector<ScanNode*> local;
  for (;;) {
    ScanNode* node = nullptr;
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
      Read(*node, step, children, inCall);
    } catch (...) {
      inCall.store(false, std::memory_order_relaxed);
      context_.Fail(std::current_exception());
    }
    local.insert(local.end(), children.rbegin(), children.rend());
    if (local.size() > 1 && idleHint_.load(std::memory_order_relaxed) > 0) {
      // Share the shallowest waiting folders: they carry the largest parts of the tree. The
      // worker keeps the deepest, so that a chain stays on one thread instead of being
      // handed from thread to thread at every level.
      const std::size_t share = local.size() / 2;
      Push(std::vector<ScanNode*>(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(share)));
      local.erase(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(share));
    }
    Finish(node);
    if (tick != nullptr) {
      (*tick)();
    }
  }
}

void ScanPool::Read(ScanNode& node, FolderStep& step, std::vector<ScanNode*>& children,
                    std::atomic<bool>& inCall) {
  children.clear();
  if (context_.Stopping()) {
    return;
  }
  inCall.store(true, std::memory_order_relaxed);
  const int handle = Open(node, step);
  const FolderIdentity* parentIdentity = node.parent != nullptr ? &node.parent->identity : nullptr;
  FolderStep::Outcome outcome;
  try {
    outcome = step.Read(handle, node.id, parentIdentity, [&node](const FolderIdentity& id) {
      for (const ScanNode* up = node.parent; up != nullptr; up = up->parent) {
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
  inCall.store(false, std::memory_order_relaxed);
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
      auto* child = new ScanNode;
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
    for (ScanNode* child : children) {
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
  for (ScanNode* child : children) {
    child->parentFolder = folder;
  }
  node.pending.fetch_add(static_cast<int>(children.size()), std::memory_order_relaxed);
}

int ScanPool::Open(ScanNode& node, FolderStep& step) {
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

void ScanPool::Finish(ScanNode* node) {
  while (node != nullptr && node->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    const ByteTotal total = node->total.Load();
    const bool incomplete = node->incomplete.load(std::memory_order_relaxed);
    ScanNode* parent = node->parent;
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
