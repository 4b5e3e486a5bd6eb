// The main window's event handlers.
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "FileName.h"
#include "NumberPattern.h"
#include "Rizuroz_B.h"
#include "Rizuroz_m.h"

void Rizuroz_m::Cmd_Folder_Click() {
  const QString path = Rizuroz_B::BrowseForFolder(this, QStringLiteral("Select a folder."), 1,
                                                  QCoreApplication::applicationDirPath());
  if (path.isEmpty()) {
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString shown = FileName::ForDisplay(path);
  lbl_Folder->setText(shown);
  // From here to the end of the scan a request to close waits for the scan to end. The
  // label is repainted now; input waits, so that nothing re-enters this handler.
  scanning_ = true;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  try {
    oNodePopulater_ = std::make_unique<cNodePopulater>();
    oNodePopulater_->SetoTreeView(trvFolders);
    oNodePopulater_->SetBreakdownTargets(lvwFolders, List2, font().family());
    oNodePopulater_->SetScanProgress(
        [this, shown](const ScanCounters& counters) { ShowScanProgress(shown, counters); });
    oNodePopulater_->SetRoot(path);
    scanning_ = false;
    lbl_Folder->setText(shown);
    oNodePopulater_->PopulateNode(path);
  } catch (const std::exception&) {
    // An error from the scan or the tree (out of memory, a tree widget refusing a node)
    // must not end the program from inside an event handler: what was built stays.
    scanning_ = false;
    lbl_Folder->setText(shown);
  }
  QApplication::restoreOverrideCursor();
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

void Rizuroz_m::ShowScanProgress(const QString& path, const ScanCounters& counters) {
  const QLocale locale;
  const double megabytes = static_cast<double>(counters.bytes.load(std::memory_order_relaxed)) / 1048576.0;
  lbl_Folder->setText(path + QStringLiteral(" — ") +
                      locale.toString(static_cast<qulonglong>(counters.folders.load(std::memory_order_relaxed))) +
                      QStringLiteral(" folders, ") + NumberPattern::Grouped1(megabytes) + QStringLiteral(" mb"));
  // Paint only: no user input reaches the window while the scan runs, so nothing re-enters.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Rizuroz_m::Cmd_Exit_Click() {
  Form_Unload();
  hide();
  endProgram_();
}

void Rizuroz_m::closeEvent(QCloseEvent* event) {
  if (scanning_) {
    // Takes effect when the scan ends.
    closePending_ = true;
    event->ignore();
    return;
  }
  Form_Unload();
  event->accept();
}

void Rizuroz_m::lbl_URL_Click() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QUrl url(lbl_URL->text(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    QDesktopServices::openUrl(url);  // a failure shows nothing
  }
  QApplication::restoreOverrideCursor();
}

bool Rizuroz_m::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbl_URL && event->type() == QEvent::MouseButtonRelease &&
      lbl_URL->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
    lbl_URL_Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Rizuroz_m::trvFolders_Expand(TreeNode& node) {
  if (!oNodePopulater_) {
    return;
  }
  try {
    oNodePopulater_->ExpandNode(node);
  } catch (const std::exception&) {
    // A tree that no longer matches the file system never ends the program.
  }
}

void Rizuroz_m::trvFolders_NodeClick(TreeNode& node) {
  if (!oNodePopulater_) {
    return;
  }
  trvFolders_Expand(node);
  try {
    oNodePopulater_->GraphNode(node, *picGraph);
  } catch (const std::exception&) {
    // As for the expansion: what was drawn and listed up to the error stays.
  }
}
