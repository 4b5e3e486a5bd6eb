#include "Rizuroz_B.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include "FileName.h"
#include "FolderPickerDialog.h"
#include "PickerInputRelay.h"

QString Rizuroz_B::sBrowseStartFolder;
Rizuroz_B::Picker Rizuroz_B::picker_;

QString Rizuroz_B::BrowseForFolder(QWidget* hWnd, const QString& sTitle, std::int32_t /*lFlags*/,
                                   const QString& sInitialFolder) {
  if (!sInitialFolder.isEmpty()) {
    sBrowseStartFolder = sInitialFolder;
  }
  const QString chosen =
      picker_ ? picker_(hWnd, sTitle, sBrowseStartFolder) : ShowDialog(hWnd, sTitle, sBrowseStartFolder);
  // A cancel still leaves a newly given start folder in place; the chosen folder is never stored
  // as one.
  if (chosen.isEmpty()) {
    return QString();
  }
  QString path = QDir::cleanPath(QDir(chosen).absolutePath());
  // "/home/a" gains its closing "/", while the root already ends in one.
  if (!path.endsWith(QLatin1Char('/'))) {
    path += QLatin1Char('/');
  }
  // Folder keys keep the file name bytes exactly.
  return FileName::FromBytes(QFile::encodeName(path));
}

QString Rizuroz_B::LaunchFolder() {
  // Empty when the working directory was removed (getcwd fails).
  const QString current = QDir::currentPath();
  return !current.isEmpty() && QFileInfo(current).isDir() ? current : QDir::homePath();
}

void Rizuroz_B::SetPicker(Picker picker) { picker_ = std::move(picker); }

QString Rizuroz_B::StartFolder() { return sBrowseStartFolder; }

QString Rizuroz_B::ShowDialog(QWidget* owner, const QString& title, const QString& startFolder) {
  FolderPickerDialog dialog(owner, title, startFolder);
  // Shown without Qt's modality, which would drop the keys typed before the picker has the
  // keyboard; the relay keeps the rest of the program from input as modality does.
  const PickerInputRelay relay(&dialog);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.show();
  dialog.activateWindow();
  loop.exec(QEventLoop::DialogExec);
  return dialog.result() == QDialog::Accepted ? dialog.Chosen() : QString();
}
