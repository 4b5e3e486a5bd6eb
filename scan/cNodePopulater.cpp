#include "cNodePopulater.h"

#include "PosixDirectoryLister.h"

cNodePopulater::cNodePopulater(DirectoryLister* lister)
    : lister_(lister != nullptr ? lister : &PosixDirectoryLister::Shared()) {}

void cNodePopulater::SetRoot(const QString& sRootFolder) {
  TreeNodeCollection& nodes = oTreeView_->Nodes();
  nodes.Clear();
  bool hasSubFolders = false;
  const double size = GetFolderSize(sRootFolder, hasSubFolders);
  TreeNode& root = nodes.Add(QString(), TreeRelationship::None, sRootFolder, NodeText(GetFolderName(sRootFolder), size));
  root.SetTag(QString::number(size, 'f', 0));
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
  for (std::int32_t i = 0; i < count; ++i) {
    const QString& name = names.at(i);
    AddFolderNode(sStartFolder, sStartFolder + name + QLatin1Char('/'), name);
  }
}

void cNodePopulater::AddFolderNode(const QString& parentKey, const QString& key, const QString& name) {
  std::optional<QString> record = colFolderInfo.Record(key);
  if (!record) {
    // Made after the scan: measured now, which also records everything below it.
    bool hasSubFolders = false;
    GetFolderSize(key, hasSubFolders);
    record = colFolderInfo.Record(key);
  }
  if (colPopulated.Contains(key) || !record) {
    return;
  }
  const double size = record->mid(1).toDouble();
  TreeNode& node = oTreeView_->Nodes().Add(parentKey, TreeRelationship::Child, key, NodeText(name, size));
  node.SetTag(QString::number(size, 'f', 0));
  colPopulated.Add(false, key);
  if (record->startsWith(QLatin1Char('1'))) {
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
  return name + QStringLiteral(" [") + FormatSize(size) + QLatin1Char(']');
}

double cNodePopulater::GetFolderSize(const QString& sFolder, bool& bHasSubFolders) {
  const int threads = scanThreads_ > 0 ? scanThreads_ : ParallelFolderScanner::DefaultThreads(sFolder);
  ParallelFolderScanner scanner(*lister_, threads);
  scanner.SetProgress(scanProgress_);
  const std::uint64_t total = scanner.Scan(sFolder, bHasSubFolders,
                                           [this](const QByteArray& path, bool hasSubFolders, std::uint64_t size) {
                                             // A folder measured before keeps its first record.
                                             colFolderInfo.Add(path, hasSubFolders, size);
                                           },
                                           [this](std::size_t count) {
                                             colFolderInfo.Reserve(colFolderInfo.Count() + static_cast<int>(count));
                                           });
  return static_cast<double>(total);
}
