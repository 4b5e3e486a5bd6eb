#include "DesktopFolderActions.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

#include "DisplayText.h"
#include "FileName.h"
#include "ShellQuote.h"

DesktopFolderActions::DesktopFolderActions(Report report, Opener opener)
    : report_(std::move(report)),
      opener_(opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })) {}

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
    OpenParent(path, opener_, report_);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QString::fromLatin1(FileUrl(path).toEncoded())} << QString();
  // Asynchronous, so that a file manager slow to start never holds the window; without a
  // service the bus answers with an error at once.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                   [path, opener = opener_, report = report_](QDBusPendingCallWatcher* done) {
    if (done->isError()) {
      OpenParent(path, opener, report);
    }
    done->deleteLater();
  });
}

void DesktopFolderActions::OpenParent(const QByteArray& path, const Opener& opener, const Report& report) {
  if (!opener(FileUrl(Parent(path))) && report) {
    report(QStringLiteral("The folder could not be opened:\n") + DisplayText::Name(FileName::FromBytes(path)) +
           QStringLiteral("\nNo file manager or program to open folders was found."));
  }
}

void DesktopFolderActions::CopyPath(const QByteArray& path) {
  auto* data = new QMimeData;
  // The exact path; where it is not plain UTF-8 text, the form a shell reads back as it.
  data->setText(ShellQuote::ForPaste(path));
  // The address keeps bytes that are not UTF-8, for programs that take files.
  data->setUrls({FileUrl(path)});
  QGuiApplication::clipboard()->setMimeData(data);
}
