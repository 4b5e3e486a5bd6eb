#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include "DesktopFolderActions.h"
#include "FileManagerStub.h"
#include "UrlCatcher.h"

namespace {

TEST(DesktopFolderActions, AddressesKeepTheExactBytes) {
  const struct {
    QByteArray path;
    const char* url;
    QByteArray parent;
  } cases[] = {
      {"/", "file:///", "/"},
      {"/home", "file:///home", "/"},
      {"/tmp/a b/caf\xE9", "file:///tmp/a%20b/caf%E9", "/tmp/a b"},
      {"/tmp/100%/ファイル", "file:///tmp/100%25/%E3%83%95%E3%82%A1%E3%82%A4%E3%83%AB", "/tmp/100%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(DesktopFolderActions::FileUrl(c.path).toEncoded(), QByteArray(c.url));
    EXPECT_EQ(DesktopFolderActions::Parent(c.path), c.parent);
  }
}

TEST(DesktopFolderActions, CopyPutsThePathOnTheClipboard) {
  DesktopFolderActions actions;
  actions.CopyPath("/tmp/a b/caf\xE9");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The exact path in the form a shell reads back, never a replacement character.
  EXPECT_EQ(data->text(), QStringLiteral("'/tmp/a b/caf'$'\\351'"));
  ASSERT_EQ(data->urls().size(), 1);
  EXPECT_EQ(data->urls()[0].toEncoded(), QByteArray("file:///tmp/a%20b/caf%E9"));
}

// A session bus of the test's own, where a stand-in file manager may answer ShowItems;
// without it the parent folder goes to the desktop's opener.
TEST(DesktopFolderActions, ShowsItemsOverTheSessionBusOrOpensTheParent) {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (daemon.isEmpty()) {
    GTEST_SKIP() << "no dbus-daemon";
  }
  QProcess bus;
  bus.start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
  ASSERT_TRUE(bus.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bus.canReadLine(); }, 10000));
  const QByteArray address = bus.readLine().trimmed();
  // Read when the program first asks for the session bus, which nothing before this did.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  FileManagerStub manager;
  QDBusConnection own = QDBusConnection::connectToBus(QString::fromLatin1(address), "file-manager-stub");
  ASSERT_TRUE(own.isConnected());
  ASSERT_TRUE(own.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(own.registerService("org.freedesktop.FileManager1"));

  DesktopFolderActions actions;
  actions.ShowInFileManager("/tmp/a b/caf\xE9");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 10000));
  EXPECT_EQ(manager.shown, QStringList{"file:///tmp/a%20b/caf%E9"});

  // No file manager on the bus: the parent folder opens instead.
  UrlCatcher opener;
  QDesktopServices::setUrlHandler("file", &opener, "Open");
  own.unregisterService("org.freedesktop.FileManager1");
  actions.ShowInFileManager("/tmp/a b/caf\xE9");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.opened.isEmpty(); }, 10000));
  EXPECT_EQ(opener.opened, QStringList{"file:///tmp/a b"});
  EXPECT_EQ(manager.shown.size(), 1);
  QDesktopServices::unsetUrlHandler("file");

  QDBusConnection::disconnectFromBus("file-manager-stub");
  bus.terminate();
  bus.waitForFinished();
}

// Where neither a file manager nor the desktop's opener can open the folder, the user is
// told which folder and what failed. (After the bus test: the session bus is read once.)
TEST(DesktopFolderActions, AFolderThatCannotBeOpenedIsReported) {
  QStringList reports;
  QStringList tried;
  DesktopFolderActions actions([&](const QString& text) { reports.append(text); },
                               [&](const QUrl& url) {
                                 tried.append(url.toString());
                                 return false;
                               });
  actions.ShowInFileManager("/tmp/a b");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 10000));
  EXPECT_EQ(tried, QStringList{"file:///tmp"});
  EXPECT_EQ(reports, QStringList{"The folder could not be opened:\n/tmp/a b\nNo file manager or program to open "
                                 "folders was found."});
}

}  // namespace
