#include "ScanContext.h"

#include <algorithm>

namespace {

// A file with several hard links counts once, in the folder whose key is smallest in byte
// order among the folders of this scan that hold a link to it: the same folder on every run
// and with any number of threads.
void CountHardLinksOnce(std::vector<HardLink>& links, FolderInfo& records) {
  std::sort(links.begin(), links.end(), [](const HardLink& a, const HardLink& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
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
  for (Node* node = completed_.exchange(nullptr); node != nullptr;) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

void ScanContext::Complete(ScanRecord record) {
  auto* node = new Node{nullptr, std::move(record)};
  node->next = completed_.load(std::memory_order_relaxed);
  while (!completed_.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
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
  stop.store(true, std::memory_order_relaxed);
}

void ScanContext::Drain(FolderInfo& records) {
  Node* node = completed_.exchange(nullptr, std::memory_order_acquire);
  // The list is last-pushed first: reverse it to store in push order.
  Node* ordered = nullptr;
  while (node != nullptr) {
    Node* next = node->next;
    node->next = ordered;
    ordered = node;
    node = next;
  }
  while (ordered != nullptr) {
    Node* next = ordered->next;
    const ScanRecord& r = ordered->record;
    records.Put(r.id, r.parent, r.name, r.total, r.flags, r.unread, r.subfolders);
    if (r.error != 0) {
      records.SetError(r.id, r.error);
    }
    if (r.foreign >= 0) {
      ForeignMount mount;
      {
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
  if (Stopping()) {
    return ScanOutcome::Stopped;
  }
  Drain(records);
  CountHardLinksOnce(links_, records);
  return ScanOutcome::Completed;
}
