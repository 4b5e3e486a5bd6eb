#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPair>

class QAbstractItemView;
class QTreeView;

// What a screen reader learns of the four-column list (a QTreeView without branches): a
// table, not a tree, whose cells (ListCellAccessible) read the model's AccessibleTextRole
// under their column's header and the row's name. The children are numbered as the view
// numbers them in its events: the header's cells first, then row after row.
class ListAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListAccessible(QTreeView* view);
  ~ListAccessible() override;

  // Makes `Widget` (a QTreeView shown as a flat list) answer with this interface.
  template <class Widget>
  static void Install();

  QTreeView* View() const;

  QAccessible::Role role() const override { return QAccessible::Table; }
  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override;
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // The header cell of `column` (row -1) or a cell; made when first asked for.
  QAccessibleInterface* Cell(int row, int column) const;

 private:
  void Forget();

  // The cells' interfaces by (row, column), the cache owning them.
  mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
};

template <class Widget>
void ListAccessible::Install() {
  static const bool installed = [] {
    QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
      if (object == nullptr || !object->isWidgetType() ||
          className != QLatin1String(Widget::staticMetaObject.className())) {
        return nullptr;
      }
      return new ListAccessible(static_cast<Widget*>(object));
    });
    return true;
  }();
  (void)installed;
}
