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

}  // namespace
