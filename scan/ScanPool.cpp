/*
 * Walks the folder tree with several workers. Each takes a waiting folder from its own list, or
 * from the shared stack when that is empty, lists it, queues its subfolders as one batch and then
 * drops the folder's own count; the last count to go completes the folder and climbs to its
 * parent. mutex_ guards the stack, the workers' lists and the flags they sleep on. Start supplies
 * the root, and the walk ends when the root completes or a failure calls MarkDone.
 */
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
  // One batch can lie in several lists after TakeBottom split it, so a set makes sure it is
  // deleted once.
  std::unordered_set<ScanBatch*> batches;
  // A node already gathered had its ancestors gathered with it, so the climb can end there; the
  // root is left out because it is freed separately below.
  const auto gatherUp = [&](ScanNode* node) {
    for (ScanNode* at = node; at != nullptr && at != root_; at = at->parent) {
      if (!left.insert(at).second) {
        break;
      }
    }
  };
  const auto gather = [&](const std::vector<Waiting>& work) {
    for (const Waiting& each : work) {
      if (each.batch == nullptr) {
        gatherUp(each.node);
      } else if (batches.insert(each.batch).second) {
        gatherUp(each.batch->parent);
      }
    }
  };
  gather(stack_);
  // And those a worker still held, or was reading, when the scan failed.
  for (const Local& each : locals_) {
    gather(each.nodes);
  }
  for (ScanBatch* batch : batches) {
    delete batch;
  }
  for (ScanNode* node : left) {
    delete node;
  }
  // Once rootDone_ is set the root belongs to the calling thread's list and must not be freed
  // here.
  if (!rootDone_.load(std::memory_order_acquire)) {
    delete root_;
  }
}

// Puts a folder back in the worker's list so that the destructor finds it; locked because
// Rebalance may be taking from the same list.
void ScanPool::KeepForTheEnd(Local& own, const Waiting& work) {
  std::lock_guard<std::mutex> lock(mutex_);
  own.nodes.push_back(work);
}

std::size_t ScanPool::Folders(const std::vector<Waiting>& work) {
  std::size_t folders = 0;
  for (const Waiting& each : work) {
    folders += each.count;
  }
  return folders;
}

// Moves `folders` folders, or all there are, from the front of the list. With counts 1, 5, 3 and
// folders = 4, the first entry moves whole and the batch of 5 is split: its last 3 go, its first 2
// stay.
void ScanPool::TakeBottom(std::vector<Waiting>& from, std::size_t folders, std::vector<Waiting>& to) {
  to.clear();
  std::size_t whole = 0;
  std::size_t taken = 0;
  while (whole < from.size() && taken + from[whole].count <= folders) {
    taken += from[whole++].count;
  }
  to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(whole));
  // An entry that did not fit holds more than `rest` folders, so one that is split is a batch, not
  // a single node, and keeps at least one folder.
  const std::size_t rest = folders - taken;
  if (rest > 0 && whole < from.size()) {
    // A batch split in two: its last folders are those it would give out last.
    Waiting& split = from[whole];
    const auto part = static_cast<std::uint32_t>(rest);
    to.push_back(Waiting{split.batch, nullptr, split.first + split.count - part, part});
    split.count -= part;
  }
  from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(whole));
}

ScanPool::Waiting ScanPool::TakeTop(std::vector<Waiting>& from) {
  Waiting& top = from.back();
  if (top.count > 1) {
    const Waiting one{top.batch, nullptr, top.first, 1};
    ++top.first;
    --top.count;
    return one;
  }
  const Waiting one = top;
  from.pop_back();
  return one;
}

// Whatever can throw comes before the count in `left` goes down, so after a bad_alloc the same
// place in the batch can be handed out again.
ScanNode* ScanPool::MakeNode(const Waiting& work) {
  if (work.batch == nullptr) {
    return work.node;
  }
  ScanBatch& batch = *work.batch;
  auto node = std::make_unique<ScanNode>();
  node->parent = batch.parent;
  node->name.assign(batch.Name(work.first), batch.Length(work.first));
  node->id = batch.firstId + work.first;
  if (const auto* mounts = static_cast<const MountNode*>(batch.parent->mounts)) {
    const auto at = mounts->children.find(QByteArray::fromStdString(node->name));
    if (at != mounts->children.end()) {
      node->mounts = at->second.get();
      node->foreign = at->second->foreign;
    }
  }
  node->parentFolder = batch.folder;
  // The thread that makes the last node frees the batch; the others must not touch it after their
  // own decrement.
  if (batch.left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete &batch;
  }
  return node.release();
}

