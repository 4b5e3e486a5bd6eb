#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <deque>

#include "ListItemCollection.h"
#include "QtListItem.h"

// The rows of a QtListView and the table model that shows them: four columns under fixed
// header texts. Rows are 1-based in adding order; keys are unique and compare exactly.
// Add costs O(1). Texts show undecodable file-name bytes as U+FFFD.
class QtListModel : public QAbstractTableModel, public ListItemCollection {
  Q_OBJECT

 public:
  explicit QtListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetHeader(int column, const QString& text);

  void Clear() override;
  ListItem& Add(const QString& key, const QString& text) override;
  int Count() const override { return static_cast<int>(rows_.size()); }
  ListItem& Item(int index) override;

  // Tells the views that a cell of row `row` (0-based) changed.
  void CellChanged(int row, int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  // A deque keeps every row where it is while rows are appended, so ListItem& stays valid.
  std::deque<QtListItem> rows_;
  QHash<QString, int> keys_;
  std::array<QString, QtListItem::kColumns> headers_;
};
