#include <QAccessible>
#include <QAccessibleTableInterface>

#include <cstdint>
#include <cstring>

#include "CountingLister.h"
#include "HugeFileLister.h"
#include "QtListModel.h"
#include "TipText.h"
#include "WindowFixture.h"

namespace {

class WindowMarks : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    lister.denied = {"locked"};
    window->SetDirectoryLister(&lister);
  }
  // The tooltip of the list row with `key`.
  QString RowTip(const QString& key) {
    auto* model = static_cast<QtListModel*>(window->lvwFolders->model());
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->RowAt(row).Key() == key) {
        return model->data(model->index(row, 0), Qt::ToolTipRole).toString();
      }
    }
    return QStringLiteral("no row");
  }
  const PieMap::Slice* SliceOf(const QString& key) {
    for (const PieMap::Slice& slice : window->picGraph->Map().Slices) {
      if (slice.Key == key) {
        return &slice;
      }
    }
    return nullptr;
  }

  // "p" holds a file and a folder that cannot be opened, "q" a file; picked and its root
  // clicked. Gives the root's key.
  QString PickMarkedTree() {
    tree.Folder("p");
    tree.File("p/f", 4000);
    tree.Folder("p/locked");
    tree.Folder("q");
    tree.File("q/g", 6000);
    const QString root = tree.RootKey();
    ChooseFolder(root);
    ClickNode(root);
    return root;
  }

  // Files named "huge..." are 2^63 - 1 bytes; folders named "locked" cannot be opened.
  HugeFileLister lister;
};

// A name as it is spoken: without the invisible marks that keep its writing direction apart.
QString Spoken(QString text) {
  text.remove(QChar(0x2068));
  text.remove(QChar(0x2069));
  return text;
}

// Every "bytes" text is written from the integer total: 3 × (2^63 - 1) bytes in all, each
// folder's 9,223,372,036,854,775,807 (the nearest double would say ...808).
TEST_F(WindowMarks, ByteCountsAreExactPastTwoToTheFiftyThree) {
  for (const char* folder : {"a", "b", "c"}) {
    tree.Folder(folder);
    tree.File(QByteArray(folder) + "/huge", 1);
  }
  const QString root = tree.RootKey();
  ChooseFolder(root);
  ClickNode(root);
  const QString one = InUserLocale("9,223,372,036,854,775,807 bytes");
  EXPECT_EQ(RowTip(root + "a/").section('\n', 1, 1), one);
  const PieMap::Slice* slice = SliceOf(root + "a/");
  ASSERT_NE(slice, nullptr);
  EXPECT_TRUE(TipText::Slice(*slice).contains(one)) << TipText::Slice(*slice).toStdString();
  EXPECT_EQ(window->trvFolders->Nodes().Item(root).Tag(), QStringLiteral("27670116110564327421"));
}

// A folder that could not be read, and one with such folders below it, carry their marks into
// the rows' and slices' tooltips; the chart's description says the breakdown is incomplete.
TEST_F(WindowMarks, RowsAndSlicesCarryTheMarks) {
  const QString root = PickMarkedTree();
  const QString incomplete = QStringLiteral("incomplete: 1 folder below could not be read");
  EXPECT_TRUE(RowTip(root + "p/").endsWith(incomplete)) << RowTip(root + "p/").toStdString();
  EXPECT_FALSE(RowTip(root + "q/").contains(QStringLiteral("incomplete")));
  ASSERT_NE(SliceOf(root + "p/"), nullptr);
  EXPECT_TRUE(TipText::Slice(*SliceOf(root + "p/")).endsWith(incomplete));
  EXPECT_TRUE(window->picGraph->accessibleDescription().endsWith(incomplete))
      << window->picGraph->accessibleDescription().toStdString();
  ClickNode(root + "p/");
  EXPECT_EQ(window->trvFolders->Nodes().Item(root + "p/locked/").Note(),
            QStringLiteral("could not be read: Permission denied"));
}

// The marks of folders that could not be read in full are read after their node, their row's
// name and their slice.
TEST_F(WindowMarks, AScreenReaderReadsTheMarksAfterNodesRowsAndSlices) {
  PickMarkedTree();
  const QString incomplete = QStringLiteral("incomplete: 1 folder below could not be read");
  QApplication::processEvents();  // the views lay their rows out

  QAccessibleTableInterface* list = QAccessible::queryAccessibleInterface(window->lvwFolders)->tableInterface();
  ASSERT_NE(list, nullptr);
  QStringList names;
  for (int row = 0; row < list->rowCount(); ++row) {
    const QString name = Spoken(list->cellAt(row, 0)->text(QAccessible::Name));
    const QString description = list->cellAt(row, 0)->text(QAccessible::Description);
    names.append(name);
    EXPECT_EQ(description, name == QStringLiteral("名前 p") ? incomplete : QString());
    EXPECT_EQ(list->cellAt(row, 1)->text(QAccessible::Description), QString());
  }
  EXPECT_TRUE(names.contains(QStringLiteral("名前 p"))) << names.join(',').toStdString();

  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window->picGraph);
  bool sliceMarked = false;
  for (int i = 0; i < chart->childCount(); ++i) {
    const bool marked = chart->child(i)->text(QAccessible::Description).endsWith(incomplete);
    EXPECT_EQ(marked, Spoken(chart->child(i)->text(QAccessible::Name)) == QStringLiteral("p")) << i;
    sliceMarked = sliceMarked || marked;
  }
  EXPECT_TRUE(sliceMarked);

  QAccessibleInterface* nodes = QAccessible::queryAccessibleInterface(window->trvFolders);
  const auto nodeDescription = [&](const QString& prefix) {
    for (int i = 0; i < nodes->childCount(); ++i) {
      QAccessibleInterface* node = nodes->child(i);
      if (node->role() == QAccessible::TreeItem && Spoken(node->text(QAccessible::Name)).startsWith(prefix)) {
        return node->text(QAccessible::Description);
      }
    }
    return QStringLiteral("no node");
  };
  window->trvFolders->expandAll();
  QApplication::processEvents();
  // Nodes are named in words: "p, 4.0 kilobytes".
  EXPECT_EQ(nodeDescription(QStringLiteral("p, ")), incomplete);
  EXPECT_EQ(nodeDescription(QStringLiteral("q, ")), QString());
}

}  // namespace
