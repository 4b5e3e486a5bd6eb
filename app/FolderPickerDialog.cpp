#include "FolderPickerDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>

FolderPickerDialog::FolderPickerDialog(QWidget* owner, const QString& title, const QString& startFolder)
    : QFileDialog(owner, title, startFolder) {
  // Set before anything else: only the widget dialog has the field read below.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setFileMode(QFileDialog::Directory);
  setOption(QFileDialog::ShowDirsOnly, true);
  // The program writes nothing: no "Create New Folder", rename or delete in the picker.
  setOption(QFileDialog::ReadOnly, true);
  // What the user types replaces any row selected before, which Qt's dialog would otherwise
  // answer with, or write back into the field as soon as the field lost the focus.
  if (QLineEdit* field = PathField()) {
    connect(field, &QLineEdit::textEdited, this, [this] {
      if (auto* list = findChild<QListView*>(QStringLiteral("listView"))) {
        list->selectionModel()->clearSelection();
      }
    });
  }
}

QLineEdit* FolderPickerDialog::PathField() const {
  return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString FolderPickerDialog::Resolve(const QString& typed) const {
  QString path = typed;
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
    path.replace(0, 1, QDir::homePath());
  }
  return QDir::cleanPath(directory().absoluteFilePath(path));
}

void FolderPickerDialog::accept() {
  const QLineEdit* field = PathField();
  const QString typed = field != nullptr ? field->text() : QString();
  if (typed == QLatin1String("..")) {
    QFileDialog::accept();  // Qt's own: goes up one folder and stays open
    return;
  }
  if (typed.isEmpty()) {
    chosen_ = QDir::cleanPath(directory().absolutePath());
    QDialog::accept();
    return;
  }
  const QString path = Resolve(typed);
  const QFileInfo info(path);
  if (!info.exists()) {
    ShowProblem(path, tr("This folder does not exist."));
    return;
  }
  if (!info.isDir()) {
    ShowProblem(path, tr("This is not a folder."));
    return;
  }
  chosen_ = path;
  QDialog::accept();
}

// Window-modal and not waited for: the dialog stays open for the user to mend the path.
void FolderPickerDialog::ShowProblem(const QString& path, const QString& problem) {
  auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), path + QLatin1Char('\n') + problem,
                              QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("folderProblem"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}
