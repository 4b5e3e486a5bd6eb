#include "ScanPool.h"
#include <QList>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <unordered_set>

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

// An open folder kept for opening the folders below it; closed with the last reference, or
// earlier when the scan runs out of descriptors.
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
  std::shared_mutex mutex;  // shared while folders are opened from it
  int handle;
  std::atomic<int>& held;
};

struct ScanNode {
  ScanNode* parent = nullptr;
  QByteArray name;  // within the parent; the whole key for the root
  std::uint32_t id = 0;
  std::shared_ptr<HeldFolder> parentFolder;  // the parent's descriptor, until this one opens
  std::weak_ptr<HeldFolder> held;            // its own, while kept for the folders below
  const void* mounts = nullptr;              // its place among the mount points below the root
  int foreign = -1;                          // another file system is mounted on it
  FolderIdentity identity;
  bool entered = false;
  bool hasSubFolders = false;
  bool unread = false;  // it could not be opened or listed in full
  int error = 0;
  std::atomic<std::uint32_t> unreadBelow{0};  // folders at or below it that could not be read
  std::atomic<bool> skipped{false};           // entries at or below it that could not be looked at
  std::atomic<int> pending{1};                // itself, plus one per unfinished subfolder
  ScanTotal total;
};

namespace {

// The InCall mark of the worker on this thread.
thread_local std::atomic<bool>* tInCall = nullptr;

// Marks the calling worker as inside a file-system call for its lifetime.
class InCallMark {
 public:
  InCallMark() {
    if (tInCall != nullptr) {
      tInCall->store(true, std::memory_order_relaxed);
    }
  }
  ~InCallMark() {
    if (tInCall != nullptr) {
      tInCall->store(false, std::memory_order_relaxed);
    }
  }
  InCallMark(const InCallMark&) = delete;
  InCallMark& operator=(const InCallMark&) = delete;
};
// Waits of 1 ms for another thread to give descriptors back, for the whole scan: beyond them
// a folder that cannot be opened for want of descriptors is marked unread at once.
constexpr int kDescriptorWaits = 2000;

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }
}  // namespace

ScanPool::ScanPool(ScanContext& context, int maxHeld, int workers)
    : context_(context),
      holdCap_(maxHeld),
      inCall_(static_cast<std::size_t>(std::max(1, workers))),
      locals_(static_cast<std::size_t>(std::max(1, workers))) {}

ScanPool::~ScanPool() {
  // A scan that failed leaves folders it never finished: those waiting on the stack and
  // the folders above them. Freeing them gives back the descriptors they keep open.
  std::unordered_set<ScanNode*> left;
  for (ScanNode* node : stack_) {
    for (ScanNode* at = node; at != nullptr && at != root_.get(); at = at->parent) {
      if (!left.insert(at).second) {
        break;
      }
    }
  }
  for (ScanNode* node : left) {
    delete node;
  }
}

void ScanPool::Start(const QString& rootKey) {
  rootKey_ = FileName::ToBytes(rootKey);
  root_ = std::make_unique<ScanNode>();
  root_->name = rootKey_;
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

void ScanPool::Rebalance(int workers) {
  for (int slot = 0; slot < workers && Idle() > 0; ++slot) {
    if (!InCall(slot)) {
      continue;  // a worker between folders shares by itself
    }
    Local& other = locals_[static_cast<std::size_t>(slot)];
    std::vector<ScanNode*> taken;
    {
      std::lock_guard<std::mutex> lock(other.mutex);
      const auto share = static_cast<std::ptrdiff_t>((other.nodes.size() + 1) / 2);
      taken.assign(other.nodes.begin(), other.nodes.begin() + share);
      other.nodes.erase(other.nodes.begin(), other.nodes.begin() + share);
    }
    if (!taken.empty()) {
      Push(taken);
    }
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

bool ScanPool::TakeAbandoned() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(abandoned_, false);
}

void ScanPool::Work(const std::function<void()>* tick, bool last, int slot) {
  tInCall = &inCall_[static_cast<std::size_t>(slot)];
  bool left = false;
  try {
    left = !WorkLoop(tick, last, slot);
  } catch (...) {
    context_.Fail(std::current_exception());
    MarkDone();
  }
  tInCall = nullptr;
  // The calling thread (last) is no worker the count knows of.
  if (!last && workers_.fetch_sub(1, std::memory_order_acq_rel) == 1 && left) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_) {
      abandoned_ = true;
      finished_.release();
    }
  }
}

