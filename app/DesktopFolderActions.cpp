#include "DesktopFolderActions.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

#include "FileName.h"

QUrl DesktopFolderActions::FileUrl(const QByteArray& path) {
  return QUrl::fromEncoded(QByteArrayLiteral("file://") + path.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray DesktopFolderActions::Parent(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

void DesktopFolderActions::ShowInFileManager(const QByteArray& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    OpenParent(path);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QString::fromLatin1(FileUrl(path).toEncoded())} << QString();
  // Asynchronous, so that a file manager slow to start never holds the window; without a
  // service the bus answers with an error at once.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* done) {
    if (done->isError()) {
      OpenParent(path);
    }
    done->deleteLater();
  });
}

void DesktopFolderActions::OpenParent(const QByteArray& path) {
  QDesktopServices::openUrl(FileUrl(Parent(path)));  // a failure shows nothing
}

void DesktopFolderActions::CopyPath(const QByteArray& path) {
  auto* data = new QMimeData;
  data->setText(FileName::ForDisplay(FileName::FromBytes(path)));
  // The address keeps bytes that are not UTF-8, for programs that take files.
  data->setUrls({FileUrl(path)});
  QGuiApplication::clipboard()->setMimeData(data);
}
