#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include "FileName.h"
#include "FontSetup.h"
#include "QtTreeNode.h"
#include "ShownNode.h"
#include "Rizuroz_B.h"
#include "Rizuroz_m.h"
#include "ShownText.h"
#include "TempTree.h"

// The real main window under the offscreen platform, with the folder picker replaced by
// a choice the test makes.
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FontSetup::Install();
    Rizuroz_B::SetPicker([this](QWidget*, const QString& title, const QString& start) {
      lastTitle = title;
      lastStart = start;
      if (whilePicking) {
        whilePicking();
      }
      return nextChoice;
    });
    window = std::make_unique<Rizuroz_m>();
    window->SetEndProgram([this] { ++programEnds; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    Rizuroz_B::SetPicker({});
  }

  // Clicks a button as a user does: the pointer arrives, then presses and releases.
  static void ClickButton(Command* button) {
    // From outside, so that the button sees the pointer arrive.
    QTest::mouseMove(button->window(), QPoint(300, 300));
    QTest::mouseMove(button, button->rect().center());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }

  // Picks `folder` and waits until its scan is over, as a user waits for the tree.
  void ChooseFolder(const QString& folder) {
    nextChoice = folder;
    ClickButton(window->Cmd_Folder);
    WaitIdle();
  }

  // Waits until the window's populater work (a scan, a measurement) is over.
  void WaitIdle() {
    QDeadlineTimer limit(std::chrono::seconds(30));
    while (window->Busy() && !limit.hasExpired()) {
      QTest::qWait(1);
    }
    ASSERT_FALSE(window->Busy()) << "the populater work did not end";
  }

  ShownNode ItemOf(const QString& key) { return NodeOf(*window->trvFolders, window->trvFolders->Nodes().Item(key)); }

  void ClickNode(const QString& key) {
    const ShownNode item = ItemOf(key);
    QtTreeView* tree = window->trvFolders;
    tree->scrollTo(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(item).center());
    WaitIdle();  // a measurement of folders made after the scan
  }

  // Rows of the breakdown list as "name|size|share|share of root".
  QStringList Rows() {
    QStringList rows;
    ListItemCollection& items = window->lvwFolders->ListItems();
    for (int i = 1; i <= items.Count(); ++i) {
      ListItem& row = items.Item(i);
      rows.append(QStringList{row.Text(), row.SubItem(1), row.SubItem(2), row.SubItem(3)}.join('|'));
    }
    return rows;
  }

  QStringList ChildTexts(const QString& key) {
    QStringList texts;
    const ShownNode item = ItemOf(key);
    for (int i = 0; i < item->childCount(); ++i) {
      texts.append(item->child(i)->text(0));
    }
    return texts;
  }

  TempTree tree;
  std::unique_ptr<Rizuroz_m> window;
  QString nextChoice;
  std::function<void()> whilePicking;  // runs inside the picker, before the choice returns
  QString lastTitle;
  QString lastStart;
  int programEnds = 0;
};
