#include "ParallelFolderScanner.h"

#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "FileName.h"

namespace {

// An open folder kept for opening its subfolders by name; closed with the last reference.
struct HeldFolder {
  HeldFolder(DirectoryLister& lister, int handle, std::atomic<int>& held)
      : lister(lister), handle(handle), held(held) {}
  ~HeldFolder() {
    lister.Close(handle);
    held.fetch_sub(1, std::memory_order_relaxed);
  }
  DirectoryLister& lister;
  int handle;
  std::atomic<int>& held;
};

struct Node {
  Node* parent = nullptr;
  QByteArray path;  // the bytes of the folder's key
  QByteArray name;  // within the parent
  std::shared_ptr<HeldFolder> parentFolder;
  FolderIdentity identity;
  bool identified = false;
  bool hasSubFolders = false;
  std::atomic<int> pending{1};  // itself, plus one per unfinished subfolder
  std::atomic<std::uint64_t> total{0};
};

struct Record {
  QByteArray path;
  std::uint64_t total;
  bool hasSubFolders;
};

}  // namespace

class ParallelFolderScanner::Pool {
 public:
  Pool(DirectoryLister& lister, int maxHeld) : lister_(lister), maxHeld_(maxHeld) {}

  void Run(Node* root, int threads) {
    Push({root});
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
      workers.emplace_back([this] { Work(); });
    }
    for (std::thread& worker : workers) {
      worker.join();
    }
  }

  // True once the walk is over; otherwise false after `interval`.
  bool WaitDone(std::chrono::milliseconds interval) { return finished_.try_acquire_for(interval); }

  ScanCounters counters;
  // The root's results, set when the walk completes it.
  std::uint64_t rootTotal = 0;
  bool rootHasSubFolders = false;

  void MarkDone() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    workCv_.notify_all();
    finished_.release();
  }

  ~Pool() {
    std::vector<Record> rest;
    TakeCompleted(rest);
  }

  // A completed folder's record, pushed onto a lock-free list. A folder completes only after
  // its subfolders' records are pushed, so in push order every folder follows its subfolders.
  void Complete(Record record) {
    auto* node = new CompletedRecord{nullptr, std::move(record)};
    node->next = completed_.load(std::memory_order_relaxed);
    while (!completed_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                             std::memory_order_relaxed)) {
    }
  }
  // Moves the records completed so far into `out`, in push order.
  void TakeCompleted(std::vector<Record>& out) {
    out.clear();
    for (CompletedRecord* node = completed_.exchange(nullptr, std::memory_order_acquire); node != nullptr;) {
      CompletedRecord* next = node->next;
      out.push_back(std::move(node->record));
      delete node;
      node = next;
    }
    std::reverse(out.begin(), out.end());
  }

 private:
  void Push(std::initializer_list<Node*> nodes) { Push(std::vector<Node*>(nodes)); }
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

  // Each worker walks its own part depth first and hands subfolders to the shared stack
  // only while some worker is idle: fewer lock round trips, and the kernel's caches stay
  // warm for the subtree a worker is in.
  void Work() {
    FolderListing listing;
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
          return;
        }
        node = stack_.back();
        stack_.pop_back();
      }
      Read(*node, listing, children);
      if (!children.empty()) {
        if (idleHint_.load(std::memory_order_relaxed) > 0) {
          Push(children);
        } else {
          local.insert(local.end(), children.rbegin(), children.rend());
        }
      }
      if (!local.empty() && idleHint_.load(std::memory_order_relaxed) > 0) {
        // Share the shallowest waiting folders: they carry the largest parts of the tree.
        const std::size_t share = (local.size() + 1) / 2;
        Push(std::vector<Node*>(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(share)));
        local.erase(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(share));
      }
      Finish(node);
    }
  }

  void Read(Node& node, FolderListing& listing, std::vector<Node*>& children) {
    children.clear();
    const int handle = Open(node);
    if (handle == DirectoryLister::kNoFolder) {
      counters.Add(0);
      return;
    }
    if (!Enterable(node, handle)) {
      lister_.Close(handle);
      counters.Add(0);
      return;
    }
    lister_.Read(handle, listing, ListingDetail::Sizes);
    std::uint64_t files = 0;
    for (const FolderEntry& entry : listing.entries) {
      if (entry.isFolder) {
        auto* child = new Node;
        child->parent = &node;
        child->name = QByteArray(listing.Name(entry), static_cast<qsizetype>(entry.nameLength));
        child->path = node.path + child->name + '/';
        children.push_back(child);
      } else {
        files += entry.size;
      }
    }
    node.total.fetch_add(files, std::memory_order_relaxed);
    node.hasSubFolders = !children.empty();
    node.pending.fetch_add(static_cast<int>(children.size()), std::memory_order_relaxed);
    counters.Add(files);
    if (children.empty()) {
      lister_.Close(handle);
    } else if (held_.fetch_add(1, std::memory_order_relaxed) < maxHeld_) {
      auto folder = std::make_shared<HeldFolder>(lister_, handle, held_);
      for (Node* child : children) {
        child->parentFolder = folder;
      }
    } else {
      held_.fetch_sub(1, std::memory_order_relaxed);
      lister_.Close(handle);
    }
  }

  int Open(Node& node) {
    std::shared_ptr<HeldFolder> parent = std::move(node.parentFolder);
    if (parent) {
      return lister_.Open(parent->handle, node.name.constData());
    }
    return lister_.Open(DirectoryLister::kNoFolder, node.path.constData());
  }

  // False for a folder on a kernel pseudo file system, or one already among its ancestors.
  bool Enterable(Node& node, int handle) {
    if (!lister_.Identify(handle, node.identity)) {
      return false;
    }
    node.identified = true;
    for (const Node* up = node.parent; up != nullptr; up = up->parent) {
      if (up->identified && up->identity == node.identity) {
        return false;
      }
    }
    const bool sameDevice = node.parent != nullptr && node.parent->identity.device == node.identity.device;
    return sameDevice || !lister_.IsPseudoFileSystem(handle);
  }

  // Drops one pending count of `node`; the last one completes it and then its parent's.
  void Finish(Node* node) {
    while (node != nullptr && node->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const std::uint64_t total = node->total.load(std::memory_order_relaxed);
      Complete(Record{std::move(node->path), total, node->hasSubFolders});
      Node* parent = node->parent;
      if (parent == nullptr) {
        rootTotal = total;
        rootHasSubFolders = node->hasSubFolders;
        MarkDone();
      } else {
        parent->total.fetch_add(total, std::memory_order_relaxed);
        delete node;
      }
      node = parent;
    }
  }

  DirectoryLister& lister_;
  const int maxHeld_;
  std::atomic<int> held_{0};
  std::mutex mutex_;
  std::condition_variable workCv_;
  // A semaphore rather than a timed condition wait, which ThreadSanitizer cannot follow.
  std::binary_semaphore finished_{0};
  std::vector<Node*> stack_;
  bool done_ = false;
  std::size_t idle_ = 0;
  std::atomic<std::size_t> idleHint_{0};  // idle_, readable without the lock
  struct CompletedRecord {
    CompletedRecord* next;
    Record record;
  };
  std::atomic<CompletedRecord*> completed_{nullptr};
};

