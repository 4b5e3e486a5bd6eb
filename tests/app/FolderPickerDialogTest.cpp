#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTest>

#include "FolderPickerDialog.h"
#include "PickerInputRelay.h"
#include "ReadOnlyRun.h"
#include "Rizuroz_B.h"
#include "TempTree.h"

namespace {

// root: start/inner, picked/deeper, a file "plain".
class FolderPickerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the program does: the dialogs made here leave nothing in the user's settings.
    ReadOnlyRun::BeforeApplication();
    ReadOnlyRun::AfterApplication();
    tree.Folder("start");
    tree.Folder("start/inner");
    tree.Folder("picked");
    tree.Folder("picked/deeper");
    tree.File("plain", 10);
    root = QString::fromUtf8(tree.Root());
    root.chop(1);
    Open(root + "/start");
  }

  void Open(const QString& start) {
    dialog = std::make_unique<FolderPickerDialog>(nullptr, QStringLiteral("Select a folder."), start);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_NE(dialog->PathField(), nullptr);
  }

  // Confirms `typed` as the dialog's button does.
  void Confirm(const QString& typed) {
    dialog->PathField()->setText(typed);
    dialog->accept();
  }

  QString ProblemShown() {
    auto* box = dialog->findChild<QMessageBox*>(QStringLiteral("folderProblem"));
    return box != nullptr ? box->text() : QString();
  }

  TempTree tree;
  QString root;
  std::unique_ptr<FolderPickerDialog> dialog;
};