bool ScanPool::WorkLoop(const std::function<void()>* tick, bool last, int slot) {
  FolderStep step(context_);
  std::vector<ScanNode*> children;
  Local& own = locals_[static_cast<std::size_t>(slot)];
  std::vector<ScanNode*>& local = own.nodes;
  for (;;) {
    ScanNode* node = nullptr;
    {
      std::lock_guard<std::mutex> lock(own.mutex);
      if (!local.empty()) {
        node = local.back();
        local.pop_back();
      }
    }
    if (node == nullptr) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      idleHint_.store(idle_, std::memory_order_relaxed);
      workCv_.wait(lock, [this] { return done_ || !stack_.empty(); });
      --idle_;
      idleHint_.store(idle_, std::memory_order_relaxed);
      if (done_) {
        lock.unlock();
        step.FlushHardLinks();
        return true;
      }
      node = stack_.back();
      stack_.pop_back();
    }
    try {
      ListFolder(*node, step, children);
    } catch (const std::bad_alloc&) {
      if (last) {
        throw;
      }
      // This worker stops; its folders go back to the others (the folder is read again).
      memoryShort_.store(true, std::memory_order_relaxed);
      std::vector<ScanNode*> back;
      {
        std::lock_guard<std::mutex> lock(own.mutex);
        back.swap(local);
      }
      back.push_back(node);
      Push(back);
      step.FlushHardLinks();
      return false;
    }
    std::vector<ScanNode*> shared;
    {
      std::lock_guard<std::mutex> lock(own.mutex);
      local.insert(local.end(), children.rbegin(), children.rend());
      if (local.size() > 1 && idleHint_.load(std::memory_order_relaxed) > 0) {
        // Share the shallowest waiting folders: they carry the largest parts of the tree. The
        // worker keeps the deepest, so that a chain stays on one thread instead of being
        // handed from thread to thread at every level.
        const auto share = static_cast<std::ptrdiff_t>(local.size() / 2);
        shared.assign(local.begin(), local.begin() + share);
        local.erase(local.begin(), local.begin() + share);
      }
    }
    if (!shared.empty()) {
      Push(shared);
    }
    Finish(node);
    if (tick != nullptr) {
      (*tick)();
    }
  }
}

void ScanPool::ListFolder(ScanNode& node, FolderStep& step, std::vector<ScanNode*>& children) {
  children.clear();
  if (context_.Stopping() || node.foreign >= 0) {
    return;  // another file system: counted as 0 bytes, its mount point never examined
  }
  int openError = 0;
  std::optional<InCallMark> inCall(std::in_place);
  const int handle = OpenFolder(node, openError);
  const FolderIdentity* parentIdentity = node.parent != nullptr ? &node.parent->identity : nullptr;
  const auto onPath = [&node](const FolderIdentity& id) {
    for (const ScanNode* up = node.parent; up != nullptr; up = up->parent) {
      if (up->identity == id) {
        return true;
      }
    }
    return false;
  };
  std::shared_ptr<HeldFolder> folder;
  FolderStep::Outcome outcome;
  try {
    if (node.parent == nullptr && handle != DirectoryLister::kNoFolder) {
      ReadMountTable(node, handle);
    }
    outcome = step.ListFolder(handle, openError, node.id, parentIdentity, onPath);
    inCall.reset();
    if (outcome.entered) {
      MakeChildren(node, step.Subfolders(), children);
    }
    if (!children.empty() && held_.fetch_add(1, std::memory_order_relaxed) < holdCap_.load(std::memory_order_relaxed)) {
      folder = std::make_shared<HeldFolder>(context_.lister, handle, held_);
    } else if (!children.empty()) {
      held_.fetch_sub(1, std::memory_order_relaxed);
    }
  } catch (...) {
    for (ScanNode* child : children) {
      delete child;
    }
    children.clear();
    if (handle != DirectoryLister::kNoFolder && !folder) {
      context_.lister.Close(handle);
    }
    throw;
  }
  // Nothing below allocates: the folder's outcome is kept only once it cannot fail.
  if (!folder && handle != DirectoryLister::kNoFolder) {
    context_.lister.Close(handle);
  }
  node.entered = outcome.entered;
  node.unread = !outcome.complete && !context_.Stopping();
  node.error = node.unread ? outcome.error : 0;
  if (outcome.skipped) {
    node.skipped.store(true, std::memory_order_relaxed);
  }
  node.total.Add(outcome.files);
  if (children.empty()) {
    return;
  }
  node.identity = step.Identity();
  node.hasSubFolders = true;
  node.held = folder;
  for (ScanNode* child : children) {
    child->parentFolder = folder;
  }
  node.pending.fetch_add(static_cast<int>(children.size()), std::memory_order_relaxed);
}

void ScanPool::MakeChildren(ScanNode& node, const FolderListing& subfolders, std::vector<ScanNode*>& children) {
  const auto* mounts = static_cast<const MountNode*>(node.mounts);
  for (const FolderEntry& entry : subfolders.entries) {
    auto* child = new ScanNode;
    children.push_back(child);
    child->parent = &node;
    child->name = QByteArray(subfolders.Name(entry), static_cast<qsizetype>(entry.nameLength));
    child->id = context_.NewId();
    if (mounts != nullptr) {
      if (const auto at = mounts->children.find(child->name); at != mounts->children.end()) {
        child->mounts = at->second.get();
        child->foreign = at->second->foreign;
      }
    }
  }
}

