/*
 * Fills a list view through its row collection and checks what the Qt model then shows. The
 * collection counts rows from 1 and keeps them in adding order, while the model counts from 0 and
 * follows the current sort, so tests use both to see that they stay matched. One group covers
 * columns, keys, batches and cell texts; the sorting fixture shows the view with four rows and
 * sends real header clicks and menu events. Clearing the rows also resets the sort.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTest>

#include "KeyError.h"
#include "QtListView.h"
#include "ShownText.h"

namespace {

class QtListViewTest : public ::testing::Test {
 protected:
  // The row counts from 0 in the order shown, so Shown(0, …) matches rows.Item(1) only while the
  // list is unsorted.
  QString Shown(int row, int column) const {
    const QAbstractItemModel* model = view.model();
    return model->data(model->index(row, column)).toString();
  }

  QtListView view;
  // Members are initialised in the order they are declared, so this reference has to stay below
  // the view it comes from.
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
  // The list has four columns, 0 to 3, and doesn't grow to take a fifth.
  EXPECT_THROW(view.SetColumn(4, "x", 10), KeyError);
}

TEST_F(QtListViewTest, AddAppendsRowsWithTheirSubItems) {
  ListItem& docs = rows.Add("docs", "docs");
  docs.SetSubItem(1, "1.0 kb");
  docs.SetSubItem(3, "50.00%");
  rows.Add("Music", "Music").SetSubItem(2, "25.00%");
  ASSERT_EQ(rows.Count(), 2);
  ASSERT_EQ(view.model()->rowCount(), 2);
  // Item() gives back the very row that Add() returned, not a copy, so a cell set through either
  // reference shows in the view.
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
  // A refused key leaves neither a row in the collection nor one in the model.
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_EQ(view.model()->rowCount(), 1);
  rows.Add("Docs", "Docs");
  // An empty key means no key: such rows are left out of the uniqueness check and can be added
  // repeatedly. Keys that differ in letter case count as different.
  rows.Add({}, "no key");
  rows.Add({}, "no key either");
  EXPECT_EQ(rows.Count(), 4);
}

ListRow Row(const QString& key, const QString& text, double size, double share = 0.5, double ofRoot = 0.25) {
  // The two shares become the texts of columns 2 and 3, so the defaults read 50.00% and 25.00%.
  return ListRow{key, text, size, {share, ofRoot}, {}, {}, {}};
}

TEST_F(QtListViewTest, ABatchOfRowsIsAddedAsOneByOne) {
  rows.Add("docs", "docs");
  std::vector<ListRow> batch;
  batch.push_back(Row("Music", "Music", 3));
  batch.push_back(Row({}, "files", 5));
  rows.AddRows(std::move(batch));
  ASSERT_EQ(rows.Count(), 3);
  ASSERT_EQ(view.model()->rowCount(), 3);
  EXPECT_EQ(rows.Item(2).Key(), "Music");
  EXPECT_EQ(rows.Item(2).Size(), 3);
  // The number texts as the size and share patterns write them.
  EXPECT_EQ(rows.Item(3).SubItem(3), InUserLocale("25.00%"));
  // The expected number texts go through InUserLocale so that the comparison holds whatever the
  // locale's number format.
  const QStringList shown{Shown(1, 0), Shown(1, 1), Shown(1, 2), Shown(2, 3)};
  EXPECT_EQ(shown, QStringList({"Music", InUserLocale("3 bytes"), InUserLocale("50.00%"), InUserLocale("25.00%")}));
  // A used key stops the batch there, the rows before it added.
  std::vector<ListRow> clash;
  clash.push_back(Row("Video", "Video", 1));
  clash.push_back(Row("Music", "again", 1));
  clash.push_back(Row("Photos", "Photos", 1));
  // Three rows were there and "Video" goes in before the clash, which makes four; "Photos" comes
  // after it and is never added.
  EXPECT_THROW(rows.AddRows(std::move(clash)), KeyError);
  EXPECT_EQ(rows.Count(), 4);
  EXPECT_EQ(view.model()->rowCount(), 4);
  EXPECT_EQ(rows.Item(4).Key(), "Video");
  std::vector<ListRow> twice;
  twice.push_back(Row("Books", "Books", 1));
  twice.push_back(Row("Books", "Books", 1));
  // A key repeated within one batch clashes as well: the first "Books" stays, the second throws,
  // and the count goes from 4 to 5.
  EXPECT_THROW(rows.AddRows(std::move(twice)), KeyError);
  EXPECT_EQ(rows.Count(), 5);
  EXPECT_THROW(rows.Add("Books", "again"), KeyError) << "the batch's keys are known";
}

// Rows whose keys the caller vouches for: written from their numbers when shown, a cell set
// later wins, and a later Add still finds their keys.
TEST_F(QtListViewTest, UniqueRowsAreKeptWithoutTextsAndTheirKeysStayKnown) {
  std::vector<ListRow> batch;
  batch.push_back(Row("/r/a/", "a", 1536, 0.0712, 1));
  batch.push_back(Row("/r/", "files", 100, 1.0 / 32, 0));
  rows.AddUniqueRows(std::move(batch));
  ASSERT_EQ(rows.Count(), 2);
  // The texts come from the numbers: 1536 / 1024 is 1.5 kb, and 1.0 / 32 is 3.125 percent, whose
  // half rounds up to 03.13%.
  EXPECT_EQ(QStringList({Shown(0, 1), Shown(0, 2), Shown(0, 3), Shown(1, 2)}),
            QStringList({InUserLocale("1.5 kb"), InUserLocale("07.12%"), InUserLocale("100.00%"), InUserLocale("03.13%")}));
  // Two calls have to return the same object; otherwise the cell set through the reference below
  // would be lost.
  EXPECT_EQ(&rows.Item(1), &rows.Item(1));
  rows.Item(1).SetSubItem(2, "given");
  EXPECT_EQ(Shown(0, 2), "given");
  // Setting column 2 by hand replaces that text alone; column 1 is still written from the size.
  EXPECT_EQ(rows.Item(1).SubItem(1), InUserLocale("1.5 kb"));
  EXPECT_THROW(rows.Add("/r/a/", "again"), KeyError);
  std::vector<ListRow> more;
  more.push_back(Row("/r/b/", "b", 1));
  rows.AddUniqueRows(std::move(more));
  EXPECT_THROW(rows.Add("/r/b/", "again"), KeyError);
  // A row from Add() has no numbers to write, so its cells are empty until they are set.
  EXPECT_EQ(rows.Add("/r/c/", "c").SubItem(1), "");
  EXPECT_EQ(rows.Count(), 4);
}

TEST_F(QtListViewTest, BadIndicesAndColumnsThrow) {
  ListItem& row = rows.Add("a", "a");
  // With one row the valid index is 1, so 0 and 2 lie just outside at either end. Sub-item columns
  // run from 1 to 3, as column 0 holds the row's own text.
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
  // Callers keep references to rows while adding more, so growth must not move the stored rows.
  // Enough are added here to outgrow a small initial buffer.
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
  // Clearing forgets the keys too; if it didn't, adding "a" a second time would throw.
  EXPECT_EQ(rows.Add("a", "a again").Text(), "a again");
  EXPECT_EQ(&rows.Item(1), &rows.Item(1));
}

TEST_F(QtListViewTest, UndecodableBytesShowAsReplacementCharacters) {
  // 0xDCE9 is half of a surrogate pair and is not valid text by itself. The row keeps it
  // unchanged, so text and key still match the original name, and it is replaced only in what the
  // model shows.
  const QString name = QStringLiteral("caf") + QChar(0xDCE9);
  ListItem& row = rows.Add(name, name);
  EXPECT_EQ(row.Text(), name);
  EXPECT_EQ(Shown(0, 0), QStringLiteral("caf\uFFFD"));
}

class QtListViewSortTest : public QtListViewTest {
 protected:
  void SetUp() override {
    const QStringList headers{"名前", "ｻｲｽﾞ", "%　/ ｻﾌﾞﾌｫﾙﾀﾞ", "% / ﾌｫﾙﾀﾞ"};
    for (int column = 0; column < 4; ++column) {
      view.SetColumn(column, headers[column], 80);
    }
    // The view is shown and its events handled first, so that the header has its final geometry
    // before a click is aimed at it. Four columns of 80 fit into the width of 329 without
    // scrolling.
    view.resize(329, 161);
    view.show();
    QApplication::processEvents();
    // Smallest first, as a breakdown lists them; sizes whose texts sort the other way.
    AddRow("c", 9, "9 bytes");
    // B and a have equal sizes to show how ties are ordered, and the capital B tells a sort that
    // ignores case (a B c d) from one by character code, which would put B first.
    AddRow("B", 10, "10 bytes");
    AddRow("a", 10, "10 bytes");
    AddRow("d", 1024, "1.0 kb");
  }
  void AddRow(const QString& name, double size, const QString& sizeText) {
    ListItem& row = rows.Add(name, name);
    row.SetSize(size);
    row.SetSubItem(1, sizeText);
  }
  void ClickHeader(int column) {
    QHeaderView* header = view.header();
    // Mouse events go to the header's viewport, in its coordinates. The middle of a section is
    // clear of the borders, where a press would start resizing a column.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  QString ShownNames() const {
    QStringList names;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
      names << Shown(row, 0);
    }
    return names.join(' ');
  }
};

// The clicks build on one another: a second click on a column reverses it, and moving to another
// column starts with that column's own first direction, descending for sizes and shares, ascending
// for names. B stays ahead of a in both directions of column 1, so reversing doesn't simply turn
// the list around.
TEST_F(QtListViewSortTest, HeaderClicksSortByTheColumnAndAgainReverse) {
  const struct {
    int column;
    const char* shown;
    Qt::SortOrder order;
  } clicks[] = {
      {1, "d B a c", Qt::DescendingOrder},  // sizes, not their texts; ties in adding order
      {1, "c B a d", Qt::AscendingOrder},
      {0, "a B c d", Qt::AscendingOrder},  // names regardless of letter case
      {0, "d c B a", Qt::DescendingOrder},
      {3, "d B a c", Qt::DescendingOrder},  // a share is a size over one folder's size
      {2, "d B a c", Qt::DescendingOrder},
  };
  ASSERT_FALSE(view.header()->isSortIndicatorShown());
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.column);
    ClickHeader(click.column);
    EXPECT_EQ(ShownNames(), click.shown);
    EXPECT_EQ(view.SortColumn(), click.column);
    EXPECT_TRUE(view.header()->isSortIndicatorShown());
    EXPECT_EQ(view.header()->sortIndicatorSection(), click.column);
    EXPECT_EQ(view.header()->sortIndicatorOrder(), click.order);
  }
  // The rows themselves keep their adding order.
  EXPECT_EQ(rows.Item(1).Text(), "c");
  EXPECT_EQ(rows.Item(4).Text(), "d");
}

TEST_F(QtListViewSortTest, SortedRowsKeepTheirCellsSelectionAndMenuKeys) {
  view.setCurrentIndex(view.model()->index(2, 0));  // "a"
  ClickHeader(1);  // d B a c
  EXPECT_EQ(Shown(view.currentIndex().row(), 0), "a");
  EXPECT_TRUE(view.selectionModel()->isRowSelected(view.currentIndex().row(), {}));
  // Item(1) is the first row added whatever the sort, and its new cell has to appear where that
  // row is now shown, at model row 3.
  rows.Item(1).SetSubItem(2, "03.00%");  // "c", shown last
  EXPECT_EQ(Shown(3, 2), "03.00%");
  rows.Add("e", "e");
  // A row added while the list is sorted goes to the end; it isn't sorted into place.
  EXPECT_EQ(Shown(4, 0), "e");

  std::vector<QString> keys;
  QObject::connect(&view, &QtListView::ContextMenu, [&](const QString& key, QPoint) { keys.push_back(key); });
  // The event lands in column 1 of the first shown row, yet the signal carries the key of the
  // whole row, "d". The second event falls below the last row and must send nothing.
  const QPoint at = view.visualRect(view.model()->index(0, 1)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
  QApplication::sendEvent(view.viewport(), &event);
  const QPoint below(5, view.viewport()->height() - 2);
  QContextMenuEvent none(QContextMenuEvent::Mouse, below, view.viewport()->mapToGlobal(below));
  QApplication::sendEvent(view.viewport(), &none);
  EXPECT_EQ(keys, std::vector<QString>{"d"});
}

TEST_F(QtListViewSortTest, ClearingBringsBackTheAddingOrderAndThePlainHeader) {
  ClickHeader(0);
  // The second click leaves the names descending. If Clear() kept that column and direction, the
  // click after it would not give the ascending "y z".
  ClickHeader(0);
  rows.Clear();
  EXPECT_FALSE(view.header()->isSortIndicatorShown());
  EXPECT_EQ(view.SortColumn(), -1);
  AddRow("z", 1, "1 bytes");
  AddRow("y", 2, "2 bytes");
  EXPECT_EQ(ShownNames(), "z y");
  ClickHeader(0);  // a fresh start: from A again
  EXPECT_EQ(ShownNames(), "y z");
}

TEST_F(QtListViewSortTest, ARowsTooltipGivesItsNameBytesAndShares) {
  ListItem& row = rows.Add("/r/photos/", "photos");
  row.SetSize(1234567);
  row.SetSubItem(2, "12.34%");
  row.SetSubItem(3, "05.67%");
  // The separator is taken from the locale, so 1234567 is expected as 1,234,567 or as the locale
  // writes it.
  const QString group = QLocale().groupSeparator();
  const QString expected = "photos\n1" + group + "234" + group + "567 bytes\n%　/ ｻﾌﾞﾌｫﾙﾀﾞ: 12.34%\n% / ﾌｫﾙﾀﾞ: 05.67%";
  // The fixture has already added four rows, so the new one is model row 4. Its byte count comes
  // from SetSize(), as column 1 was not set, and the shares come from the cells, each after its
  // column's header; two different columns give the same text.
  EXPECT_EQ(view.model()->data(view.model()->index(4, 0), Qt::ToolTipRole).toString(), expected);
  EXPECT_EQ(view.model()->data(view.model()->index(4, 3), Qt::ToolTipRole).toString(), expected);
}

}  // namespace
