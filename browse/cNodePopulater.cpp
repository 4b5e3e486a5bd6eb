#include "cNodePopulater.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <thread>

#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "DisplayText.h"
#include "FileName.h"
#include "FolderKey.h"
#include "KeyError.h"
#include "NumberPattern.h"
#include "ParallelSlices.h"

cNodePopulater::cNodePopulater(DirectoryLister& lister, ScanPolicy& policy) : lister_(&lister), policy_(&policy) {}

void cNodePopulater::SetRoot(const QString& sRootFolder) {
  ClearStop();
  ScanRoot(sRootFolder);
  ApplyRoot(sRootFolder);
}

void cNodePopulater::ScanRoot(const QString& sRootFolder) {
  bool hasSubFolders = false;
  rootSize_ = GetFolderSize(sRootFolder, hasSubFolders);
}

void cNodePopulater::ApplyRoot(const QString& sRootFolder) {
  // The scan came first, so that a stopped or failed one leaves the tree as it was.
  if (stopped_) {
    return;
  }
  const double size = rootSize_;
  TreeNodeCollection& nodes = oTreeView_->Nodes();
  nodes.Clear();
  TreeNode& root = nodes.Add(QString(), TreeRelationship::None, sRootFolder, NodeText(GetFolderName(sRootFolder), size));
  const std::optional<FolderInfo::Values> record = colFolderInfo.Find(sRootFolder);
  root.SetTag(record ? FolderInfo::Decimal(record->total) : NumberPattern::Whole(size));
  const FolderInfo::Marks marks = colFolderInfo.MarksOf(sRootFolder);
  root.SetMark(MarkOf(marks), MarkNote(marks));
  colPopulated.Add(false, sRootFolder);
}

void cNodePopulater::PopulateNode(const QString& sStartFolder) {
  unmeasured_.clear();
  if (colPopulated.Item(sStartFolder)) {
    return;
  }
  stopRequested_.store(false, std::memory_order_relaxed);
  // Marked first: a folder measured below (one made after the scan) cannot recurse back here.
  colPopulated.Set(sStartFolder, true);
  if (PopulateFromRecords(sStartFolder)) {
    return;
  }
  QStringList names;
  GetSubFolders(sStartFolder, names);
  std::vector<std::optional<FolderInfo::Values>> records;
  std::vector<QString> keys;
  std::vector<NewTreeNode> prepared = PrepareChildren(sStartFolder, names, records, keys);
  if (measureElsewhere_ && !AllMeasured(keys, records)) {
    colPopulated.Set(sStartFolder, false);  // the next call, once they are measured, adds them
    return;
  }
  // How many of them the scan recorded: fewer than its listing held means some are gone.
  std::size_t scanned = 0;
  for (const std::optional<FolderInfo::Values>& record : records) {
    scanned += record ? 1 : 0;
  }
  // Then, in order on this thread, the folders made after the scan: every child is measured
  // before the first is added, so a stop leaves the node as it was.
  const QLocale locale;
  bool measured = false;
  ByteTotal added = 0;  // by the folders made after the scan
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (records[i]) {
      continue;
    }
    // Made after the scan: measured now, each on its own on this thread (a new folder is
    // mostly small, and a pool with its disk probe for each would cost far more).
    if (!measured) {
      stopped_ = false;
      measured = true;
    }
    NewTreeNode& node = prepared[i];
    if (const auto done = measured_.find(keys[i]); done != measured_.end()) {
      colFolderInfo.Merge(std::move(done->second));
      measured_.erase(done);
    } else if (!MeasureNewFolder(keys[i])) {
      // Stopped: no child is added, and the next expansion measures again.
      colPopulated.Set(sStartFolder, false);
      return;
    }
    records[i] = colFolderInfo.Find(keys[i]);
    if (records[i]) {
      Describe(node, names.at(static_cast<qsizetype>(i)), *records[i]);
      added += records[i]->total;
    }
  }
  // Subfolders recorded at the scan and gone since take their bytes away.
  const std::optional<FolderInfo::Values> own = colFolderInfo.Find(sStartFolder);
  const ByteTotal removed = own && own->subfolders > scanned ? VanishedBytes(sStartFolder, names) : 0;
  if (added != 0 || removed != 0) {
    Remeasure(sStartFolder, added, removed);
  }
  TreeNodeCollection& tree = oTreeView_->Nodes();
  // A listing names each child once, so only a node that has children already can meet one
  // of its keys again.
  const bool mayRepeat = tree.Item(sStartFolder).Children() != 0;
  const auto there = [&](const QString& key) {
    try {
      (void)tree.Item(key);
      return true;
    } catch (const KeyError&) {
      return false;
    }
  };
  // The few marked folders get their marks once they are nodes.
  std::vector<std::pair<QString, FolderInfo::Marks>> marked;
  // The nodes to add close up in place: a second list of them would double the transient
  // memory of a wide folder.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    // A folder gone before it was measured, or whose node is there already, is left out.
    if (records[i] && !(mayRepeat && there(keys[i]))) {
      if (kept != i) {
        prepared[kept] = std::move(prepared[i]);
      }
      ++kept;
      if (records[i]->incomplete || records[i]->otherFileSystem) {
        marked.emplace_back(keys[i], colFolderInfo.MarksOf(keys[i]));
      }
    }
  }
  prepared.erase(prepared.begin() + static_cast<std::ptrdiff_t>(kept), prepared.end());
  // Of no more use: let go before the tree makes its own records of the nodes.
  std::vector<QString>().swap(keys);
  std::vector<std::optional<FolderInfo::Values>>().swap(records);
  names = QStringList();
  colPopulated.AddedChildren(prepared.size());
  tree.AddChildren(sStartFolder, std::move(prepared));
  for (const auto& [key, marks] : marked) {
    tree.Item(key).SetMark(MarkOf(marks), MarkNote(marks, locale));
  }
}

