#include <QAccessible>

#include "QtListModel.h"
#include "TipText.h"
#include "WindowFixture.h"

namespace {

using WindowLargestFiles = WindowFixture;

// The "ファイル" slice and row of the folder shown: its tooltip and accessible description
// first say the files are being listed, then list them (made on a thread of its own, once).
// A file with hard links in two folders of the scan counts in the one whose key is smaller,
// and only there is it listed.
TEST_F(WindowLargestFiles, LooseFilesSliceAndRowListTheFilesTheScanCountedThere) {
  tree.Folder("a");
  tree.Folder("b");
  tree.Folder("b/sub");
  tree.File("a/shared", 3000);
  tree.HardLink("a/shared", "b/shared");
  tree.File("b/own", 1000);
  tree.File("b/.dot", 2000);
  tree.File("b/sub/deep", 500);
  const QString root = tree.RootKey();
  ChooseFolder(root);
  const QString loose = QString::fromUtf8("ファイル");
  const QLocale locale;
  const auto line = [&](const QString& name, std::uint64_t size) {
    return "  " + DisplayText::IsolatedName(name) + ": " + DisplayText::Size(static_cast<double>(size), locale) +
           " · " + DisplayText::ExactBytes(size, locale);
  };
  const struct {
    QString folder;
    QString files;
  } cases[] = {
      {root + "b/", line(".dot", 2000) + "\n" + line("own", 1000)},
      {root + "a/", line("shared", 3000)},
  };
  for (const auto& c : cases) {
    ClickNode(c.folder);
    const PieMap& map = window->picGraph->Map();
    int slice = -1;
    for (std::size_t i = 0; i < map.Slices.size(); ++i) {
      if (map.Slices[i].Text == loose) {
        slice = static_cast<int>(i);
      }
    }
    ASSERT_GE(slice, 0) << c.folder.toStdString();
    EXPECT_EQ(map.Slices[static_cast<std::size_t>(slice)].Key, c.folder);
    const QString head = TipText::Slice(map.Slices[static_cast<std::size_t>(slice)]);
    // Hovered first: being listed.
    EXPECT_EQ(window->picGraph->SliceTip(slice), head + "\n" + TipText::FilesPending());
    QTRY_COMPARE(window->picGraph->SliceTip(slice), head + "\n" + c.files);

    // The row says the same, in its tooltip and its name cell's description.
    auto* rows = qobject_cast<QtListModel*>(window->lvwFolders->model());
    ASSERT_NE(rows, nullptr);
    int row = -1;
    for (int r = 0; r < rows->rowCount(); ++r) {
      if (rows->data(rows->index(r, 0)).toString() == loose) {
        row = r;
      }
    }
    ASSERT_GE(row, 0);
    EXPECT_TRUE(rows->data(rows->index(row, 0), Qt::ToolTipRole).toString().endsWith("\n" + c.files));
    // A screen reader is given the same lines in words a voice reads.
    EXPECT_EQ(rows->data(rows->index(row, 0), Qt::AccessibleDescriptionRole).toString(),
              DisplayText::SpokenLines(c.files));
    // A subfolder's slice and row add nothing.
    for (int r = 0; r < rows->rowCount(); ++r) {
      if (r != row) {
        EXPECT_FALSE(rows->data(rows->index(r, 0), Qt::ToolTipRole).toString().contains(TipText::FilesPending()));
      }
    }
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window->picGraph);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->child(slice), nullptr);
    EXPECT_TRUE(chart->child(slice)->text(QAccessible::Description).endsWith("\n" + DisplayText::SpokenLines(c.files)));
  }
}

}  // namespace
