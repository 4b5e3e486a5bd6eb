#include <gtest/gtest.h>

#include "QtTextList.h"

namespace {

TEST(QtTextListTest, LinesKeepTheirAddingOrder) {
  QtTextList list;
  for (const char* line : {"Other - c", "Other - d", "b:47.0%", "a:50.0%", "その他:3.0%"}) {
    list.AddItem(QString::fromUtf8(line));
  }
  ASSERT_EQ(list.ListCount(), 5);
  EXPECT_EQ(list.List(0), "Other - c");
  EXPECT_EQ(list.List(4), "その他:3.0%");
  EXPECT_EQ(list.item(2)->text(), "b:47.0%");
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
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Other - caf\uFFFD"));
}

TEST(QtTextListTest, ABatchOfLinesFollowsTheLinesBeforeItInOrder) {
  QtTextList list;
  list.AddItem("first");
  const QString undecodable = QStringLiteral("Other - caf") + QChar(0xDCE9);
  list.AddItems({"Other - b", undecodable, "Other - a"});
  list.AddItems({});
  list.AddItem("last");
  ASSERT_EQ(list.ListCount(), 5);
  const QStringList given{list.List(0), list.List(1), list.List(2), list.List(3), list.List(4)};
  EXPECT_EQ(given, QStringList({"first", "Other - b", undecodable, "Other - a", "last"}));
  EXPECT_EQ(list.item(2)->text(), QStringLiteral("Other - caf\uFFFD"));
  EXPECT_EQ(list.item(3)->text(), "Other - a");
}

}  // namespace
