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
  ScanFolder(path);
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
  // Window-modal and not waited for: the window goes on in its own event loop.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Rizuroz"), text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  box->open();
}

QString Rizuroz_m::FolderLabelText() const {
  return shownFolder_.isEmpty() ? QString() : FileName::Isolated(shownFolder_);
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