ParallelFolderScanner::ParallelFolderScanner(DirectoryLister& lister, int threads, int maxHeldFolders)
    : lister_(lister), threads_(std::max(1, threads)), maxHeldFolders_(std::max(0, maxHeldFolders)) {}

void ParallelFolderScanner::SetProgress(Progress progress, std::chrono::milliseconds interval) {
  progress_ = std::move(progress);
  interval_ = interval;
}

std::uint64_t ParallelFolderScanner::Scan(const QString& rootKey, bool& hasSubFolders,
                                          const FolderScanner::RecordSink& sink) {
  Pool pool(lister_, maxHeldFolders_);
  auto root = std::make_unique<Node>();
  root->path = FileName::ToBytes(rootKey);
  std::thread runner([&] {
    if (threads_ == 1) {
      // One thread means a rotating disk (or a caller's choice): look entries up in inode order.
      FolderScanner scanner(lister_, 64, ListingDetail::SizesInInodeOrder);
      pool.rootTotal = scanner.Scan(
          rootKey, pool.rootHasSubFolders,
          [&](const QByteArray& path, bool sub, std::uint64_t total) { pool.Complete(Record{path, total, sub}); },
          &pool.counters);
      pool.MarkDone();
    } else {
      pool.Run(root.get(), threads_);
    }
  });
  // The calling thread stores the records as they complete, so that little is left when the
  // walk ends, and shows progress; the workers do the scan.
  std::vector<Record> batch;
  const auto deliver = [&] {
    pool.TakeCompleted(batch);
    for (Record& record : batch) {
      sink(record.path, record.hasSubFolders, record.total);
    }
  };
  // A single walking thread is often alone on its core: waking the caller often would only
  // take turns with it.
  const auto drainInterval = threads_ > 1 ? std::min(interval_, std::chrono::milliseconds(10)) : interval_;
  auto nextProgress = std::chrono::steady_clock::now() + interval_;
  while (!pool.WaitDone(drainInterval)) {
    deliver();
    if (progress_ && std::chrono::steady_clock::now() >= nextProgress) {
      progress_(pool.counters);
      nextProgress = std::chrono::steady_clock::now() + interval_;
    }
  }
  runner.join();
  deliver();
  hasSubFolders = pool.rootHasSubFolders;
  return pool.rootTotal;
}

namespace {

QByteArray ReadSmall(const QByteArray& path) {
  QFile file(QFile::decodeName(path));
  return file.open(QIODevice::ReadOnly) ? file.read(256).trimmed() : QByteArray();
}

// A disk of a virtual machine (virtio, Xen, or an emulated drive) reports itself as rotating
// whatever lies behind it; only a real rotating disk wants a single-threaded walk.
bool IsVirtualDisk(const QByteArray& device) {
  const QByteArray real = QFile::encodeName(QFileInfo(QFile::decodeName(device)).canonicalFilePath());
  if (real.contains("/virtio") || real.contains("/devices/virtual/") || real.contains("/xen")) {
    return true;
  }
  for (const char* part : {"/device/vendor", "/device/model", "/../device/vendor", "/../device/model"}) {
    const QByteArray text = ReadSmall(device + part).toUpper();
    for (const char* name : {"QEMU", "VMWARE", "VBOX", "VIRTUAL", "MSFT"}) {
      if (text.contains(name)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int ParallelFolderScanner::DefaultThreads(const QString& rootKey) {
  // The cores this process may run on (taskset narrows them), not all the machine has.
  cpu_set_t allowed;
  const int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                        ? std::max(1, CPU_COUNT(&allowed))
                        : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  struct stat st;
  if (::stat(FileName::ToBytes(rootKey).constData(), &st) != 0) {
    return cores;
  }
  const QByteArray device = "/sys/dev/block/" + QByteArray::number(major(st.st_dev)) + ':' +
                            QByteArray::number(minor(st.st_dev));
  // A partition's queue settings are those of its whole disk, one level up.
  QByteArray rotational = ReadSmall(device + "/queue/rotational");
  if (rotational.isEmpty()) {
    rotational = ReadSmall(device + "/../queue/rotational");
  }
  return rotational == "1" && !IsVirtualDisk(device) ? 1 : cores;
}