void ScanPool::Start(const QString& rootKey) {
  rootKey_ = FileName::ToBytes(rootKey);
  auto root = std::make_unique<ScanNode>();
  root->name = rootKey_.toStdString();
  root->id = context_.NewId();
  Push({Waiting{nullptr, root.get(), 0, 1}});
  root_ = root.release();
}

void ScanPool::Push(const std::vector<Waiting>& work) {
  std::size_t wake = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Inserted in reverse, so the first entry of `work` is the next one taken.
    stack_.insert(stack_.end(), work.rbegin(), work.rend());
    wake = std::min(Folders(work), idle_);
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
    std::vector<Waiting> taken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Rounded up, so a single waiting folder is taken too: 5 waiting give 3, 1 gives 1. The
      // worker is busy in a call and still has the folder it is reading.
      TakeBottom(other.nodes, (Folders(other.nodes) + 1) / 2, taken);
    }
    if (!taken.empty()) {
      Push(taken);
    }
  }
}

void ScanPool::LetIdleLeave() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A worker still takes what is on the stack; it leaves when it finds the stack empty.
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
  // Set before the wake, so the woken thread finds it.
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
    // The failure is kept before MarkDone sets over_, so the calling thread finds it when it
    // wakes.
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
  Local& own = locals_[static_cast<std::size_t>(slot)];
  std::vector<Waiting>& local = own.nodes;
  int completed = 0;  // folders since the calling thread was last woken
  for (;;) {
    Waiting work;
    std::unique_lock<std::mutex> lock(mutex_);
    // done_ is not looked at while own folders remain: after a stop ListFolder returns at once for
    // them and Finish completes them.
    if (!local.empty()) {
      work = TakeTop(local);
      lock.unlock();
    } else {
      ++idle_;
      idleHint_.store(idle_, std::memory_order_relaxed);
      workCv_.wait(lock, [this] { return done_ || leaving_ || !stack_.empty(); });
      --idle_;
      idleHint_.store(idle_, std::memory_order_relaxed);
      // Awake with an empty stack and no done_ means leaving_ is set; with done_ set, folders
      // still on the stack stay there for the destructor.
      if (done_ || stack_.empty()) {
        lock.unlock();
        step.FlushHardLinks();
        return true;
      }
      work = TakeTop(stack_);
      lock.unlock();
    }
    ScanNode* node = work.node;
    ScanBatch* batch = nullptr;
    // What goes back when the step fails: the node once it is made, else the folder's place
    // in its batch.
    const auto back = [&] { return node != nullptr ? Waiting{nullptr, node, 0, 1} : work; };
    try {
      node = MakeNode(work);
      batch = ListFolder(*node, step);
    } catch (const std::bad_alloc&) {
      if (last) {
        KeepForTheEnd(own, back());
        throw;
      }
      // This worker stops; its folders go back to the others (the folder is read again).
      memoryShort_.store(true, std::memory_order_relaxed);
      std::vector<Waiting> rest;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        rest.swap(local);
      }
      rest.push_back(back());
      Push(rest);
      step.FlushHardLinks();
      return false;
    } catch (...) {
      KeepForTheEnd(own, back());
      throw;
    }
    std::vector<Waiting> shared;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (batch != nullptr) {
        try {
          local.push_back(Waiting{batch, nullptr, 0, batch->Count()});
        } catch (...) {
          delete batch;  // gives its folder's descriptor back: the scan fails
          throw;
        }
      }
      if (idleHint_.load(std::memory_order_relaxed) > 0) {
        // Share the shallowest waiting folders: they carry the largest parts of the tree. The
        // worker keeps the deepest, so that a chain stays on one thread instead of being
        // handed from thread to thread at every level.
        const std::size_t waiting = Folders(local);
        if (waiting > 1) {
          TakeBottom(local, waiting / 2, shared);
        }
      }
    }
    // Push locks mutex_ itself, so it has to come after the block above has let go of it.
    if (!shared.empty()) {
      Push(shared);
    }
    // Drops the folder's own count. Without unfinished subfolders this completes it, and the
    // calling thread may free it, so `node` is not used afterwards.
    Finish(node);
    if (tick != nullptr) {
      (*tick)();
    } else if (++completed >= kStoreEvery) {
      completed = 0;
      wake_.release();
    }
  }
}

