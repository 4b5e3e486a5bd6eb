/*
 * Walks a folder tree depth first with an explicit stack instead of recursion, so deep trees do
 * not use up the call stack, and hands over each folder's record once its subfolders are done. Run
 * pushes the root and then loops: Descend opens and reads the next subfolder, Leave completes the
 * top folder and adds its total to its parent. Open descriptors are limited by closing folders
 * high on the path and reopening them by name when the walk returns to them. Scan wraps the walk
 * in a context and drains it into the caller's records at intervals.
 */
#include "FolderScanner.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FileName.h"
#include "FolderStep.h"

namespace {

// One folder on the descent path.
struct Frame {
  QByteArray name;  // as opened from the parent (the whole key for the root)
  std::uint32_t id = 0;
  int handle = DirectoryLister::kNoFolder;
  FolderIdentity identity;
  std::vector<char> subNames;  // NUL-separated names of the subfolders still to visit
  std::size_t nextSub = 0;
  ByteTotal total = 0;
  bool hasSubFolders = false;
  bool entered = false;
  bool incomplete = false;  // it or a folder below it could not be read in full
};

}  // namespace

class FolderScanner::Walker {
 public:
  // At least 2, because a subfolder is opened through its parent's handle, so both must be open
  // together. tick is kept by reference and must outlive the walker.
  Walker(ScanContext& context, int maxOpen, const std::function<void()>& tick)
      : context_(context), step_(context), maxOpen_(std::max(2, maxOpen)), tick_(tick) {}
  // Frames remain here when the walk is cut short, for instance by an exception from tick;
  // CloseFrame ignores those already closed.
  ~Walker() {
    for (Frame& frame : stack_) {
      CloseFrame(frame);
    }
  }
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  void Run(const QString& rootKey) {
    Frame root;
    root.name = FileName::ToBytes(rootKey);
    root.id = context_.NewId();
    stack_.push_back(std::move(root));
    Enter(step_.Open(DirectoryLister::kNoFolder, stack_.back().name.constData(), {}), nullptr);
    while (!stack_.empty()) {
      if (tick_) {
        tick_();
      }
      const Frame& top = stack_.back();
      // A stop request prevents further descents, but the frames on the path still go through
      // Leave, so each is completed with the total reached so far.
      if (top.nextSub < top.subNames.size() && !context_.Stopping()) {
        Descend();
      } else {
        Leave();
      }
    }
    step_.FlushHardLinks();
  }

