// The main window's list of the largest files lying directly in the folder shown, in the
// tooltip and the description of its loose files' slice and row.
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

#include "PosixDirectoryLister.h"
#include "QtListModel.h"
#include "Rizuroz_m.h"
#include "TipText.h"

void Rizuroz_m::InstallLargestFiles() {
  largestFiles_ = new LargestFilesCache(this);
  connect(largestFiles_, &LargestFilesCache::Ready, this, &Rizuroz_m::LargestFilesReady);
  const auto lines = [this](const QString& key) { return LooseFileLines(key); };
  picGraph->SetSliceLines(lines);
  auto* rows = qobject_cast<QtListModel*>(lvwFolders->model());
  if (rows != nullptr) {
    rows->SetRowLines(lines);
    // Each breakdown replaces the rows: the files are listed again when next asked for.
    connect(rows, &QAbstractItemModel::modelReset, largestFiles_, &LargestFilesCache::Clear);
  }
}

QString Rizuroz_m::LooseFileLines(const QString& key) {
  // The loose files' slice and row carry the key of the folder shown; a subfolder's, its own.
  if (key.isEmpty() || key != shownKey_ || !oNodePopulater_ || run_->Active()) {
    return QString();
  }
  DirectoryLister& lister = lister_ != nullptr ? *lister_ : PosixDirectoryLister::Shared();
  const LargestFiles* files = largestFiles_->Find(key, lister, oNodePopulater_->LinksCountedElsewhere(key));
  return files != nullptr ? TipText::Files(*files) : TipText::FilesPending();
}

void Rizuroz_m::LargestFilesReady(const QString& key) {
  if (key != shownKey_) {
    return;
  }
  if (auto* rows = qobject_cast<QtListModel*>(lvwFolders->model())) {
    rows->RowLinesChanged(key);
  }
  const PieMap& map = picGraph->Map();
  for (std::size_t i = 0; i < map.Slices.size(); ++i) {
    if (map.Slices[i].Key == key && QAccessible::isActive()) {
      QAccessibleEvent changed(picGraph, QAccessible::DescriptionChanged);
      changed.setChild(static_cast<int>(i));
      QAccessible::updateAccessibility(&changed);
    }
  }
  // A tooltip that says the files are being listed is shown again with them.
  if (!QToolTip::isVisible()) {
    return;
  }
  const QPoint global = QCursor::pos();
  QWidget* under = QApplication::widgetAt(global);
  if (under == picGraph || under == lvwFolders->viewport()) {
    QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
    QApplication::sendEvent(under, &help);
  }
}
