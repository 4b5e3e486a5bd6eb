#include "ReadOnlyRun.h"

#include <QDBusConnection>
#include <QSettings>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address of no known transport: D-Bus fails to connect at once, and tries nothing else.
constexpr char kNoBus[] = "disabled:";

bool busDisabled = false;

}  // namespace

const char* ReadOnlyRun::SettingsPath() { return "/dev/null"; }

bool ReadOnlyRun::SessionBusExists() {
  if (!qEnvironmentVariableIsEmpty(kBusVariable)) {
    return true;
  }
  // D-Bus's own fallback: the user's bus socket in the runtime folder.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) {
    return false;
  }
  struct stat info {};
  const QByteArray socket = runtime + "/bus";
  return ::stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

void ReadOnlyRun::BeforeApplication() {
  // The dialog's settings file would be /dev/null/QtProject.conf: reading it fails, and
  // saving gives up before opening anything, as /dev/null is no folder and cannot be made one.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, QString::fromLatin1(SettingsPath()));
    }
  }
  busDisabled = !SessionBusExists();
  if (busDisabled) {
    qputenv(kBusVariable, kNoBus);
  }
}

void ReadOnlyRun::AfterApplication() {
  if (!busDisabled) {
    return;
  }
  // D-Bus reads the address once, at its first connection, and keeps it for the process.
  (void)QDBusConnection::sessionBus().isConnected();
  qunsetenv(kBusVariable);
  busDisabled = false;
}