 private:
  // Reads the folder just pushed (handle may be kNoFolder) and keeps its subfolder names.
  void Enter(int handle, const FolderIdentity* parent) {
    Frame& frame = stack_.back();
    if (handle != DirectoryLister::kNoFolder) {
      frame.handle = handle;
      ++open_;
    }
    const FolderStep::Outcome outcome = step_.Read(handle, frame.id, parent, [this](const FolderIdentity& id) {
      // Tests the ancestors and leaves out the top frame, whose identity is not set until Read has
      // returned.
      for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
        if (stack_[i].identity == id) {
          return true;
        }
      }
      return false;
    });
    frame.entered = outcome.entered;
    frame.incomplete = !outcome.complete;
    frame.total = outcome.files;
    if (outcome.entered) {
      frame.identity = step_.Identity();
      const FolderListing& subfolders = step_.Subfolders();
      for (const FolderEntry& entry : subfolders.entries) {
        const char* name = subfolders.Name(entry);
        // The extra byte copies the closing NUL, by which Descend finds the end of the name.
        frame.subNames.insert(frame.subNames.end(), name, name + entry.nameLength + 1);
      }
      frame.hasSubFolders = !subfolders.entries.empty();
    }
    if (!frame.hasSubFolders) {
      CloseFrame(frame);
    } else {
      KeepWithinBound(stack_.size() - 1);
    }
  }

  void Descend() {
    const std::size_t parentIndex = stack_.size() - 1;
    const int parentHandle = HandleOf(parentIndex);
    Frame& parent = stack_[parentIndex];
    const char* name = parent.subNames.data() + parent.nextSub;
    const std::size_t length = std::strlen(name);
    parent.nextSub += length + 1;
    // Copied because the push_back below may move the frames, which would leave a reference into
    // parent dangling.
    const FolderIdentity parentIdentity = parent.identity;
    const int handle = parentHandle == DirectoryLister::kNoFolder
                           ? DirectoryLister::kNoFolder
                           : step_.Open(parentHandle, name, [this, parentIndex] { return GiveBack(parentIndex); });
    Frame child;
    // Copies the name before the swap below frees the buffer it points into.
    child.name = QByteArray(name, static_cast<qsizetype>(length));
    child.id = context_.NewId();
    if (parent.nextSub >= parent.subNames.size()) {
      // The last subfolder: the parent's listing and handle are no longer needed.
      std::vector<char>().swap(parent.subNames);
      parent.nextSub = 0;
      CloseFrame(parent);
    }
    stack_.push_back(std::move(child));
    Enter(handle, &parentIdentity);
  }

  void Leave() {
    Frame& frame = stack_.back();
    CloseFrame(frame);
    const std::uint32_t parent = stack_.size() > 1 ? stack_[stack_.size() - 2].id : FolderInfo::kNoParent;
    const auto flags = static_cast<std::uint8_t>((frame.hasSubFolders ? FolderInfo::kHasSubFolders : 0) |
                                                 (frame.incomplete ? FolderInfo::kIncomplete : 0) |
                                                 (frame.entered ? 0 : FolderInfo::kNotEntered));
    // Copied out first, since pop_back destroys the frame while its parent still needs both
    // values.
    const ByteTotal total = frame.total;
    const bool incomplete = frame.incomplete;
    context_.Complete(ScanRecord{frame.id, parent, std::move(frame.name), total, flags});
    stack_.pop_back();
    if (!stack_.empty()) {
      // Totals climb one level per Leave: a subfolder of 10 bytes below a folder with 5 bytes of
      // files brings the latter to 15.
      stack_.back().total += total;
      stack_.back().incomplete |= incomplete;
    }
  }

  // The open handle of frame `index`. One given up before is reopened from the nearest
  // ancestor still open (from the root's whole path when none is), and every folder opened
  // on the way stays open: the walk climbs back through them next.
  int HandleOf(std::size_t index) {
    if (stack_[index].handle != DirectoryLister::kNoFolder) {
      return stack_[index].handle;
    }
    // For a path a/b/c with just a open, from stops at 0, and then b and c are reopened in turn,
    // each through the handle before it.
    std::size_t from = index;
    while (from > 0 && stack_[from].handle == DirectoryLister::kNoFolder) {
      --from;
    }
    if (stack_[from].handle == DirectoryLister::kNoFolder) {
      if (!Reopen(0, DirectoryLister::kNoFolder)) {
        return DirectoryLister::kNoFolder;
      }
    }
    for (std::size_t i = from + 1; i <= index; ++i) {
      if (!Reopen(i, stack_[i - 1].handle)) {
        return DirectoryLister::kNoFolder;
      }
    }
    return stack_[index].handle;
  }

  bool Reopen(std::size_t index, int parentHandle) {
    const int handle = step_.Open(parentHandle, stack_[index].name.constData(), [this, index] {
      // Spares the frame at index - 1, as this open goes through its handle.
      return GiveBack(index == 0 ? 0 : index - 1);
    });
    if (handle == DirectoryLister::kNoFolder) {
      stack_[index].incomplete = true;
      return false;
    }
    stack_[index].handle = handle;
    ++open_;
    KeepWithinBound(index);
    return true;
  }

  // Over the bound, the shallowest open folders above `keep` give up their descriptors.
  void KeepWithinBound(std::size_t keep) {
    // The shallowest go first because the walk returns to them last. With a bound of 2 and three
    // folders open, the topmost one closes.
    for (std::size_t i = 0; open_ > maxOpen_ && i < keep; ++i) {
      CloseFrame(stack_[i]);
    }
  }

  // Closes the shallowest open folder above `keep`; false when there is none.
  bool GiveBack(std::size_t keep) {
    for (std::size_t i = 0; i < keep; ++i) {
      if (stack_[i].handle != DirectoryLister::kNoFolder) {
        CloseFrame(stack_[i]);
        return true;
      }
    }
    return false;
  }

  void CloseFrame(Frame& frame) {
    if (frame.handle != DirectoryLister::kNoFolder) {
      context_.lister.Close(frame.handle);
      frame.handle = DirectoryLister::kNoFolder;
      --open_;
    }
  }

  ScanContext& context_;
  FolderStep step_;
  const int maxOpen_;
  const std::function<void()>& tick_;
  std::vector<Frame> stack_;
  int open_ = 0;
};

FolderScanner::FolderScanner(DirectoryLister& lister, int maxOpenFolders, ListingDetail detail)
    : lister_(lister), maxOpenFolders_(maxOpenFolders), detail_(detail) {}

void FolderScanner::SetProgress(Progress progress, std::chrono::milliseconds interval) {
  progress_ = std::move(progress);
  interval_ = interval;
}

void FolderScanner::Walk(const QString& rootKey, ScanContext& context, const std::function<void()>& tick) {
  Walker walker(context, maxOpenFolders_, tick);
  walker.Run(rootKey);
}

ScanOutcome FolderScanner::Scan(const QString& rootKey, FolderInfo& records) {
  // Stands in when no stop flag was set; declared before context, which is given a reference to
  // it.
  std::atomic<bool> ownStop{false};
  ScanContext context(lister_, detail_, stop_ != nullptr ? *stop_ : ownStop);
  auto next = std::chrono::steady_clock::now() + interval_;
  const std::function<void()> tick = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (now >= next) {
      context.Drain(records);
      if (progress_) {
        progress_(context.counters);
      }
      // The clock is read again after the callback, so that time spent there does not shorten the
      // next interval.
      next = std::chrono::steady_clock::now() + interval_;
    }
  };
  Walk(rootKey, context, tick);
  return context.Finish(records);
}
