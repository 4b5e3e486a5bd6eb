#include <QAccessible>

#include "WindowFixture.h"

namespace {

using WindowAccessibleTest = WindowFixture;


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
  EXPECT_EQ(names, QStringList({"フォルダ", "フォルダ ツリー", "円グラフ", "Exit", RIZUROZ_HOMEPAGE,
                                "選んだフォルダ", "フォルダの内訳"}));
  EXPECT_EQ(frame->indexOfChild(QAccessible::queryAccessibleInterface(window->lbl9)), -1);
  QAccessibleInterface* legend = QAccessible::queryAccessibleInterface(window->List2);
  EXPECT_TRUE(legend->state().invisible);
  EXPECT_FALSE(legend->state().focusable);
  // Hidden, so not among the frame's children: a screen reader never walks into its lines.
  EXPECT_EQ(frame->indexOfChild(legend), -1);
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

}  // namespace