bool cNodePopulater::PopulateFromRecords(const QString& sStartFolder) {
  const std::uint32_t parent = colFolderInfo.Id(sStartFolder);
  if (parent == FolderInfo::kNoParent || !colFolderInfo.OneTree()) {
    return false;
  }
  const FolderInfo::Values own = colFolderInfo.ValuesAt(parent);
  TreeNodeCollection& tree = oTreeView_->Nodes();
  if (!own.entered || own.subfolders < kParallelFrom || tree.Item(sStartFolder).Children() != 0) {
    return false;
  }
  const std::vector<std::uint32_t> ids = colFolderInfo.ChildrenOf(parent);
  // The listing takes as long as all the rest: it runs beside the sort.
  FolderListing listing;
  bool listed = false;
  std::exception_ptr failed;
  std::thread reader;
  try {
    reader = std::thread([&] {
      try {
        listed = ListFolder(sStartFolder, listing);
      } catch (...) {
        failed = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  struct Join {
    std::thread& thread;
    ~Join() {
      if (thread.joinable()) {
        thread.join();
      }
    }
  } join{reader};
  const std::vector<std::int32_t> order =
      NameOrder(ids.size(), 0, [&](std::size_t i) { return FileName::FromBytes(colFolderInfo.NameOf(ids[i]).toByteArray()); });
  // The nodes by their names' bytes in the records: no text is made for them here.
  const std::size_t count = ids.size();
  std::vector<NewFolderNode> prepared(count);
  ParallelSlices(count, ParallelThreads(count), [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint32_t id = ids[static_cast<std::size_t>(order[k])];
      const FolderInfo::Values values = colFolderInfo.ValuesAt(id);
      NewFolderNode& node = prepared[k];
      node.name = colFolderInfo.NameOf(id);
      node.bytesLow = static_cast<std::uint64_t>(values.total);
      node.bytesHigh = static_cast<std::uint64_t>(values.total >> 64);
      node.filler = values.hasSubFolders;
    }
  });
  reader.join();
  if (failed) {
    std::rethrow_exception(failed);
  }
  if (!listed || !SameFolders(listing, parent, ids.size())) {
    return false;
  }
  listing = FolderListing();  // let go before the tree makes its records
  // The few marked folders get their marks once they are nodes.
  std::vector<QString> marked;
  for (const std::uint32_t id : ids) {
    const FolderInfo::Values values = colFolderInfo.ValuesAt(id);
    if (values.incomplete || values.otherFileSystem) {
      marked.push_back(FolderKey::Child(sStartFolder, FileName::FromBytes(colFolderInfo.NameOf(id).toByteArray())));
    }
  }
  colPopulated.AddedChildren(prepared.size());
  tree.AddFolders(sStartFolder, std::move(prepared));
  const QLocale locale;
  for (const QString& key : marked) {
    const FolderInfo::Marks marks = colFolderInfo.MarksOf(key);
    tree.Item(key).SetMark(MarkOf(marks), MarkNote(marks, locale));
  }
  return true;
}

// Whether `listing` names the `count` folders recorded below `parent`: as many, each a
// recorded one (a listing names each folder once).
bool cNodePopulater::SameFolders(const FolderListing& listing, std::uint32_t parent, std::size_t count) const {
  std::size_t folders = 0;
  for (const FolderEntry& entry : listing.entries) {
    folders += entry.isFolder ? 1 : 0;
  }
  if (folders != count) {
    return false;
  }
  const std::size_t entries = listing.entries.size();
  const int threads = ParallelThreads(entries);
  std::vector<char> missing(static_cast<std::size_t>(threads), 0);
  ParallelSlices(entries, threads, [&](std::size_t slice, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && missing[slice] == 0; ++i) {
      const FolderEntry& entry = listing.entries[i];
      if (entry.isFolder &&
          colFolderInfo.ChildId(parent, QByteArrayView(listing.Name(entry), entry.nameLength)) == FolderInfo::kNoParent) {
        missing[slice] = 1;
      }
    }
  });
  return std::find(missing.begin(), missing.end(), 1) == missing.end();
}

// Each child's key, record and node texts, found below the parent's record: on several
// threads for a large folder, as nothing here writes what another child reads. A child
// without a record gets its key only.
std::vector<NewTreeNode> cNodePopulater::PrepareChildren(const QString& sStartFolder, const QStringList& names,
                                                         std::vector<std::optional<FolderInfo::Values>>& records,
                                                         std::vector<QString>& keys) const {
  const std::uint32_t parent = colFolderInfo.Id(sStartFolder);
  const auto count = static_cast<std::size_t>(names.size());
  std::vector<NewTreeNode> prepared(count);
  records.assign(count, std::nullopt);
  keys.assign(count, QString());
  ParallelSlices(count, ParallelThreads(count), [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const QString& name = names.at(static_cast<qsizetype>(i));
      keys[i] = FolderKey::Child(sStartFolder, name);
      records[i] = colFolderInfo.FindChild(parent, FileName::ToBytes(name), keys[i]);
      if (records[i]) {
        Describe(prepared[i], name, *records[i]);
      }
    }
  });
  return prepared;
}

void cNodePopulater::ExpandNode(TreeNode& N) {
  unmeasured_.clear();
  if (N.Children() == 0) {
    return;
  }
  TreeNode* first = N.Child();
  const bool placeholder = first != nullptr && first->Text() == TreeNode::kPlaceholder;
  if (placeholder) {
    oTreeView_->Nodes().Remove(first->Index());
  }
  const QString key = N.Key();
  PopulateNode(key);
  if (placeholder && !colPopulated.Item(key)) {
    // A stopped measurement added nothing: the placeholder goes back, so the node can be
    // opened again.
    oTreeView_->Nodes().Add(key, TreeRelationship::Child, QString(), TreeNode::kPlaceholder);
  }
}

ByteTotal cNodePopulater::VanishedBytes(const QString& key, const QStringList& names) const {
  QSet<QByteArray> listed;
  listed.reserve(names.size());
  for (const QString& name : names) {
    listed.insert(FileName::ToBytes(name));
  }
  ByteTotal gone = 0;
  for (const std::uint32_t child : colFolderInfo.ChildrenOf(colFolderInfo.Id(key))) {
    if (!listed.contains(colFolderInfo.NameOf(child).toByteArray())) {
      gone += colFolderInfo.Total(child);
    }
  }
  return gone;
}

void cNodePopulater::Remeasure(const QString& key, ByteTotal added, ByteTotal removed) {
  const std::uint32_t id = colFolderInfo.Id(key);
  colFolderInfo.AddUp(id, added);
  colFolderInfo.SubtractUp(id, removed);
  TreeNodeCollection& nodes = oTreeView_->Nodes();
  const QString rootKey = nodes.Item(1).Key();
  for (QString at = key; at.size() >= rootKey.size();) {
    const std::optional<FolderInfo::Values> record = colFolderInfo.Find(at);
    if (record) {
      TreeNode& node = nodes.Item(at);
      node.SetText(NodeText(GetFolderName(at), FolderInfo::ToDouble(record->total)));
      node.SetTag(FolderInfo::Decimal(record->total));
    }
    if (at == rootKey) {
      break;
    }
    at = FolderKey::Parent(at).toString();
  }
}

bool cNodePopulater::FolderIncomplete(const QString& key) const {
  const std::optional<FolderInfo::Values> record = colFolderInfo.Find(key);
  return record && record->incomplete;
}

// A child node by its name and size: the tree makes its key, text and Tag from them.
void cNodePopulater::Describe(NewTreeNode& node, const QString& name, const FolderInfo::Values& record) {
  node.name = name;
  node.bytes = record.total;
  node.filler = record.hasSubFolders;
}

QString cNodePopulater::NodeText(const QString& name, double size) { return DisplayText::NodeText(name, size); }

// Runs one scan into fresh records and keeps them only when it completed.
bool cNodePopulater::Measure(const std::function<ScanOutcome(FolderInfo&)>& scan) {
  struct BusyMark {
    std::atomic<bool>& busy;
    explicit BusyMark(std::atomic<bool>& b) : busy(b) { busy.store(true, std::memory_order_relaxed); }
    ~BusyMark() { busy.store(false, std::memory_order_relaxed); }
  } mark(busy_);
  FolderInfo records;
  if (scan(records) == ScanOutcome::Stopped) {
    stopped_ = true;
    return false;
  }
  colFolderInfo.Merge(std::move(records));
  return true;
}

bool cNodePopulater::MeasureNewFolder(const QString& key) {
  FolderInfo records;
  if (!MeasureInto(key, records)) {
    return false;
  }
  colFolderInfo.Merge(std::move(records));
  return true;
}

bool cNodePopulater::MeasureInto(const QString& key, FolderInfo& records) {
  struct BusyMark {
    std::atomic<bool>& busy;
    explicit BusyMark(std::atomic<bool>& b) : busy(b) { busy.store(true, std::memory_order_relaxed); }
    ~BusyMark() { busy.store(false, std::memory_order_relaxed); }
  } mark(busy_);
  FolderInfo scanned;
  try {
    // A new folder is mostly small: walked on this thread, with no pool started for it.
    ParallelFolderScanner scanner(*lister_, *policy_, -1);
    scanner.SetStop(&stopRequested_);
    scanner.SetProgress(scanProgress_);
    if (scanner.Scan(key, scanned) == ScanOutcome::Stopped) {
      stopped_ = true;
      return false;
    }
  } catch (const std::system_error&) {
    return true;  // gone again, or never readable: it gets no record and no node
  }
  records = std::move(scanned);
  return true;
}

cNodePopulater::Measured cNodePopulater::MeasureFolders(const std::vector<QString>& keys) {
  stopped_ = false;
  Measured measured;
  measured.reserve(keys.size());
  for (const QString& key : keys) {
    FolderInfo records;
    if (!MeasureInto(key, records)) {
      break;
    }
    measured.emplace_back(key, std::move(records));
  }
  return measured;
}

void cNodePopulater::TakeMeasured(Measured measured) {
  for (auto& [key, records] : measured) {
    measured_.insert_or_assign(key, std::move(records));
  }
}

bool cNodePopulater::AllMeasured(const std::vector<QString>& keys,
                                 const std::vector<std::optional<FolderInfo::Values>>& records) {
  unmeasured_.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!records[i] && !measured_.contains(keys[i])) {
      unmeasured_.push_back(keys[i]);
    }
  }
  return unmeasured_.empty();
}

double cNodePopulater::GetFolderSize(const QString& sFolder, bool& bHasSubFolders) {
  stopped_ = false;
  bHasSubFolders = false;
  ByteTotal total = 0;
  Measure([&](FolderInfo& records) {
    ParallelFolderScanner scanner(*lister_, *policy_, scanThreads_);
    scanner.SetProgress(scanProgress_);
    scanner.SetStop(&stopRequested_);
    const ScanOutcome outcome = scanner.Scan(sFolder, records);
    if (const std::optional<FolderInfo::Values> root = records.Find(sFolder)) {
      bHasSubFolders = root->hasSubFolders;
      total = root->total;
    }
    return outcome;
  });
  if (stopped_) {
    bHasSubFolders = false;
    return 0;
  }
  return FolderInfo::ToDouble(total);
}
