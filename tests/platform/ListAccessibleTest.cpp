#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>

#include <vector>

#include "QtListView.h"
#include "ShownText.h"

namespace {

const QStringList kHeaders{"名前", "ｻｲｽﾞ", "%　/ ｻﾌﾞﾌｫﾙﾀﾞ", "% / ﾌｫﾙﾀﾞ"};
// The headers as a voice reads them: half-width kana in their full-width form.
const QStringList kSpokenHeaders{"名前", "サイズ", "%　/ サブフォルダ", "% / フォルダ"};

struct ListFixture : ::testing::Test {
  void SetUp() override {
    for (int column = 0; column < 4; ++column) {
      view.SetColumn(column, kHeaders[column], 96);
    }
    view.resize(329, 161);
    view.show();
    std::vector<ListRow> rows(2);
    rows[0] = {"/d/docs/", "docs", 1024, {0.0714, 0.25}, "docs", 0, ""};
    rows[1] = {"/d/", "ﾌｧｲﾙ", 8000000, {0.9286, 0.5}, "", 0, ""};
    view.ListItems().AddRows(std::move(rows));
    QApplication::processEvents();
    face = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(face, nullptr);
    table = face->tableInterface();
    ASSERT_NE(table, nullptr);
  }

  QtListView view;
  QAccessibleInterface* face = nullptr;
  QAccessibleTableInterface* table = nullptr;
};

// A screen reader reads the breakdown list as a table (not a tree): a row per folder, four
// cells each, every cell named by its column and its value in words, under its column's
// header, beside the row's name.
TEST_F(ListFixture, RowsAreFourCellsNamedByTheirColumns) {
  EXPECT_EQ(face->role(), QAccessible::Table);
  ASSERT_EQ(table->rowCount(), 2);
  ASSERT_EQ(table->columnCount(), 4);
  const std::vector<QStringList> rows{
      {"名前 docs", "サイズ 1.0 kilobytes", "%　/ サブフォルダ 7.14 %", "% / フォルダ 25.00 %"},
      {"名前 ファイル", "サイズ 7.6 megabytes", "%　/ サブフォルダ 92.86 %", "% / フォルダ 50.00 %"},
  };
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) {
      QAccessibleInterface* cell = table->cellAt(row, column);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->role(), QAccessible::Cell);
      EXPECT_EQ(cell->text(QAccessible::Name), NumbersInUserLocale(rows[row][column])) << row << "," << column;
      EXPECT_EQ(table->columnDescription(column), kSpokenHeaders[column]);
      // The name says the column; nothing follows a cell without a mark.
      EXPECT_EQ(cell->text(QAccessible::Description), QString());
      QAccessibleTableCellInterface* place = cell->tableCellInterface();
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place->rowIndex(), row);
      EXPECT_EQ(place->columnIndex(), column);
      const QList<QAccessibleInterface*> named = place->columnHeaderCells();
      ASSERT_EQ(named.size(), 1);
      EXPECT_EQ(named[0]->role(), QAccessible::ColumnHeader);
      EXPECT_EQ(named[0]->text(QAccessible::Name), kSpokenHeaders[column]);
      const QList<QAccessibleInterface*> rowHeader = place->rowHeaderCells();
      EXPECT_EQ(rowHeader.size(), column == 0 ? 0 : 1);
      if (!rowHeader.isEmpty()) {
        EXPECT_EQ(rowHeader[0], table->cellAt(row, 0));
      }
    }
  }
  // What the window shows does not change.
  EXPECT_EQ(view.model()->data(view.model()->index(0, 1)).toString(), InUserLocale("1.0 kb"));
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), kHeaders[1]);
}

// The children are numbered as the view numbers them in its focus and selection events: the
// header's cells first, then row after row; the current row is the focused one.
TEST_F(ListFixture, ChildrenFollowTheViewsNumberingAndTheFocus) {
  EXPECT_EQ(face->childCount(), 3 * 4);
  for (int index = 0; index < face->childCount(); ++index) {
    QAccessibleInterface* child = face->child(index);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(face->indexOfChild(child), index);
    EXPECT_EQ(child->role(), index < 4 ? QAccessible::ColumnHeader : QAccessible::Cell);
    EXPECT_EQ(child->parent(), face);
  }
  view.setFocus();
  view.setCurrentIndex(view.model()->index(1, 0));
  QAccessibleInterface* focused = face->focusChild();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(face->indexOfChild(focused), 2 * 4);
  EXPECT_TRUE(focused->state().focused);
  EXPECT_TRUE(focused->state().selected);
  EXPECT_FALSE(table->cellAt(0, 0)->state().selected);
  EXPECT_EQ(table->selectedRows(), QList<int>{1});
  EXPECT_TRUE(table->selectRow(0));
  EXPECT_EQ(table->selectedRows(), QList<int>{0});

  // New rows: the cells are read again from the model.
  view.ListItems().Clear();
  std::vector<ListRow> rows(1);
  rows[0] = {"/e/", "ファイル", 500, {1, 1}, "", 0, ""};
  view.ListItems().AddRows(std::move(rows));
  QApplication::processEvents();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("サイズ 500 bytes"));
  EXPECT_EQ(table->cellAt(1, 0), nullptr);
}

}  // namespace
