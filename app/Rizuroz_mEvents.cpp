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
  if (populaterWork_ > 0) {
    return;  // no input reaches the window while the populater works; never replace it then
  }
  const QString path = Rizuroz_B::BrowseForFolder(this, QStringLiteral("Select a folder."), 1,
                                                  QCoreApplication::applicationDirPath());
  if (path.isEmpty()) {
    return;
  }
  RunPopulaterWork([this, &path] {
    shownFolder_ = FileName::ForDisplay(path);
    lbl_Folder->setText(FileName::Isolated(shownFolder_));
    // The label is repainted now; input waits, so that nothing re-enters this handler.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    oNodePopulater_ = std::make_unique<cNodePopulater>(lister_);
    oNodePopulater_->SetoTreeView(trvFolders);
    oNodePopulater_->SetBreakdownTargets(lvwFolders, List2, font().family());
    oNodePopulater_->SetScanProgress([this](const ScanCounters& counters) { ShowScanProgress(counters); });
    oNodePopulater_->SetRoot(path);
    lbl_Folder->setText(FileName::Isolated(shownFolder_));
    oNodePopulater_->PopulateNode(path);
  });
}

void Rizuroz_m::RunPopulaterWork(const std::function<void()>& work) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++populaterWork_;
  try {
    work();
  } catch (const std::exception&) {
    // An error from the scan or the tree (out of memory, a tree widget refusing a node)
    // must not end the program from inside an event handler: what was built stays.
  }
  --populaterWork_;
  QApplication::restoreOverrideCursor();
  if (populaterWork_ > 0) {
    return;
  }
  // A measurement shows its progress in the label; afterwards it names the folder again.
  lbl_Folder->setText(FileName::Isolated(shownFolder_));
  if (exitPending_) {
    exitPending_ = false;
    Cmd_Exit_Click();
  } else if (closePending_) {
    closePending_ = false;
    close();
  }
}

void Rizuroz_m::ShowScanProgress(const ScanCounters& counters) {
  const QLocale locale;
  const double megabytes = static_cast<double>(counters.bytes.load(std::memory_order_relaxed)) / 1048576.0;
  lbl_Folder->setText(FileName::Isolated(shownFolder_) + QStringLiteral(" — ") +
                      locale.toString(static_cast<qulonglong>(counters.folders.load(std::memory_order_relaxed))) +
                      QStringLiteral(" folders, ") + NumberPattern::Grouped1(megabytes) + QStringLiteral(" mb"));
  // Paint only: no user input reaches the window while the scan runs, so nothing re-enters.
  // A request to close that arrives here waits for the end of the populater's work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Rizuroz_m::Cmd_Exit_Click() {
  hide();
  if (populaterWork_ > 0) {
    exitPending_ = true;  // as a close does, the end waits for the populater's work
    return;
  }
  // The operating system takes the caches back when the process ends: walking them to free
  // them would keep the user waiting, so the populater is let go of, not destroyed.
  released_ = std::move(oNodePopulater_);
  endProgram_();
}

void Rizuroz_m::closeEvent(QCloseEvent* event) {
  if (populaterWork_ > 0) {
    // Takes effect when the populater's work ends.
    closePending_ = true;
    event->ignore();
    return;
  }
  // Gone from the screen first: releasing the caches of a large scan takes a moment.
  hide();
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
  // Expanding may measure folders made after the scan.
  RunPopulaterWork([this, &node] { oNodePopulater_->ExpandNode(node); });
}

void Rizuroz_m::trvFolders_NodeClick(TreeNode& node) {
  if (!oNodePopulater_) {
    return;
  }
  RunPopulaterWork([this, &node] {
    trvFolders_Expand(node);
    oNodePopulater_->GraphNode(node, *picGraph);
  });
}
