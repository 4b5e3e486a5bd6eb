// The main window's event handlers.
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "DisplayText.h"
#include "FileName.h"
#include "PosixDirectoryLister.h"
#include "PosixScanPolicy.h"
#include "Rizuroz_B.h"
#include "Rizuroz_m.h"

void Rizuroz_m::Cmd_Folder_Click() {
  if (run_->Active()) {
    return;  // no input reaches the window while the populater works; never replace it then
  }
  const QString path = Rizuroz_B::BrowseForFolder(this, QStringLiteral("Select a folder."), 1,
                                                  Rizuroz_B::LaunchFolder());
  if (path.isEmpty()) {
    return;
  }
  // The picker had the keyboard: the window takes it back, so that Escape reaches it.
  activateWindow();
  RunPopulaterWork(path, [this, &path] {
    const QString previousFolder = shownFolder_;
    shownFolder_ = DisplayText::Name(path);
    ShowFolderLabel(FolderLabelText());
    // The label is repainted now; other input is swallowed, so nothing re-enters this handler.
    QCoreApplication::processEvents();
    // The new populater replaces the old one only once its scan is complete: a stopped (or
    // failed) scan leaves the old populater, its tree, the list, the chart and the label.
    auto fresh = std::make_unique<cNodePopulater>(
        lister_ != nullptr ? *lister_ : PosixDirectoryLister::Shared(), PosixScanPolicy::Shared());
    fresh->SetoTreeView(trvFolders);
    fresh->SetBreakdownTargets(lvwFolders, List2, font().family());
    fresh->SetScanProgress([this](const ScanCounters& counters) { ShowScanProgress(counters); });
    bool complete = false;
    run_->SetWorking(fresh.get());
    try {
      if (!run_->StopAsked()) {
        fresh->SetRoot(path);
        complete = !fresh->Stopped();
      }
    } catch (...) {
      run_->SetWorking(oNodePopulater_.get());
      shownFolder_ = previousFolder;
      throw;
    }
    if (!complete) {
      run_->SetWorking(oNodePopulater_.get());
      shownFolder_ = previousFolder;
      return;
    }
    oNodePopulater_ = std::move(fresh);
    run_->SetWorking(oNodePopulater_.get());
    ShowFolderLabel(FolderLabelText());
    // The label says how many folders could not be read; their nodes say which and why.
    const std::uint32_t unread = oNodePopulater_->UnreadFolders();
    lbl_Folder->setToolTip(unread == 0 ? QString()
                                       : QLocale().toString(unread) + (unread == 1 ? QStringLiteral(" folder could not be read")
                                                                                  : QStringLiteral(" folders could not be read")));
    oNodePopulater_->PopulateNode(path);
    // The new root is selected and broken down, as a click on it does: the chart and the
    // list never show a folder of the tree that was replaced.
    TreeNode& root = trvFolders->Nodes().Item(path);
    trvFolders->Reveal(root);
    oNodePopulater_->GraphNode(root, *picGraph);
    shownKey_ = path;
    // The keyboard goes where the user goes next: the arrows and type-ahead act on the new
    // tree at once. A cancelled or stopped pick leaves the focus where it was.
    trvFolders->setFocus(Qt::OtherFocusReason);
  });
}

void Rizuroz_m::RunPopulaterWork(const QString& path, const std::function<void()>& work) {
  if (!run_->Active()) {
    workPath_ = path;
    failure_.clear();
  }
  const bool outermost = run_->Run(oNodePopulater_.get(), [&] {
    try {
      work();
    } catch (const std::exception& error) {
      // What was built up to the error stays; the user is told once the work is over, when
      // input reaches the window again.
      if (failure_.isEmpty()) {
        failure_ = FailureText(workPath_, error);
      }
    }
  });
  if (!outermost) {
    return;  // an inner run
  }
  // A measurement shows its progress in the label; afterwards it names the folder again.
  ShowFolderLabel(FolderLabelText());
  if (run_->TakeEnd()) {
    // The work was stopped for it. A close ends the program as the exit button does: freeing
    // the caches of a large tree one by one would keep the user waiting.
    Cmd_Exit_Click();
    return;
  }
  if (chartStale_) {
    RedrawChart();  // the window was resized meanwhile
  }
  if (!failure_.isEmpty()) {
    ShowFailure(std::exchange(failure_, QString()));
  }
}

QString Rizuroz_m::FailureText(const QString& path, const std::exception& error) {
  QString reason;
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    reason = QString::fromStdString(system->code().message());
  } else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    reason = QString::fromStdString(std::generic_category().message(ENOMEM));
  } else {
    reason = QString::fromLocal8Bit(error.what());
  }
  // Both as names are shown: a newline or a control character in them stays on its line.
  return QStringLiteral("The folder could not be scanned:\n") + DisplayText::Name(path) + QLatin1Char('\n') +
         DisplayText::Name(reason);
}

void Rizuroz_m::ShowFailure(const QString& text) {
  if (showFailure_) {
    showFailure_(text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Rizuroz"), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString Rizuroz_m::FolderLabelText() const {
  return shownFolder_.isEmpty() ? QString() : FileName::Isolated(shownFolder_);
}

void Rizuroz_m::ShowScanProgress(const ScanCounters& counters) {
  ShowFolderLabel(DisplayText::Progress(FolderLabelText(), counters.folders.load(std::memory_order_relaxed),
                                        counters.bytes.load(std::memory_order_relaxed)));
  // Repaints and a request to close get through; of the user's input only Escape does (the
  // input guard swallows the rest), so nothing re-enters the window.
  QCoreApplication::processEvents();
}

void Rizuroz_m::Cmd_Exit_Click() {
  hide();
  if (run_->Active()) {
    run_->EndWhenDone();  // the program ends as soon as the stopped work has returned
    return;
  }
  // The operating system takes the caches back when the process ends: walking them to free
  // them would keep the user waiting, so the populater is let go of, not destroyed.
  released_ = std::move(oNodePopulater_);
  endProgram_();
}

void Rizuroz_m::closeEvent(QCloseEvent* event) {
  if (run_->Active()) {
    // The work stops; the program ends once it has returned.
    hide();
    run_->EndWhenDone();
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
  const bool web = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
  const bool opened = web && openUrl_(url);
  QApplication::restoreOverrideCursor();
  if (!opened) {
    ShowFailure(QStringLiteral("The home page could not be opened:\n") + lbl_URL->text() +
                (web ? QStringLiteral("\nNo web browser was found.") : QStringLiteral("\nThis is no web address.")));
  }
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
  // Expanding may measure folders made after the scan; a stopped measurement adds no child
  // and leaves the node closed, as it was.
  RunPopulaterWork(node.Key(), [this, &node] {
    oNodePopulater_->ExpandNode(node);
    if (run_->StopAsked()) {
      trvFolders->Collapse(node);
    }
  });
}

void Rizuroz_m::trvFolders_NodeClick(TreeNode& node) {
  if (!oNodePopulater_) {
    return;
  }
  RunPopulaterWork(node.Key(), [this, &node] {
    trvFolders_Expand(node);
    // A stopped measurement keeps the breakdown shown.
    if (!run_->StopAsked()) {
      oNodePopulater_->GraphNode(node, *picGraph);
      shownKey_ = node.Key();
    }
  });
}
