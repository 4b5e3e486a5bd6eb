#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>

#include "QtListView.h"

namespace {

// A screen reader reads the breakdown list as a table: a row per folder, four cells each,
// every cell under its column's name.
TEST(ListAccessible, RowsAreFourCellsUnderTheColumnNames) {
  QtListView view;
  const QStringList headers{"名前", "ｻｲｽﾞ", "%　/ ｻﾌﾞﾌｫﾙﾀﾞ", "% / ﾌｫﾙﾀﾞ"};
  for (int column = 0; column < 4; ++column) {
    view.SetColumn(column, headers[column], 96);
  }
  view.resize(329, 161);
  view.show();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(face, nullptr);
  QAccessibleTableInterface* table = face->tableInterface();
  ASSERT_NE(table, nullptr);
  ListItem& docs = view.ListItems().Add("/d/docs/", "docs");
  docs.SetSubItem(1, "1.0 kb");
  docs.SetSubItem(2, "25.00%");
  docs.SetSubItem(3, "10.00%");
  view.ListItems().Add("/d/", "ファイル").SetSubItem(1, "3.0 kb");
  QApplication::processEvents();
  ASSERT_EQ(table->rowCount(), 2);
  ASSERT_EQ(table->columnCount(), 4);
  const QStringList row{"docs", "1.0 kb", "25.00%", "10.00%"};
  for (int column = 0; column < 4; ++column) {
    QAccessibleInterface* cell = table->cellAt(0, column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), row[column]);
    EXPECT_EQ(table->columnDescription(column), headers[column]);
    // Also in the cell's own description, for bridges that give no cell its header.
    EXPECT_EQ(cell->text(QAccessible::Description), headers[column]);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    const QList<QAccessibleInterface*> named = place->columnHeaderCells();
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0]->text(QAccessible::Name), headers[column]);
  }
}

}  // namespace