ScanBatch* ScanPool::ListFolder(ScanNode& node, FolderStep& step) {
  if (context_.Stopping() || node.foreign >= 0) {
    return nullptr;  // another file system: counted as 0 bytes, its mount point never examined
  }
  int openError = 0;
  std::optional<InCallMark> inCall(std::in_place);
  const int handle = OpenFolder(node, openError);
  const FolderIdentity* parentIdentity = node.parent != nullptr ? &node.parent->identity : nullptr;
  // Tells whether a folder is the same as one above the node. The ancestors cannot be freed
  // meanwhile, as their pending counts include this branch.
  const auto onPath = [&node](const FolderIdentity& id) {
    for (const ScanNode* up = node.parent; up != nullptr; up = up->parent) {
      if (up->identity == id) {
        return true;
      }
    }
    return false;
  };
  std::shared_ptr<HeldFolder> folder;
  std::unique_ptr<ScanBatch> batch;
  FolderStep::Outcome outcome;
  int foreign = -1;
  try {
    // The mount points have to be known before the root's subfolders get nodes, since MakeNode
    // looks them up through the parent.
    if (node.parent == nullptr && handle != DirectoryLister::kNoFolder) {
      ReadMountTable(node, handle);
    }
    outcome = step.ListFolder(handle, openError, node.id, parentIdentity, onPath);
    inCall.reset();
    if (outcome.otherFileSystem) {
      foreign = context_.AddForeign(std::move(outcome.foreign));
    }
    if (outcome.entered) {
      batch.reset(MakeBatch(node, step));
    }
    step.ReleaseWideListing();
    // The place is counted first and given back when there was none: with a cap of 8, the thread
    // that reads 7 holds its folder and the one that reads 8 does not.
    if (batch && held_.fetch_add(1, std::memory_order_relaxed) < holdCap_.load(std::memory_order_relaxed)) {
      folder = std::make_shared<HeldFolder>(context_.lister, handle, held_);
    } else if (batch) {
      held_.fetch_sub(1, std::memory_order_relaxed);
    }
  } catch (...) {
    batch.reset();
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
  // Reached once per folder, even one that was read again after a bad_alloc, so its files are
  // added once.
  node.total.Add(outcome.files);
  if (!batch) {
    return nullptr;
  }
  node.identity = step.Identity();
  node.hasSubFolders = true;
  node.subfolders = batch->Count();
  node.held = folder;
  batch->folder = std::move(folder);
  // Counted before the batch is handed out: 3 subfolders make it 4, and the folder cannot complete
  // before its own step is over.
  node.pending.fetch_add(static_cast<int>(batch->Count()), std::memory_order_relaxed);
  return batch.release();
}

ScanBatch* ScanPool::MakeBatch(ScanNode& node, FolderStep& step) {
  const FolderListing& subfolders = step.Subfolders();
  if (subfolders.entries.empty()) {
    return nullptr;
  }
  const auto count = static_cast<std::uint32_t>(subfolders.entries.size());
  std::size_t bytes = 0;
  for (const FolderEntry& entry : subfolders.entries) {
    bytes += entry.nameLength + 1;
  }
  auto batch = std::make_unique<ScanBatch>();
  batch->parent = &node;
  batch->names.reserve(bytes);
  batch->offsets.reserve(count + 1);
  // Names a and bcd give 6 bytes and offsets 0, 2, 6, so the second length is 6 - 2 - 1 = 3.
  for (const FolderEntry& entry : subfolders.entries) {
    batch->offsets.push_back(static_cast<std::uint32_t>(batch->names.size()));
    const char* name = subfolders.Name(entry);
    batch->names.insert(batch->names.end(), name, name + entry.nameLength + 1);
  }
  batch->offsets.push_back(static_cast<std::uint32_t>(batch->names.size()));
  // Taken after the allocations, so a failure above uses up no ids; subfolder i gets firstId + i.
  batch->firstId = context_.NewIds(step.ids, count);
  batch->left.store(count, std::memory_order_relaxed);
  return batch.release();
}

void ScanPool::Finish(ScanNode* node) {
  // The thread that brings the count to zero sees the adds of the others through acq_rel, although
  // those adds are relaxed.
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
      // Set before Complete, so the destructor does not free a root the calling thread owns.
      rootDone_.store(true, std::memory_order_release);
    }
    // From here on the calling thread may store and free the node at any time.
    context_.Complete(node);
    if (parent == nullptr) {
      MarkDone();
    } else {
      // The parent still counts this folder as pending, so it stays alive until these adds are in
      // and the loop lowers its count.
      parent->total.Add(total);
      parent->unreadBelow.fetch_add(unread, std::memory_order_relaxed);
      if (skipped) {
        parent->skipped.store(true, std::memory_order_relaxed);
      }
    }
    node = parent;
  }
}
