#include <gtest/gtest.h>

#include <vector>

#include <QSignalSpy>

#include "DisplayText.h"
#include "KeyError.h"
#include "QtListModel.h"

namespace {

const QString kParent = QStringLiteral("/r/");

struct Child {
  QString name;  // empty: the folder's own files
  double size;
  QString key;   // a key the rule would not make, or empty
  unsigned __int128 exactBytes = 0;
  QString note;
};

const std::vector<Child>& Children() {
  static const std::vector<Child> children{
      {"b", 300, {}, 0, {}},
      {QStringLiteral("new\nline"), 100, {}, 0, {}},
      {QStringLiteral("bad") + QChar(0xDCFF), 100, {}, 0, QStringLiteral("could not be read: Permission denied")},
      {{}, 600, {}, 601, {}},                               // loose files: every digit known
      {"a", 9007199254740993.0, {}, 9007199254740993, {}},  // 2^53 + 1: the double rounds it
      {"elsewhere", 5, "/other/elsewhere/", 0, {}},
      {QStringLiteral("Äpfel"), 5, {}, 0, {}}};
  return children;
}

// The children as packed rows, their entries in the packs in reverse order.
PackedRows Packed() {
  const std::vector<Child>& children = Children();
  const auto n = static_cast<std::uint32_t>(children.size());
  PackedRows rows;
  rows.keyPrefix = kParent;
  for (std::uint32_t entry = 0; entry < n; ++entry) {
    const Child& child = children[n - 1 - entry];
    rows.texts.Append(child.name.isEmpty() ? QStringLiteral("ファイル") : DisplayText::IsolatedName(child.name));
    rows.names.Append(child.name);
    if (child.name.isEmpty()) {
      rows.keys.emplace(entry, kParent);
    } else if (!child.key.isEmpty()) {
      rows.keys.emplace(entry, child.key);
    }
    if (child.exactBytes != 0 || !child.note.isEmpty()) {
      rows.details.emplace(entry, PackedRows::Detail{child.exactBytes, child.note});
    }
  }
  rows.of = {1111, 2222};
  for (std::uint32_t i = 0; i < n; ++i) {
    rows.rows.push_back({n - 1 - i, children[i].size});
  }
  return rows;
}

// The same rows as ListRows, made from the children by the rules that PackedRows states.
std::vector<ListRow> Plain() {
  std::vector<ListRow> rows;
  for (const Child& child : Children()) {
    ListRow& row = rows.emplace_back();
    row.key = child.name.isEmpty() ? kParent : !child.key.isEmpty() ? child.key : kParent + child.name + "/";
    row.text = child.name.isEmpty() ? QStringLiteral("ファイル") : DisplayText::IsolatedName(child.name);
    row.name = child.name.isEmpty() ? row.text : child.name;
    row.size = child.size;
    row.shares = {child.size / 1111, child.size / 2222};
    row.exactBytes = child.exactBytes;
    row.note = child.note;
  }
  return rows;
}

// Every text the model shows or speaks, row by row as the views show them.
QStringList Seen(QtListModel& model) {
  QStringList seen;
  for (int row = 0; row < model.rowCount(); ++row) {
    seen.append(model.RowAt(row).Key());
    for (int column = 0; column < model.columnCount(); ++column) {
      const QModelIndex at = model.index(row, column);
      for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole),
                             int(Qt::ToolTipRole)}) {
        seen.append(at.data(role).toString());
      }
    }
  }
  return seen;
}

void Headed(QtListModel& model) {
  model.SetHeader(0, "名前");
  model.SetHeader(1, "ｻｲｽﾞ");
  model.SetHeader(2, QStringLiteral("%\u3000/ ｻﾌﾞﾌｫﾙﾀﾞ"));
  model.SetHeader(3, "% / ﾌｫﾙﾀﾞ");
  // The lines the window adds to a row, by key.
  model.SetRowLines([](const QString& key) { return key == kParent ? QStringLiteral("largest: f") : QString(); });
}

