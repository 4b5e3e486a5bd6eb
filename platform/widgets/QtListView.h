#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeView>

#include "ListView.h"
#include "QtListModel.h"

// The four-column report list: a flat QTreeView over its own QtListModel, whole rows
// selected. The header texts and column widths are set once when the window is built. Rows
// show in the order they were added until a column header is clicked: that sorts by the
// column (the name from A, sizes and shares from the largest), a second click reverses, and
// clearing the rows brings back the adding order and the plain header.
class QtListView : public QTreeView, public ListView {
  Q_OBJECT

 public:
  explicit QtListView(QWidget* parent = nullptr);

  ListItemCollection& ListItems() override { return model_; }
  // Column 0 to 3: its header text and its width in pixels.
  void SetColumn(int column, const QString& header, int width);
  // The column the rows are sorted by, or -1 in the adding order.
  int SortColumn() const { return sortColumn_; }
  // The view row (0-based) whose context menu is open, or -1.
  int MenuRow() const { return menuIndex_.isValid() ? menuIndex_.row() : -1; }

 signals:
  // The user asked for the context menu of the row whose key is `key`, at `global`. The
  // row is marked until the popup opened in the handler closes.
  void ContextMenu(const QString& key, QPoint global);
  // Enter on the current row, or a double-click on a row, asks to go to the row's folder.
  void RowActivated(const QString& key);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The right button leaves the selection as it is: it asks for the row's context menu.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // While the list has the keyboard focus, a dotted frame inside its edge shows it, rows or none.
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void OnHeaderClicked(int column);
  void OnRowsCleared();

  QtListModel model_;
  int sortColumn_ = -1;
  QPersistentModelIndex menuIndex_;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
