/*
 * Feeds lines into a QtTextList singly, in batches, and as a prefix plus texts or pack entries,
 * then reads them back by row. Two readings are compared: List, which returns the text as it was
 * given, and the widget's model, which holds what is shown. They differ for a lone surrogate such
 * as U+DCE9, which List keeps and the model turns into U+FFFD. Rows count from 0, and List answers
 * a row outside the list with an empty string.
 */
#include <gtest/gtest.h>

#include "QtTextList.h"

namespace {

// Goes through the model's display role and not through List, so a test can tell the shown text
// from the stored one.
QString Shown(const QtTextList& list, int row) { return list.model()->index(row, 0).data().toString(); }

TEST(QtTextListTest, LinesKeepTheirAddingOrder) {
  QtTextList list;
  for (const char* line : {"Other - c", "Other - d", "b:47.0%", "a:50.0%", "その他:3.0%"}) {
    list.AddItem(QString::fromUtf8(line));
  }
  ASSERT_EQ(list.ListCount(), 5);
  EXPECT_EQ(list.List(0), "Other - c");
  EXPECT_EQ(list.List(4), "その他:3.0%");
  EXPECT_EQ(Shown(list, 2), "b:47.0%");
  EXPECT_EQ(list.List(5), "");
  EXPECT_EQ(list.List(-1), "");
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
}

TEST(QtTextListTest, UndecodableBytesShowAsReplacementCharacters) {
  QtTextList list;
  const QString line = QStringLiteral("Other - caf") + QChar(0xDCE9);
  list.AddItem(line);
  EXPECT_EQ(list.List(0), line);
  EXPECT_EQ(Shown(list, 0), QStringLiteral("Other - caf\uFFFD"));
}

TEST(QtTextListTest, ABatchOfLinesFollowsTheLinesBeforeItInOrder) {
  QtTextList list;
  list.AddItem("first");
  const QString undecodable = QStringLiteral("Other - caf") + QChar(0xDCE9);
  list.AddItems({"Other - b", undecodable, "Other - a"});
  // An empty batch must leave no blank row: the count below is 1 + 3 + 0 + 1 = 5.
  list.AddItems({});
  list.AddItem("last");
  ASSERT_EQ(list.ListCount(), 5);
  const QStringList given{list.List(0), list.List(1), list.List(2), list.List(3), list.List(4)};
  EXPECT_EQ(given, QStringList({"first", "Other - b", undecodable, "Other - a", "last"}));
  EXPECT_EQ(Shown(list, 2), QStringLiteral("Other - caf\uFFFD"));
  EXPECT_EQ(Shown(list, 3), "Other - a");
}

TEST(QtTextListTest, PrefixedLinesReadAsJoined) {
  QtTextList list;
  list.AddItem("first");
  list.AddPrefixed("Other - ", {"b", QStringLiteral("caf") + QChar(0xDCE9)});
  list.AddPrefixed("Other - ", {});
  ASSERT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.List(1), "Other - b");
  EXPECT_EQ(list.List(2), QStringLiteral("Other - caf") + QChar(0xDCE9));
  EXPECT_EQ(Shown(list, 2), QStringLiteral("Other - caf\uFFFD"));
}

TEST(QtTextListTest, PackedLinesReadInTheOrderOfTheirEntries) {
  QtTextList list;
  TextPack pack;
  for (const QString& text : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("caf") + QChar(0xDCE9)}) {
    pack.Append(text);
  }
  list.AddItem("first");
  // The numbers are entries of the pack, in the order wanted and with repeats allowed: {2, 0, 1,
  // 0} gives rows 1 to 4 as caf…, a, b, a.
  list.AddPrefixed("Other - ", pack, {2, 0, 1, 0});
  list.AddPrefixed("Other - ", pack, {});
  list.AddItem("b:47.0%");
  list.AddPrefixed(QString(), pack, {1});
  list.AddItem("last");
  const QStringList expected{"first",   "Other - caf" + QString(QChar(0xDCE9)), "Other - a", "Other - b", "Other - a",
                             "b:47.0%", "b",                                    "last"};
  ASSERT_EQ(list.ListCount(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list.List(i), expected[i]) << i;
  }
  EXPECT_EQ(Shown(list, 1), QStringLiteral("Other - caf\uFFFD"));
  EXPECT_EQ(list.model()->index(4, 0).data(Qt::AccessibleTextRole).toString(), "Other - a");
  // Eight lines fill rows 0 to 7, so row 8 is the first one past the end.
  EXPECT_EQ(list.List(8), "");
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  // The pack still serves after Clear, and rows start again at 0.
  list.AddPrefixed("Other - ", pack, {1});
  EXPECT_EQ(list.List(0), "Other - b");
}

}  // namespace