TEST(PackedRowsTest, PackedRowsShowSpeakAndSortAsTheSameListRows) {
  QtListModel packed;
  QtListModel plain;
  Headed(packed);
  Headed(plain);
  packed.AddPackedRows(Packed());
  plain.AddUniqueRows(Plain());
  ASSERT_EQ(packed.Count(), static_cast<int>(Children().size()));
  EXPECT_EQ(Seen(packed), Seen(plain));
  for (int i = 1; i <= packed.Count(); ++i) {
    EXPECT_EQ(packed.Item(i).Key(), plain.Item(i).Key()) << i;
    EXPECT_EQ(packed.Item(i).Text(), plain.Item(i).Text()) << i;
    EXPECT_EQ(packed.Item(i).SubItem(2), plain.Item(i).SubItem(2)) << i;
  }
  for (const auto& [column, order] : {std::pair{0, Qt::AscendingOrder}, std::pair{0, Qt::DescendingOrder},
                                      std::pair{1, Qt::DescendingOrder}, std::pair{-1, Qt::AscendingOrder}}) {
    packed.sort(column, order);
    plain.sort(column, order);
    EXPECT_EQ(Seen(packed), Seen(plain)) << column;
  }
  // The loose files' row is told that its lines changed, and only it.
  QSignalSpy changed(&packed, &QAbstractItemModel::dataChanged);
  packed.RowLinesChanged(kParent);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(packed.RowAt(changed[0][0].value<QModelIndex>().row()).Key(), kParent);
  packed.RowLinesChanged("/r/bad/");
  EXPECT_EQ(changed.size(), 1);
}

TEST(PackedRowsTest, LaterRowsFindThePackedKeysUsed) {
  QtListModel model;
  model.AddPackedRows(Packed());
  EXPECT_THROW(model.Add("/r/b/", "again"), KeyError);
  EXPECT_THROW(model.Add("/other/elsewhere/", "again"), KeyError);
  EXPECT_THROW(model.Add(kParent, "again"), KeyError);
  model.Add("/r/elsewhere/", "new");  // the given key replaced the rule's
  // A second packed batch comes after the first, as ListRows.
  PackedRows more;
  more.keyPrefix = "/s/";
  more.texts.Append(u"c");
  more.names.Append(u"c");
  more.of = {14, 28};
  more.rows.push_back({0, 7});
  model.AddPackedRows(std::move(more));
  const int last = model.Count();
  EXPECT_EQ(last, static_cast<int>(Children().size()) + 2);
  EXPECT_EQ(model.Item(last).Key(), "/s/c/");
  EXPECT_EQ(model.Item(last).Text(), "c");
  EXPECT_EQ(model.Item(last).SubItem(2), DisplayText::Share(0.5));
  EXPECT_EQ(model.Item(1).Key(), "/r/b/");
  model.Clear();
  model.AddPackedRows(Packed());
  EXPECT_EQ(model.Item(4).Key(), kParent);
}

TEST(PackedRowsTest, SharesOfNothingAreNoneAndStayWhenASizeIsSet) {
  QtListModel model;
  PackedRows rows;
  rows.keyPrefix = kParent;
  rows.texts.Append(u"a");
  rows.names.Append(u"a");
  rows.of = {0, 400};  // a folder measured after the scan below a parent of 0 bytes
  rows.rows.push_back({0, 100});
  model.AddPackedRows(std::move(rows));
  EXPECT_EQ(model.Item(1).SubItem(2), DisplayText::Share(0));
  EXPECT_EQ(model.Item(1).SubItem(3), DisplayText::Share(0.25));
  model.Item(1).SetSize(200);
  EXPECT_EQ(model.Item(1).Size(), 200);
  EXPECT_EQ(model.Item(1).SubItem(1), DisplayText::Size(200));
  EXPECT_EQ(model.Item(1).SubItem(3), DisplayText::Share(0.25));
  EXPECT_EQ(model.Item(1).Key(), "/r/a/");
  EXPECT_EQ(model.Item(1).Text(), "a");
}

}  // namespace
