#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "TextPack.h"

// The lines of a QtTextList, kept in runs: lines added one by one or as texts share a run of
// their prefix and texts (both shared with the caller's strings); lines taken from a text
// pack keep the pack and their entries. A line is joined only when it is shown or asked
// for, so that a legend of a hundred thousand lines costs a few bytes a line.
class QtTextListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit QtTextListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void Clear();
  void Append(const QString& prefix, const QStringList& texts);
  void Append(const QString& prefix, const TextPack& pack, const std::vector<std::uint32_t>& entries);
  int Count() const { return count_; }
  // The line at 0-based `index` as added, or an empty text for a missing one.
  QString Given(int index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The line with undecodable file-name bytes shown as U+FFFD.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  struct Run {
    int first = 0;  // the index of its first line
    QString prefix;
    QStringList texts;  // its lines' texts, or
    TextPack pack;      // with `entries`, the texts of its lines in the pack
    std::vector<std::uint32_t> entries;
    bool packed = false;
  };
  std::vector<Run> runs_;
  int count_ = 0;
};
