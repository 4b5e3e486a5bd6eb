#include "cNodePopulater.h"

#include "FileName.h"
#include "FolderScanner.h"
#include "NumberPattern.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"

cNodePopulater::cNodePopulater(DirectoryLister* lister, ScanPolicy* policy)
    : lister_(lister != nullptr ? lister : &PosixDirectoryLister::Shared()),
      policy_(policy != nullptr ? policy : &PosixScanPolicy::Shared()) {}

void cNodePopulater::SetRoot(const QString& sRootFolder) {
  stopRequested_.store(false, std::memory_order_relaxed);
  // The scan comes first, so that a stopped or failed one leaves the tree as it was.
  bool hasSubFolders = false;
  const double size = GetFolderSize(sRootFolder, hasSubFolders);
  if (stopped_) {
    return;
  }
  TreeNodeCollection& nodes = oTreeView_->Nodes();
  nodes.Clear();
  TreeNode& root = nodes.Add(QString(), TreeRelationship::None, sRootFolder, NodeText(GetFolderName(sRootFolder), size));
  root.SetTag(NumberPattern::Whole(size));
  colPopulated.Add(false, sRootFolder);
}

void cNodePopulater::PopulateNode(const QString& sStartFolder) {
  if (colPopulated.Item(sStartFolder)) {
    return;
  }
  stopRequested_.store(false, std::memory_order_relaxed);
  // Marked first: a folder measured below (one made after the scan) cannot recurse back here.
  colPopulated.Item(sStartFolder) = true;
  QStringList names;
  const std::int32_t count = GetSubFolders(sStartFolder, names);
  QStringList keys;
  keys.reserve(count);
  bool measured = false;
  for (std::int32_t i = 0; i < count; ++i) {
    const QString& name = names.at(i);
    QString key;
    key.reserve(sStartFolder.size() + name.size() + 1);
    key.append(sStartFolder).append(name).append(QLatin1Char('/'));
    if (!colFolderInfo.Contains(key)) {
      // Made after the scan: measured now, each on its own on this thread (a new folder is
      // mostly small, and a pool with its disk probe for each would cost far more).
      if (!measured) {
        stopped_ = false;
        measured = true;
      }
      if (!MeasureNewFolder(key)) {
        // Stopped: no child is added, and the next expansion measures again.
        colPopulated.Item(sStartFolder) = false;
        return;
      }
    }
    keys.append(std::move(key));
  }
  // Every child is measured before the first is added, so a stop leaves the node as it was.
  for (std::int32_t i = 0; i < count; ++i) {
    AddFolderNode(sStartFolder, keys.at(i), names.at(i));
  }
}

void cNodePopulater::AddFolderNode(const QString& parentKey, const QString& key, const QString& name) {
  const std::optional<FolderInfo::Values> record = colFolderInfo.Find(key);
  if (colPopulated.Contains(key) || !record) {
    return;
  }
  const double size = FolderInfo::ToDouble(record->total);
  TreeNode& node = oTreeView_->Nodes().Add(parentKey, TreeRelationship::Child, key, NodeText(name, size));
  node.SetTag(NumberPattern::Whole(size));
  colPopulated.Add(false, key);
  if (record->hasSubFolders) {
    oTreeView_->Nodes().Add(key, TreeRelationship::Child, QString(), QStringLiteral("FILLER"));
  }
}

void cNodePopulater::ExpandNode(TreeNode& N) {
  if (N.Children() == 0) {
    return;
  }
  TreeNode* first = N.Child();
  const bool placeholder = first != nullptr && first->Text() == QLatin1String("FILLER");
  if (placeholder) {
    oTreeView_->Nodes().Remove(first->Index());
  }
  const QString key = N.Key();
  PopulateNode(key);
  if (placeholder && !colPopulated.Item(key)) {
    // A stopped measurement added nothing: the placeholder goes back, so the node can be
    // opened again.
    oTreeView_->Nodes().Add(key, TreeRelationship::Child, QString(), QStringLiteral("FILLER"));
  }
}

bool cNodePopulater::FolderIncomplete(const QString& key) const {
  const std::optional<FolderInfo::Values> record = colFolderInfo.Find(key);
  return record && record->incomplete;
}

QString cNodePopulater::NodeText(const QString& name, double size) {
  const QString sizeText = FormatSize(size);
  QString text;
  text.reserve(name.size() + sizeText.size() + 5);
  // The name is isolated: its own direction marks cannot reorder the size text after it.
  text.append(FileName::Isolated(name)).append(QLatin1String(" [")).append(sizeText).append(QLatin1Char(']'));
  return text;
}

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
  return Measure([&](FolderInfo& records) {
    FolderScanner scanner(*lister_, ParallelFolderScanner::DescriptorBudget(policy_->DescriptorLimit()));
    scanner.SetStop(&stopRequested_);
    if (scanProgress_) {
      scanner.SetProgress(scanProgress_);
    }
    return scanner.Scan(key, records);
  });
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
