#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

// The lines of a QtTextList. A line is kept as the prefix and the text it was added with
// (both shared with the caller's strings) and joined only when it is shown or asked for, so
// that a legend of a hundred thousand lines costs no text and no item object per line.
class QtTextListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit QtTextListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void Clear();
  void Append(const QString& prefix, const QStringList& texts);
  int Count() const { return static_cast<int>(lines_.size()); }
  // The line at 0-based `index` as added, or an empty text for a missing one.
  QString Given(int index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The line with undecodable file-name bytes shown as U+FFFD.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  struct Line {
    QString prefix;
    QString text;
  };
  std::vector<Line> lines_;
};
