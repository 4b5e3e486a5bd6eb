#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <deque>
#include <vector>

#include "ListItemCollection.h"
#include "QtListItem.h"

// The rows of a QtListView and the table model that shows them: four columns under fixed
// header texts. Rows are 1-based in adding order; keys are unique and compare exactly.
// Add costs O(1). Texts show undecodable file-name bytes as U+FFFD.
//
// The views may show the rows in another order (sort) while Item and the adding order stay
// as they are; each row's tooltip gives its name, its size in bytes and both shares.
class QtListModel : public QAbstractTableModel, public ListItemCollection {
  Q_OBJECT

 public:
  explicit QtListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetHeader(int column, const QString& text);

  void Clear() override;
  ListItem& Add(const QString& key, const QString& text) override;
  int Count() const override { return static_cast<int>(rows_.size()); }
  ListItem& Item(int index) override;
  // One insertion for all the rows, so that a breakdown of many rows costs one layout.
  void AddRows(std::vector<ListRow> rows) override;

  // Tells the views that a cell of row `row` (0-based, adding order) changed.
  void CellChanged(int row, int column);
  // The row the views show at `viewRow` (0-based); throws KeyError for a missing one.
  const QtListItem& RowAt(int viewRow) const;

  // Shows the rows by column 0 (the name, in the user's locale, letter case aside, then by
  // the exact name) or by
  // size (columns 1 to 3: the shares are sizes over one folder's size), ties in adding
  // order; column -1 brings back the adding order. Clear brings it back too.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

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
  // When sorted: the adding-order row shown at each place, and the place of each row.
  std::vector<int> order_;
  std::vector<int> place_;

  int SourceRow(int viewRow) const;
  int ViewRow(int sourceRow) const;
  QString ToolTip(const QtListItem& row) const;
};
