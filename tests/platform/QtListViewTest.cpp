#include <gtest/gtest.h>

#include <QHeaderView>

#include "KeyError.h"
#include "QtListView.h"

namespace {

class QtListViewTest : public ::testing::Test {
 protected:
  QString Shown(int row, int column) const {
    const QAbstractItemModel* model = view.model();
    return model->data(model->index(row, column)).toString();
  }

  QtListView view;
  ListItemCollection& rows = view.ListItems();
};

TEST_F(QtListViewTest, ColumnsHaveTheirHeadersAndWidths) {
  const QStringList headers{"名前", "ｻｲｽﾞ", "%　/ ｻﾌﾞﾌｫﾙﾀﾞ", "% / ﾌｫﾙﾀﾞ"};
  for (int column = 0; column < 4; ++column) {
    view.SetColumn(column, headers[column], 96);
  }
  ASSERT_EQ(view.model()->columnCount(), 4);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(view.model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    EXPECT_EQ(view.header()->sectionSize(column), 96);
  }
  EXPECT_THROW(view.SetColumn(4, "x", 10), KeyError);
}

TEST_F(QtListViewTest, AddAppendsRowsWithTheirSubItems) {
  ListItem& docs = rows.Add("docs", "docs");
  docs.SetSubItem(1, "1.0 kb");
  docs.SetSubItem(3, "50.00%");
  rows.Add("Music", "Music").SetSubItem(2, "25.00%");
  ASSERT_EQ(rows.Count(), 2);
  ASSERT_EQ(view.model()->rowCount(), 2);
  EXPECT_EQ(&rows.Item(1), &docs);
  EXPECT_EQ(rows.Item(2).Key(), "Music");
  EXPECT_EQ(docs.SubItem(1), "1.0 kb");
  EXPECT_EQ(docs.SubItem(2), "");
  const QStringList shown{Shown(0, 0), Shown(0, 1), Shown(0, 2), Shown(0, 3), Shown(1, 0), Shown(1, 2)};
  EXPECT_EQ(shown, QStringList({"docs", "1.0 kb", "", "50.00%", "Music", "25.00%"}));
}

TEST_F(QtListViewTest, KeysAreUniqueAndExact) {
  rows.Add("docs", "docs");
  EXPECT_THROW(rows.Add("docs", "again"), KeyError);
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_EQ(view.model()->rowCount(), 1);
  rows.Add("Docs", "Docs");
  rows.Add({}, "no key");
  rows.Add({}, "no key either");
  EXPECT_EQ(rows.Count(), 4);
}

TEST_F(QtListViewTest, BadIndicesAndColumnsThrow) {
  ListItem& row = rows.Add("a", "a");
  for (const int index : {0, 2}) {
    EXPECT_THROW(rows.Item(index), KeyError) << index;
  }
  for (const int column : {0, 4}) {
    EXPECT_THROW(row.SetSubItem(column, "x"), KeyError) << column;
    EXPECT_THROW(row.SubItem(column), KeyError) << column;
  }
}

TEST_F(QtListViewTest, RowsStayPutWhileManyAreAdded) {
  ListItem& first = rows.Add("first", "first");
  for (int i = 0; i < 5000; ++i) {
    rows.Add(QString::number(i), QString::number(i));
  }
  first.SetSubItem(1, "still here");
  EXPECT_EQ(Shown(0, 1), "still here");
  EXPECT_EQ(Shown(5000, 0), "4999");
}

TEST_F(QtListViewTest, ClearRemovesEveryRowAndKey) {
  rows.Add("a", "a");
  rows.Add("b", "b");
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(view.model()->rowCount(), 0);
  EXPECT_EQ(rows.Add("a", "a again").Text(), "a again");
  EXPECT_EQ(&rows.Item(1), &rows.Item(1));
}

TEST_F(QtListViewTest, UndecodableBytesShowAsReplacementCharacters) {
  const QString name = QStringLiteral("caf") + QChar(0xDCE9);
  ListItem& row = rows.Add(name, name);
  EXPECT_EQ(row.Text(), name);
  EXPECT_EQ(Shown(0, 0), QStringLiteral("caf\uFFFD"));
}

}  // namespace
