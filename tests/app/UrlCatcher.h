#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's browser: QDesktopServices hands it the addresses it would open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QStringList opened;

 public slots:
  void Open(const QUrl& url) { opened.append(url.toString()); }
};
