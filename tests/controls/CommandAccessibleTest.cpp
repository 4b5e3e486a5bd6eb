#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>

#include "CommandFixture.h"

namespace {

TEST(CommandAccessible, AScreenReaderSeesAButtonNamedByItsCaptionThatItCanPress) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  button.SetCaption(QStringLiteral("ﾌｫﾙﾀﾞ"));
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Button);
  EXPECT_EQ(face->childCount(), 0);  // the caption is its name, not a label inside it
  // Heard, not seen: the half-width caption is named in its full-width form, which voices
  // read as a word.
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("フォルダ"));
  EXPECT_EQ(button.Caption(), QStringLiteral("ﾌｫﾙﾀﾞ"));
  button.setAccessibleName(QStringLiteral("Folder"));
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Folder"));

  QAccessibleActionInterface* actions = face->actionInterface();
  ASSERT_NE(actions, nullptr);
  QSignalSpy clicks(&button, &Command::Click);
  EXPECT_EQ(actions->actionNames(), QStringList(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  // The action returns first: a modal picker opened by Click would hold the screen reader.
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_TRUE(clicks.wait(2000));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_FALSE(face->state().disabled);

  // Off through its own flag, the widget itself still enabled.
  button.SetEnabled(false);
  ASSERT_TRUE(button.isEnabled());
  EXPECT_TRUE(face->state().disabled);
  EXPECT_TRUE(actions->actionNames().isEmpty());
  actions->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
