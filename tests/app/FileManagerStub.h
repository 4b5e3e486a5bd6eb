#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Stands in for the desktop's file manager on the session bus: keeps what ShowItems got.
class FileManagerStub : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList shown;

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    (void)startupId;
    shown += uris;
  }
};