// The dialog's list can hold a folder selected that is not the typed one: its completion
// selects every typed prefix that names a folder, and under load an earlier one stays.
// Qt's answer is then that folder; the confirmed text is the answer here.
TEST_F(FolderPickerDialogTest, TypedFolderWinsOverTheListSelection) {
  auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(model, nullptr);
  list->selectionModel()->select(model->index(root + "/start/inner"),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  {
    // The text arrives after the selection, as the last keys of a burst do.
    const QSignalBlocker quiet(dialog->PathField());
    dialog->PathField()->setText(root + "/picked/deeper");
  }
  ASSERT_EQ(dialog->selectedFiles().value(0), root + "/start/inner");  // what Qt would answer
  QTest::keyClick(dialog->PathField(), Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->Chosen(), root + "/picked/deeper");
}

// A key typed into the field takes back whatever the list held selected: Qt's own answer is
// then the typed folder too.
TEST_F(FolderPickerDialogTest, TypingClearsTheListSelection) {
  auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
  auto* model = dialog->findChild<QFileSystemModel*>();
  list->selectionModel()->select(model->index(root + "/start/inner"),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  dialog->PathField()->setFocus();
  QTest::keyClicks(dialog->PathField(), root + "/picked");
  EXPECT_EQ(dialog->selectedFiles(), QStringList{root + "/picked"});
}

TEST_F(FolderPickerDialogTest, ConfirmedTextIsResolved) {
  const struct {
    const char* why;
    QString typed;
    QString chosen;
  } cases[] = {
      {"an absolute path", root + "/picked", root + "/picked"},
      {"a trailing slash", root + "/picked/", root + "/picked"},
      {"relative to the folder shown", "inner", root + "/start/inner"},
      {"up and over", "../picked/deeper", root + "/picked/deeper"},
      {"the home folder", "~", QDir::cleanPath(QDir::homePath())},
      {"nothing typed: the folder shown", "", root + "/start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Open(root + "/start");
    Confirm(c.typed);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << ProblemShown().toStdString();
    EXPECT_EQ(dialog->Chosen(), c.chosen);
  }
}

// A path that is not an existing folder keeps the dialog open and says what is wrong.
TEST_F(FolderPickerDialogTest, NoFolderKeepsTheDialogOpenWithItsMessage) {
  const struct {
    QString typed;
    QString message;
  } cases[] = {
      {root + "/missing", root + "/missing\nThis folder does not exist."},
      {"plain", root + "/plain\nThis is not a folder."},
  };
  dialog->setDirectory(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Confirm(c.typed);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->Chosen().isEmpty());
    EXPECT_EQ(ProblemShown(), c.message);
    delete dialog->findChild<QMessageBox*>(QStringLiteral("folderProblem"));
  }
}

// The picker starts where the program was started from, its working directory, whatever
// folder its binary lies in; where that folder is gone, in the home folder.
TEST(LaunchFolder, IsTheWorkingDirectoryOrElseHome) {
  TempTree tree;
  tree.Folder("here");
  tree.Folder("gone");
  const QString saved = QDir::currentPath();
  const QString here = QDir::cleanPath(QString::fromUtf8(tree.Root()) + QStringLiteral("here"));
  ASSERT_TRUE(QDir::setCurrent(here));
  EXPECT_EQ(Rizuroz_B::LaunchFolder(), here);
  EXPECT_NE(Rizuroz_B::LaunchFolder(), QCoreApplication::applicationDirPath());
  const QString gone = QDir::cleanPath(QString::fromUtf8(tree.Root()) + QStringLiteral("gone"));
  ASSERT_TRUE(QDir::setCurrent(gone));
  ASSERT_TRUE(QDir().rmdir(gone));
  EXPECT_EQ(Rizuroz_B::LaunchFolder(), QDir::homePath());
  ASSERT_TRUE(QDir::setCurrent(saved));
}

// Keys that reach another window while the picker is up (they do until the picker has the
// keyboard) go on to its field, in order; pointer input, shortcuts and close requests to that
// window are dropped, as for a modal window.
TEST_F(FolderPickerDialogTest, RelaySendsKeysForOtherWindowsToTheField) {
  QWidget owner;
  auto* button = new QLineEdit(&owner);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const PickerInputRelay relay(dialog.get());
  EXPECT_TRUE(relay.Inside(dialog->PathField()));
  EXPECT_FALSE(relay.Inside(button));
  dialog->PathField()->setFocus();
  for (const QChar c : QStringLiteral("/tmp")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
  }
  EXPECT_EQ(dialog->PathField()->text(), QStringLiteral("/tmp"));
  EXPECT_TRUE(button->text().isEmpty());

  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
  shortcut.ignore();
  QApplication::sendEvent(button, &shortcut);
  EXPECT_TRUE(shortcut.isAccepted());
  auto* push = new QPushButton(QStringLiteral("Exit"), &owner);
  int clicks = 0;
  QObject::connect(push, &QPushButton::clicked, [&clicks] { ++clicks; });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), push->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), push->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(push, &press);
  QApplication::sendEvent(push, &release);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(owner.close());
  EXPECT_TRUE(owner.isVisible());
}

// The program's picker keeps no history and no last folder: with the settings the program
// sets up, Qt's dialog, which saves both whenever it is destroyed, finds no settings file
// to read nor a place to make one, and the user's settings file stays as it was.
TEST(ReadOnlyRun, TheFolderDialogKeepsNothing) {
  ReadOnlyRun::BeforeApplication();
  ReadOnlyRun::AfterApplication();
  const QString conf = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/QtProject.conf");
  const QFileInfo before(conf);
  const QDateTime stamp = before.exists() ? before.lastModified() : QDateTime();
  TempTree tree;
  tree.Folder("a");
  tree.Folder("b");
  {
    FolderPickerDialog dialog(nullptr, QStringLiteral("Select a folder."), QString::fromUtf8(tree.Root()) + "a");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.setDirectory(QString::fromUtf8(tree.Root()) + "b");
  }
  const QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
  EXPECT_TRUE(settings.fileName().startsWith(QString::fromLatin1(ReadOnlyRun::SettingsPath()) + '/'))
      << qPrintable(settings.fileName());
  EXPECT_TRUE(settings.allKeys().isEmpty());
  const QFileInfo after(conf);
  EXPECT_EQ(after.exists(), before.exists());
  if (after.exists()) {
    EXPECT_EQ(after.lastModified(), stamp);
  }
}

}  // namespace
