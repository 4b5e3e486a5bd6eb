#include "ScanPool.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <unordered_set>

#include "FileName.h"
#include "ScanNode.h"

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
  const auto gather = [&](const std::vector<ScanNode*>& nodes) {
    for (ScanNode* node : nodes) {
      for (ScanNode* at = node; at != nullptr && at != root_; at = at->parent) {
        if (!left.insert(at).second) {
          break;
        }
      }
    }
  };
  gather(stack_);
  // And those a worker still held, or was reading, when the scan failed.
  for (const Local& each : locals_) {
    gather(each.nodes);
  }
  for (ScanNode* node : left) {
    delete node;
  }
  if (!rootDone_.load(std::memory_order_acquire)) {
    delete root_;
  }
}

void ScanPool::KeepForTheEnd(Local& own, ScanNode* node) {
  std::lock_guard<std::mutex> lock(mutex_);
  own.nodes.push_back(node);
}

void ScanPool::Start(const QString& rootKey) {
  rootKey_ = FileName::ToBytes(rootKey);
  auto root = std::make_unique<ScanNode>();
  root->name = rootKey_.toStdString();
  root->id = context_.NewId();
  Push({root.get()});
  root_ = root.release();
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
      std::lock_guard<std::mutex> lock(mutex_);
      const auto share = static_cast<std::ptrdiff_t>((other.nodes.size() + 1) / 2);
      taken.assign(other.nodes.begin(), other.nodes.begin() + share);
      other.nodes.erase(other.nodes.begin(), other.nodes.begin() + share);
    }
    if (!taken.empty()) {
      Push(taken);
    }
  }
}

void ScanPool::LetIdleLeave() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    leaving_ = true;
  }
  workCv_.notify_all();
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
  over_.store(true, std::memory_order_release);
  wake_.release();
}

bool ScanPool::TakeAbandoned() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (abandoned_ && !done_) {
    over_.store(false, std::memory_order_relaxed);  // the calling thread walks on
  }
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
      over_.store(true, std::memory_order_release);
      wake_.release();
    }
  }
}

bool ScanPool::WorkLoop(const std::function<void()>* tick, bool last, int slot) {
  FolderStep step(context_, slot);
  std::vector<ScanNode*> children;
  Local& own = locals_[static_cast<std::size_t>(slot)];
  std::vector<ScanNode*>& local = own.nodes;
  int completed = 0;  // folders since the calling thread was last woken
  for (;;) {
    ScanNode* node = nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!local.empty()) {
      node = local.back();
      local.pop_back();
      lock.unlock();
    } else {
      ++idle_;
      idleHint_.store(idle_, std::memory_order_relaxed);
      workCv_.wait(lock, [this] { return done_ || leaving_ || !stack_.empty(); });
      --idle_;
      idleHint_.store(idle_, std::memory_order_relaxed);
      if (done_ || stack_.empty()) {
        lock.unlock();
        step.FlushHardLinks();
        return true;
      }
      node = stack_.back();
      stack_.pop_back();
      lock.unlock();
    }
    try {
      ListFolder(*node, step, children);
    } catch (const std::bad_alloc&) {
      if (last) {
        KeepForTheEnd(own, node);
        throw;
      }
      // This worker stops; its folders go back to the others (the folder is read again).
      memoryShort_.store(true, std::memory_order_relaxed);
      std::vector<ScanNode*> back;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        back.swap(local);
      }
      back.push_back(node);
      Push(back);
      step.FlushHardLinks();
      return false;
    } catch (...) {
      KeepForTheEnd(own, node);
      throw;
    }
    std::vector<ScanNode*> shared;
    {
      std::lock_guard<std::mutex> lock(mutex_);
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
    } else if (++completed >= kStoreEvery) {
      completed = 0;
      wake_.release();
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
  int foreign = -1;
  try {
    if (node.parent == nullptr && handle != DirectoryLister::kNoFolder) {
      ReadMountTable(node, handle);
    }
    outcome = step.ListFolder(handle, openError, node.id, parentIdentity, onPath);
    inCall.reset();
    if (outcome.otherFileSystem) {
      foreign = context_.AddForeign(std::move(outcome.foreign));
    }
    if (outcome.entered) {
      MakeChildren(node, step, children);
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
  node.foreign = foreign;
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
  node.subfolders = static_cast<std::uint32_t>(children.size());
  node.held = folder;
  for (ScanNode* child : children) {
    child->parentFolder = folder;
  }
  node.pending.fetch_add(static_cast<int>(children.size()), std::memory_order_relaxed);
}

void ScanPool::MakeChildren(ScanNode& node, FolderStep& step, std::vector<ScanNode*>& children) {
  const FolderListing& subfolders = step.Subfolders();
  const auto* mounts = static_cast<const MountNode*>(node.mounts);
  for (const FolderEntry& entry : subfolders.entries) {
    auto* child = new ScanNode;
    children.push_back(child);
    child->parent = &node;
    child->name.assign(subfolders.Name(entry), entry.nameLength);
    child->id = context_.NewId(step.ids);
    if (mounts != nullptr) {
      const auto at = mounts->children.find(QByteArray::fromStdString(child->name));
      if (at != mounts->children.end()) {
        child->mounts = at->second.get();
        child->foreign = at->second->foreign;
      }
    }
  }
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
    node->parentId = parent != nullptr ? parent->id : FolderInfo::kNoParent;
    node->unreadCount = unread;
    node->flags = flags;
    if (parent == nullptr) {
      rootDone_.store(true, std::memory_order_release);
    }
    // From here on the calling thread may store and free the node at any time.
    context_.Complete(node);
    if (parent == nullptr) {
      MarkDone();
    } else {
      parent->total.Add(total);
      parent->unreadBelow.fetch_add(unread, std::memory_order_relaxed);
      if (skipped) {
        parent->skipped.store(true, std::memory_order_relaxed);
      }
    }
    node = parent;
  }
}
