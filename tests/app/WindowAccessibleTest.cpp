#include <QAccessible>
#include <QAccessibleTableInterface>

#include "CountingLister.h"
#include "WindowFixture.h"

namespace {

using WindowAccessibleTest = WindowFixture;

// A name as it is spoken: without the invisible marks that keep its writing direction apart.
QString Spoken(QString text) {
  text.remove(QChar(0x2068));
  text.remove(QChar(0x2069));
  return text;
}

// What a screen reader finds in the window: a frame named "Rizuroz" whose children are the
// controls a user sees, each with a role and a name; the legend list hidden under the
// breakdown and the empty label are not among them.
TEST_F(WindowAccessibleTest, TheWindowIsAFrameOfNamedControls) {
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.get());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Rizuroz"));
  QStringList names;
  for (int i = 0; i < frame->childCount(); ++i) {
    QAccessibleInterface* control = frame->child(i);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(frame->indexOfChild(control), i);
    EXPECT_FALSE(control->text(QAccessible::Name).isEmpty()) << i;
    if (!control->state().invisible) {
      names.append(control->text(QAccessible::Name));
    }
  }
  EXPECT_EQ(names, QStringList({"ﾌｫﾙﾀﾞ", "フォルダ ツリー", "円グラフ", "Exit", RIZUROZ_HOMEPAGE,
                                "選んだフォルダ", "フォルダの内訳"}));
  EXPECT_EQ(frame->indexOfChild(QAccessible::queryAccessibleInterface(window->lbl9)), -1);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(window->List2)->state().invisible);
}

TEST_F(WindowAccessibleTest, TheFolderLabelDescribesWhatItShows) {
  tree.Folder("music");
  tree.File("music/a.bin", 2048);
  ChooseFolder(tree.RootKey());
  QAccessibleInterface* label = QAccessible::queryAccessibleInterface(window->lbl_Folder);
  EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("選んだフォルダ"));
  EXPECT_EQ(label->text(QAccessible::Description), window->lbl_Folder->text());
  EXPECT_FALSE(label->text(QAccessible::Description).isEmpty());
}

// The marks of folders that could not be read in full are read after their node, their row's
// name and their slice.
TEST_F(WindowAccessibleTest, MarksAreInTheDescriptions) {
  CountingLister lister;
  lister.denied = {"locked"};
  window->SetDirectoryLister(&lister);
  tree.Folder("p");
  tree.File("p/f", 4000);
  tree.Folder("p/locked");
  tree.Folder("q");
  tree.File("q/g", 6000);
  const QString root = tree.RootKey();
  ChooseFolder(root);
  ClickNode(root);
  const QString incomplete = QStringLiteral("incomplete: 1 folder below could not be read");
  QApplication::processEvents();  // the views lay their rows out

  QAccessibleTableInterface* list = QAccessible::queryAccessibleInterface(window->lvwFolders)->tableInterface();
  ASSERT_NE(list, nullptr);
  QStringList names;
  for (int row = 0; row < list->rowCount(); ++row) {
    const QString name = Spoken(list->cellAt(row, 0)->text(QAccessible::Name));
    const QString description = list->cellAt(row, 0)->text(QAccessible::Description);
    names.append(name);
    EXPECT_EQ(description, name == QStringLiteral("p") ? QStringLiteral("名前\n") + incomplete : QStringLiteral("名前"));
    EXPECT_EQ(list->cellAt(row, 1)->text(QAccessible::Description), QStringLiteral("ｻｲｽﾞ"));
  }
  EXPECT_TRUE(names.contains(QStringLiteral("p"))) << names.join(',').toStdString();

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
  EXPECT_EQ(nodeDescription(QStringLiteral("p [")), incomplete);
  EXPECT_EQ(nodeDescription(QStringLiteral("q [")), QString());
}

}  // namespace