void ScanPool::ReadMountTable(ScanNode& root, int handle) {
  realRoot_ = QByteArray::fromStdString(context_.lister.RealPath(handle));
  if (!realRoot_.isEmpty() && !realRoot_.endsWith('/')) {
    realRoot_ += '/';
  }
  context_.foreign = context_.lister.ForeignMounts(handle);
  mounts_.children.clear();
  for (std::size_t i = 0; i < context_.foreign.size(); ++i) {
    MountNode* at = &mounts_;
    const QByteArray path = QByteArray::fromStdString(context_.foreign[i].path);
    for (const QByteArray& name : path.split('/')) {
      if (!name.isEmpty()) {
        std::unique_ptr<MountNode>& next = at->children[name];
        if (!next) {
          next = std::make_unique<MountNode>();
        }
        at = next.get();
      }
    }
    if (at != &mounts_) {
      at->foreign = static_cast<int>(i);
    }
  }
  root.mounts = mounts_.children.empty() ? nullptr : &mounts_;
}

int ScanPool::OpenFolder(ScanNode& node, int& error) {
  if (node.parent == nullptr) {
    errno = 0;
    const int handle = context_.lister.Open(DirectoryLister::kNoFolder, rootKey_.constData());
    error = errno;
    return handle;
  }
  const std::shared_ptr<HeldFolder> parent = std::move(node.parentFolder);
  for (;;) {
    errno = 0;
    const int handle = TryOpen(node, parent);
    error = errno;
    if (handle != DirectoryLister::kNoFolder || !OutOfDescriptors(error) || context_.Stopping()) {
      return handle;
    }
    // Fewer folders are held from now on, and one held now is given back.
    holdCap_.store(std::max(0, held_.load(std::memory_order_relaxed) - 1), std::memory_order_relaxed);
    if (GiveBack(node)) {
      continue;
    }
    if (descriptorWaits_.fetch_add(1, std::memory_order_relaxed) >= kDescriptorWaits) {
      return handle;
    }
    // Another thread of the scan gives its descriptors back as its folders end.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int ScanPool::TryOpen(ScanNode& node, const std::shared_ptr<HeldFolder>& parent) {
  DirectoryLister& lister = context_.lister;
  if (parent) {
    std::shared_lock<std::shared_mutex> lock(parent->mutex);
    if (parent->handle != DirectoryLister::kNoFolder) {
      return lister.Open(parent->handle, node.name.constData());
    }
  }
  // From the nearest ancestor still held, or from the root opened again by its key.
  QByteArray path = node.name;
  for (ScanNode* up = node.parent; up != nullptr; up = up->parent) {
    if (const std::shared_ptr<HeldFolder> held = up->held.lock()) {
      std::shared_lock<std::shared_mutex> lock(held->mutex);
      if (held->handle != DirectoryLister::kNoFolder) {
        return lister.OpenBelow(held->handle, path.constData());
      }
    }
    if (up->parent != nullptr) {
      path = up->name + '/' + path;
    }
  }
  if (!realRoot_.isEmpty()) {
    // One descriptor: the whole path, known to hold no link, opened refusing every link.
    return lister.OpenBelow(DirectoryLister::kNoFolder, (realRoot_ + path).constData());
  }
  const int root = lister.Open(DirectoryLister::kNoFolder, rootKey_.constData());
  if (root == DirectoryLister::kNoFolder) {
    return root;
  }
  const int handle = lister.OpenBelow(root, path.constData());
  const int error = errno;
  lister.Close(root);
  errno = error;
  return handle;
}

bool ScanPool::GiveBack(ScanNode& node) {
  std::shared_ptr<HeldFolder> shallowest;
  for (ScanNode* up = node.parent; up != nullptr; up = up->parent) {
    if (std::shared_ptr<HeldFolder> held = up->held.lock()) {
      shallowest = std::move(held);
    }
  }
  if (!shallowest) {
    return false;
  }
  std::unique_lock<std::shared_mutex> lock(shallowest->mutex);
  return shallowest->Release();
}

void ScanPool::Finish(ScanNode* node) {
  while (node != nullptr && node->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    const ByteTotal total = node->total.Load();
    const std::uint32_t unread = node->unreadBelow.load(std::memory_order_relaxed) + (node->unread ? 1 : 0);
    const bool skipped = node->skipped.load(std::memory_order_relaxed);
    ScanNode* parent = node->parent;
    const auto flags = static_cast<std::uint8_t>(
        (node->hasSubFolders ? FolderInfo::kHasSubFolders : 0) |
        (unread != 0 || skipped ? FolderInfo::kIncomplete : 0) |
        (node->unread ? FolderInfo::kUnread : 0) | (node->entered ? 0 : FolderInfo::kNotEntered) |
        (node->foreign >= 0 ? FolderInfo::kOtherFileSystem : 0));
    try {
      context_.Complete(ScanRecord{node->id, parent != nullptr ? parent->id : FolderInfo::kNoParent,
                                   std::move(node->name), total, flags, unread, node->error, node->foreign});
    } catch (...) {
      context_.Fail(std::current_exception());
    }
    if (parent == nullptr) {
      MarkDone();
    } else {
      parent->total.Add(total);
      parent->unreadBelow.fetch_add(unread, std::memory_order_relaxed);
      if (skipped) {
        parent->skipped.store(true, std::memory_order_relaxed);
      }
      delete node;
    }
    node = parent;
  }
}
