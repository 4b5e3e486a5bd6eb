#pragma once

#include <QFileDialog>
#include <QString>

class QLineEdit;

// Qt's own folder dialog, made to answer with what the user confirmed. Qt's dialog answers
// with the rows its list holds selected, and while the path is typed its completion selects
// each typed prefix that names an existing folder; when the keys arrive faster than the
// dialog handles them (a busy or one-core machine), an earlier prefix stays selected beside
// the typed folder and wins over the text. Here typing clears the list's selection, and the
// confirmed text decides: a typed path that is a folder is the answer, one that is not keeps
// the dialog open with a message; with nothing typed, the answer is the folder it shows.
class FolderPickerDialog : public QFileDialog {
  Q_OBJECT

 public:
  FolderPickerDialog(QWidget* owner, const QString& title, const QString& startFolder);

  // The confirmed folder, absolute; empty until the dialog was accepted.
  QString Chosen() const { return chosen_; }
  // The file-name field the user types into.
  QLineEdit* PathField() const;
  // The text the user confirmed, as an absolute path: "~" and "~/..." are the home folder,
  // a relative path is taken from the folder the dialog shows.
  QString Resolve(const QString& typed) const;

 public slots:
  void accept() override;

 private:
  void ShowProblem(const QString& path, const QString& problem);

  QString chosen_;
};
