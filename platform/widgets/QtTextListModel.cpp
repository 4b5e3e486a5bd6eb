/*
 * Keeps the lines as runs in adding order, each knowing the index of its first line, and finds a
 * line's run by binary search. Both Append methods announce the new rows before they touch runs_
 * and count_, as Qt's models require. data() passes on what Given() joins, made fit for display.
 */
#include "QtTextListModel.h"

#include <algorithm>

#include "FileName.h"

void QtTextListModel::Clear() {
  beginResetModel();
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<Run>().swap(runs_);
  count_ = 0;
  endResetModel();
}

void QtTextListModel::Append(const QString& prefix, const QStringList& texts) {
  // An empty insertion would announce a last row before the first, and would leave a run without
  // lines.
  if (texts.isEmpty()) {
    return;
  }
  beginInsertRows(QModelIndex(), count_, count_ + static_cast<int>(texts.size()) - 1);
  // Lines added one at a time join the run before them: a legend's slice lines make one run.
  if (runs_.empty() || runs_.back().packed || runs_.back().prefix != prefix) {
    runs_.push_back(Run{count_, prefix, {}, {}, {}, false});
  }
  runs_.back().texts.append(texts);
  count_ += static_cast<int>(texts.size());
  endInsertRows();
}

void QtTextListModel::Append(const QString& prefix, const TextPack& pack, const std::vector<std::uint32_t>& entries) {
  if (entries.empty()) {
    return;
  }
  beginInsertRows(QModelIndex(), count_, count_ + static_cast<int>(entries.size()) - 1);
  runs_.push_back(Run{count_, prefix, {}, pack, entries, true});
  count_ += static_cast<int>(entries.size());
  endInsertRows();
}

QString QtTextListModel::Given(int index) const {
  if (index < 0 || index >= Count()) {
    return {};
  }
  const auto run = std::prev(std::upper_bound(runs_.begin(), runs_.end(), index,
                                              [](int at, const Run& each) { return at < each.first; }));
  const int line = index - run->first;
  if (run->packed) {
    const QStringView text = run->pack.View(static_cast<int>(run->entries[static_cast<std::size_t>(line)]));
    return run->prefix.isEmpty() ? text.toString() : QString(run->prefix).append(text);
  }
  const QString& text = run->texts.at(line);
  return run->prefix.isEmpty() ? text : run->prefix + text;
}

int QtTextListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant QtTextListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    return {};
  }
  return FileName::ForDisplay(Given(index.row()));
}
