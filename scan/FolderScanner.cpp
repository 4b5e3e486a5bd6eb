#include "FolderScanner.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FileName.h"

// One folder on the descent path.
struct FolderScanner::Frame {
  QByteArray name;  // as opened from the parent (the whole path for the root)
  QByteArray path;  // the bytes of the folder's key
  int handle = DirectoryLister::kNoFolder;
  FolderIdentity identity;
  std::vector<char> subNames;  // NUL-separated names of the subfolders still to visit
  std::size_t nextSub = 0;
  std::uint64_t total = 0;
  bool hasSubFolders = false;
};

class FolderScanner::Walk {
 public:
  Walk(DirectoryLister& lister, int maxOpen, ListingDetail detail, const RecordSink& sink, ScanCounters* counters)
      : lister_(lister), maxOpen_(std::max(2, maxOpen)), detail_(detail), sink_(sink), counters_(counters) {}

  std::uint64_t Run(const QString& rootKey, bool& hasSubFolders) {
    Frame root;
    root.name = FileName::ToBytes(rootKey);
    root.path = root.name;
    const int handle = lister_.Open(DirectoryLister::kNoFolder, root.name.constData());
    stack_.push_back(std::move(root));
    Enter(handle, /*parentDevice=*/nullptr);
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      if (top.nextSub < top.subNames.size()) {
        Descend();
      } else {
        Leave();
      }
    }
    hasSubFolders = rootHasSubFolders_;
    return rootTotal_;
  }

 private:
  // Reads the folder just pushed (handle may be kNoFolder) and keeps its subfolder names.
  void Enter(int handle, const dev_t* parentDevice) {
    Frame& frame = stack_.back();
    if (handle == DirectoryLister::kNoFolder) {
      return;
    }
    ++open_;
    frame.handle = handle;
    if (!lister_.Identify(handle, frame.identity) || OnPath(frame.identity) ||
        ((parentDevice == nullptr || *parentDevice != frame.identity.device) &&
         lister_.IsPseudoFileSystem(handle))) {
      CloseFrame(frame);
      return;
    }
    lister_.Read(handle, listing_, detail_);
    for (const FolderEntry& entry : listing_.entries) {
      if (entry.isFolder) {
        frame.hasSubFolders = true;
        const char* name = listing_.Name(entry);
        frame.subNames.insert(frame.subNames.end(), name, name + entry.nameLength + 1);
      } else {
        frame.total += entry.size;
      }
    }
    if (counters_ != nullptr) {
      counters_->Add(frame.total);
    }
    if (!frame.hasSubFolders) {
      CloseFrame(frame);
    } else {
      KeepWithinBound();
    }
  }

  void Descend() {
    const std::size_t parentIndex = stack_.size() - 1;
    const int parentHandle = HandleOf(parentIndex);
    Frame& parent = stack_[parentIndex];
    const char* name = parent.subNames.data() + parent.nextSub;
    const std::size_t length = std::strlen(name);
    parent.nextSub += length + 1;
    const dev_t parentDevice = parent.identity.device;
    const int handle =
        parentHandle == DirectoryLister::kNoFolder ? DirectoryLister::kNoFolder : lister_.Open(parentHandle, name);

    Frame child;
    child.name = QByteArray(name, static_cast<qsizetype>(length));
    child.path = parent.path + child.name + '/';
    if (parent.nextSub >= parent.subNames.size()) {
      // The last subfolder: the parent's listing and handle are no longer needed.
      std::vector<char>().swap(parent.subNames);
      parent.nextSub = 0;
      CloseFrame(parent);
    }
    stack_.push_back(std::move(child));
    Enter(handle, &parentDevice);
  }

  void Leave() {
    Frame& frame = stack_.back();
    CloseFrame(frame);
    sink_(frame.path, frame.hasSubFolders, frame.total);
    const std::uint64_t total = frame.total;
    const bool hasSub = frame.hasSubFolders;
    stack_.pop_back();
    if (stack_.empty()) {
      rootTotal_ = total;
      rootHasSubFolders_ = hasSub;
    } else {
      stack_.back().total += total;
    }
  }

  // The open handle of frame `index`, reopening it by name from the nearest open ancestor
  // when it was closed to keep the number of descriptors bounded.
  int HandleOf(std::size_t index) {
    if (stack_[index].handle != DirectoryLister::kNoFolder) {
      return stack_[index].handle;
    }
    std::size_t ancestor = index;
    while (ancestor > 0 && stack_[ancestor].handle == DirectoryLister::kNoFolder) {
      --ancestor;
    }
    int handle = stack_[ancestor].handle;
    std::size_t from = ancestor + 1;
    if (handle == DirectoryLister::kNoFolder) {
      handle = lister_.Open(DirectoryLister::kNoFolder, stack_[0].name.constData());
      from = 1;
    }
    const int keep = stack_[ancestor].handle;
    for (std::size_t i = from; i <= index && handle != DirectoryLister::kNoFolder; ++i) {
      const int next = lister_.Open(handle, stack_[i].name.constData());
      if (handle != keep) {
        lister_.Close(handle);
      }
      handle = next;
    }
    if (handle != DirectoryLister::kNoFolder) {
      ++open_;
      stack_[index].handle = handle;
      KeepWithinBound();
    }
    return handle;
  }

  // Over the bound, the shallowest open folders below the root give up their descriptors:
  // the walk needs them again only when it climbs back to them, and then reopens them.
  void KeepWithinBound() {
    for (std::size_t i = 1; open_ > maxOpen_ && i + 1 < stack_.size(); ++i) {
      CloseFrame(stack_[i]);
    }
  }

  bool OnPath(const FolderIdentity& identity) const {
    for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
      if (stack_[i].identity == identity) {
        return true;
      }
    }
    return false;
  }

  void CloseFrame(Frame& frame) {
    if (frame.handle != DirectoryLister::kNoFolder) {
      lister_.Close(frame.handle);
      frame.handle = DirectoryLister::kNoFolder;
      --open_;
    }
  }

  DirectoryLister& lister_;
  const int maxOpen_;
  const ListingDetail detail_;
  const RecordSink& sink_;
  ScanCounters* counters_;
  std::vector<Frame> stack_;
  FolderListing listing_;
  int open_ = 0;
  std::uint64_t rootTotal_ = 0;
  bool rootHasSubFolders_ = false;
};

FolderScanner::FolderScanner(DirectoryLister& lister, int maxOpenFolders, ListingDetail detail)
    : lister_(lister), maxOpenFolders_(maxOpenFolders), detail_(detail) {}

std::uint64_t FolderScanner::Scan(const QString& rootKey, bool& hasSubFolders, const RecordSink& sink,
                                  ScanCounters* counters) {
  Walk walk(lister_, maxOpenFolders_, detail_, sink, counters);
  return walk.Run(rootKey, hasSubFolders);
}
