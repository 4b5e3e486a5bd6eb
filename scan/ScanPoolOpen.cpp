// How ScanPool opens folders: relative to the nearest ancestor still held, never through a
// link, giving descriptors back when there are none; and the mount table read at the root.
#include <QList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <shared_mutex>
#include <thread>

#include "ScanNode.h"
#include "ScanPool.h"

namespace {
// Waits of 1 ms for another thread to give descriptors back, for the whole scan: beyond them
// a folder that cannot be opened for want of descriptors is marked unread at once.
constexpr int kDescriptorWaits = 2000;

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }
}  // namespace

void ScanPool::ReadMountTable(ScanNode& root, int handle) {
  realRoot_ = QByteArray::fromStdString(context_.lister.RealPath(handle));
  if (!realRoot_.isEmpty() && !realRoot_.endsWith('/')) {
    realRoot_ += '/';
  }
  std::vector<ForeignMount> foreign = context_.lister.ForeignMounts(handle);
  mounts_.children.clear();
  for (ForeignMount& mount : foreign) {
    MountNode* at = &mounts_;
    const QByteArray path = QByteArray::fromStdString(mount.path);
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
      at->foreign = context_.AddForeign(std::move(mount));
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
      return lister.Open(parent->handle, node.name.c_str());
    }
  }
  // From the nearest ancestor still held, or from the root opened again by its key.
  std::string path = node.name;
  for (ScanNode* up = node.parent; up != nullptr; up = up->parent) {
    if (const std::shared_ptr<HeldFolder> held = up->held.lock()) {
      std::shared_lock<std::shared_mutex> lock(held->mutex);
      if (held->handle != DirectoryLister::kNoFolder) {
        return lister.OpenBelow(held->handle, path.c_str());
      }
    }
    if (up->parent != nullptr) {
      path = up->name + '/' + path;
    }
  }
  if (!realRoot_.isEmpty()) {
    // One descriptor: the whole path, known to hold no link, opened refusing every link.
    return lister.OpenBelow(DirectoryLister::kNoFolder, (realRoot_.toStdString() + path).c_str());
  }
  const int root = lister.Open(DirectoryLister::kNoFolder, rootKey_.constData());
  if (root == DirectoryLister::kNoFolder) {
    return root;
  }
  const int handle = lister.OpenBelow(root, path.c_str());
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
