#include <gtest/gtest.h>

#include <vector>

#include "DisplayText.h"
#include "KeyError.h"
#include "QtListModel.h"

namespace {

ListRow Row(const QString& key, const QString& text) {
  ListRow row;
  row.key = key;
  row.text = text;
  row.size = 1;
  return row;
}

// Rows of one folder's children, its own files and rows of other folders keep their keys
// exactly, whatever their shown names, and a later Add finds each of them used.
TEST(ListRowKeys, EveryRowGivesBackItsKeyExactly) {
  QtListModel model;
  const QString control = QStringLiteral("new\nline");  // shown as "new␊line"
  const QString escaped = QStringLiteral("bad") + QChar(0xDCFF);
  std::vector<ListRow> rows;
  rows.push_back(Row("/r/a/", DisplayText::IsolatedName("a")));
  rows.push_back(Row("/r/" + control + "/", DisplayText::IsolatedName(control)));
  rows.push_back(Row("/r/" + escaped + "/", DisplayText::IsolatedName(escaped)));
  rows.push_back(Row("/r/", QStringLiteral("ファイル")));          // the folder's own files
  rows.push_back(Row("/elsewhere/b/", DisplayText::IsolatedName("b")));  // another parent
  rows.push_back(Row("/r/c/", QStringLiteral("c")));                // a text without the isolate marks
  rows.push_back(Row({}, DisplayText::IsolatedName("d")));
  std::vector<QString> keys;
  for (const ListRow& row : rows) {
    keys.push_back(row.key);
  }
  model.AddUniqueRows(std::move(rows));
  ASSERT_EQ(model.Count(), 7);
  for (int i = 1; i <= model.Count(); ++i) {
    EXPECT_EQ(model.Item(i).Key(), keys[static_cast<std::size_t>(i - 1)]) << i;
  }
  // The keys are indexed as given: a later Add finds each one used.
  EXPECT_THROW(model.Add("/r/a/", "again"), KeyError);
  EXPECT_THROW(model.Add("/r/" + control + "/", "again"), KeyError);
  model.Add("/r/e/", "e");
  EXPECT_EQ(model.Item(8).Key(), "/r/e/");
  // The order by name reads the name the key ends in.
  model.sort(0, Qt::AscendingOrder);
  EXPECT_EQ(model.RowAt(0).Key(), "/r/a/");
}

}  // namespace
