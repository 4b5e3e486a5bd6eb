#pragma once

#include <QAccessible>
#include <QPointer>
#include <QTreeView>

class ListAccessible;

// One cell of the list as assistive technology sees it, or (row -1) the header of its
// column: named by the model's AccessibleTextRole (its display text where that is empty),
// described by its AccessibleDescriptionRole, under its column's header cell and beside the
// row's first cell as its row header.
class ListCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  ListCellAccessible(QTreeView* view, int row, int column);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

 private:
  ListAccessible* List() const;
  QModelIndex Index() const;

  QPointer<QTreeView> view_;
  int row_;
  int column_;
};
