#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "ActiveWindowRepair.h"

namespace {

// Qt 6.4 can leave no window active although one has the keyboard (a dialog closed over its
// open completer popup); the repair makes the window with the keyboard the active one again,
// which is what a screen reader's "active" state and window:activate come from.
TEST(ActiveWindowRepair, TheWindowWithTheKeyboardIsMadeActiveAgain) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle());

  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(nullptr);  // as Qt leaves it
  QT_WARNING_POP
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ASSERT_FALSE(QAccessible::queryAccessibleInterface(&window)->state().active);

  ActiveWindowRepair::Check();
  EXPECT_EQ(QApplication::activeWindow(), &window);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&window)->state().active);
}

}  // namespace
