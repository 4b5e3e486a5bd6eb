/*
 * Moves results from the walking threads to the calling thread. Walkers push finished nodes onto a
 * lock-free list and keep hard links, foreign mounts and the first failure under one mutex; the
 * calling thread can empty the list with Drain while they run. Finish comes last, after the
 * walkers have ended, because it reads the links without the lock and compares the keys of stored
 * records to pick each file's folder.
 */
#include "ScanContext.h"

#include <algorithm>

#include "ScanNode.h"

namespace {

// A file with several hard links counts once, in the folder whose key is smallest in byte
// order among the folders of this scan that hold a link to it: the same folder on every run
// and with any number of threads.
void CountHardLinksOnce(std::vector<HardLink>& links, FolderInfo& records) {
  // Sorting brings the links of one file together, so a single pass can treat each run as one
  // file.
  std::sort(links.begin(), links.end(), [](const HardLink& a, const HardLink& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
  // Links in folders 4, 9 and 4, with 9 the smallest key: the size goes to 9 once, and 4 is told
  // twice, once for each of its links.
  for (std::size_t first = 0; first < links.size();) {
    std::size_t last = first + 1;
    std::uint32_t owner = links[first].folder;
    while (last < links.size() && links[last].device == links[first].device &&
           links[last].inode == links[first].inode) {
      if (links[last].folder != owner && records.KeyLess(links[last].folder, owner)) {
        owner = links[last].folder;
      }
      ++last;
    }
    records.AddUp(owner, links[first].size);
    for (std::size_t i = first; i < last; ++i) {
      if (links[i].folder != owner) {
        records.CountedElsewhere(links[i].folder, links[i].device, links[i].inode);
      }
    }
    first = last;
  }
}

}  // namespace

ScanContext::~ScanContext() {
  // Nodes still listed here were completed but not drained, as after a stop or a failure.
  for (ScanNode* node = completed_.exchange(nullptr); node != nullptr;) {
    ScanNode* next = node->nextDone;
    delete node;
    node = next;
  }
}

void ScanContext::Complete(ScanNode* node) {
  // A failed exchange loads the current head into nextDone, so the loop only has to try again; the
  // release order lets Drain see the node's fields.
  node->nextDone = completed_.load(std::memory_order_relaxed);
  while (!completed_.compare_exchange_weak(node->nextDone, node, std::memory_order_release,
                                           std::memory_order_relaxed)) {
  }
}

void ScanContext::AddHardLinks(std::vector<HardLink>& links) {
  if (links.empty()) {
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  links_.insert(links_.end(), links.begin(), links.end());
  links.clear();
}

const ScanCounters& ScanContext::Counters() {
  std::uint64_t folders = 0;
  std::uint64_t bytes = 0;
  for (const SlotCounters& slot : slots_) {
    folders += slot.folders.load(std::memory_order_relaxed);
    bytes += slot.bytes.load(std::memory_order_relaxed);
  }
  counters_.folders.store(folders, std::memory_order_relaxed);
  counters_.bytes.store(bytes, std::memory_order_relaxed);
  return counters_;
}

int ScanContext::AddForeign(ForeignMount mount) {
  std::lock_guard<std::mutex> lock(mutex_);
  foreign_.push_back(std::move(mount));
  return static_cast<int>(foreign_.size() - 1);
}

void ScanContext::Fail(std::exception_ptr error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!error_) {
      error_ = std::move(error);
    }
  }
  // The error is kept before the flag goes up, and Finish looks at it first, so a failure is
  // raised rather than reported as Stopped.
  stop.store(true, std::memory_order_relaxed);
}

void ScanContext::Drain(FolderInfo& records) {
  ScanNode* node = completed_.exchange(nullptr, std::memory_order_acquire);
  // The list is last-pushed first: reverse it to store in push order.
  ScanNode* ordered = nullptr;
  while (node != nullptr) {
    ScanNode* next = node->nextDone;
    node->nextDone = ordered;
    ordered = node;
    node = next;
  }
  while (ordered != nullptr) {
    ScanNode* next = ordered->nextDone;
    const ScanNode& r = *ordered;
    records.Put(r.id, r.parentId, QByteArrayView(r.name.data(), static_cast<qsizetype>(r.name.size())),
                r.total.Load(), r.flags, r.unreadCount, r.subfolders);
    if (r.error != 0) {
      records.SetError(r.id, r.error);
    }
    if (r.foreign >= 0) {
      ForeignMount mount;
      {
        // Copied under the lock, since a walker may be appending to foreign_ meanwhile.
        std::lock_guard<std::mutex> lock(mutex_);
        mount = foreign_[static_cast<std::size_t>(r.foreign)];
      }
      records.SetOtherFileSystem(r.id, QString::fromLocal8Bit(mount.type), QString::fromLocal8Bit(mount.source));
    }
    delete ordered;
    ordered = next;
  }
}

ScanOutcome ScanContext::Finish(FolderInfo& records) {
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    error = error_;
  }
  if (error) {
    std::rethrow_exception(error);
  }
  // Records left in the list are then freed by the destructor.
  if (Stopping()) {
    return ScanOutcome::Stopped;
  }
  Drain(records);
  CountHardLinksOnce(links_, records);
  return ScanOutcome::Completed;
}
