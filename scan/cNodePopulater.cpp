#include "cNodePopulater.h"

#include "FileName.h"
#include "NumberPattern.h"
#include "PosixDirectoryLister.h"

cNodePopulater::cNodePopulater(DirectoryLister* lister)
    : lister_(lister != nullptr ? lister : &PosixDirectoryLister::Shared()) {}

void cNodePopulater::SetRoot(const QString& sRootFolder) {
  TreeNodeCollection& nodes = oTreeView_->Nodes();
  nodes.Clear();
  bool hasSubFolders = false;
  const double size = GetFolderSize(sRootFolder, hasSubFolders);
  TreeNode& root = nodes.Add(QString(), TreeRelationship::None, sRootFolder, NodeText(GetFolderName(sRootFolder), size));
  root.SetTag(NumberPattern::Whole(size));
  colPopulated.Add(false, sRootFolder);
}

void cNodePopulater::PopulateNode(const QString& sStartFolder) {
  bool& populated = colPopulated.Item(sStartFolder);
  if (populated) {
    return;
  }
  // Marked first: a folder measured below (one made after the scan) cannot recurse back here.
  populated = true;
  QStringList names;
  const std::int32_t count = GetSubFolders(sStartFolder, names);
  QString key;
  for (std::int32_t i = 0; i < count; ++i) {
    const QString& name = names.at(i);
    key.reserve(sStartFolder.size() + name.size() + 1);
    key.append(sStartFolder).append(name).append(QLatin1Char('/'));
    AddFolderNode(sStartFolder, key, name);
    key = QString();
  }
}

void cNodePopulater::AddFolderNode(const QString& parentKey, const QString& key, const QString& name) {
  std::optional<FolderInfo::Values> record = colFolderInfo.Find(key);
  if (!record) {
    // Made after the scan: measured now, which also records everything below it.
    bool hasSubFolders = false;
    GetFolderSize(key, hasSubFolders);
    record = colFolderInfo.Find(key);
  }
  if (colPopulated.Contains(key) || !record) {
    return;
  }
  const auto size = static_cast<double>(record->total);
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
  if (first != nullptr && first->Text() == QLatin1String("FILLER")) {
    oTreeView_->Nodes().Remove(first->Index());
  }
  PopulateNode(N.Key());
}

QString cNodePopulater::NodeText(const QString& name, double size) {
  const QString sizeText = FormatSize(size);
  QString text;
  text.reserve(name.size() + sizeText.size() + 5);
  // The name is isolated: its own direction marks cannot reorder the size text after it.
  text.append(FileName::Isolated(name)).append(QLatin1String(" [")).append(sizeText).append(QLatin1Char(']'));
  return text;
}

double cNodePopulater::GetFolderSize(const QString& sFolder, bool& bHasSubFolders) {
  const int threads = scanThreads_ > 0 ? scanThreads_ : ParallelFolderScanner::DefaultThreads(sFolder);
  ParallelFolderScanner scanner(*lister_, threads);
  scanner.SetProgress(scanProgress_);
  const std::uint64_t total = scanner.Scan(sFolder, bHasSubFolders,
                                           [this](const QByteArray& path, bool hasSubFolders, std::uint64_t size) {
                                             // A folder measured before keeps its first record.
                                             colFolderInfo.Add(path, hasSubFolders, size);
                                           });
  return static_cast<double>(total);
}
