/*
 * Holds back Qt's messages while the application object is built, so that a display that cannot be
 * opened ends in one plain line. BeginGuard puts Holding in as the message handler, which queues
 * what it gets; EndGuard replays the queue in order. Queue and earlier handler are globals, so the
 * two calls must come in pairs, not nested.
 */
#include "GraphicalSession.h"

#include <QByteArray>
#include <QMessageLogger>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Owns copies of the texts, since the context's pointers need not outlive the handler call.
struct HeldMessage {
  QtMsgType type;
  QByteArray file;
  int line;
  QByteArray function;
  QByteArray category;
  QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

bool Named(const char* variable) { return !qEnvironmentVariableIsEmpty(variable); }

void Emit(const HeldMessage& message) {
  const QMessageLogger logger(message.file.constData(), message.line, message.function.constData(),
                              message.category.constData());
  const QByteArray text = message.text.toLocal8Bit();
  switch (message.type) {
    case QtDebugMsg: logger.debug("%s", text.constData()); break;
    case QtInfoMsg: logger.info("%s", text.constData()); break;
    default: logger.warning("%s", text.constData()); break;
  }
}

void Holding(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    held.push_back({type, context.file, context.line, context.function, context.category, text});
    return;
  }
  // Qt names the platform plugin in the one fatal message its start-up can give.
  if (text.contains(QLatin1String("platform plugin"))) {
    std::fputs(GraphicalSession::NeedsSessionLine(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // Replays the held messages first, so that the fatal one comes after what led to it.
  GraphicalSession::EndGuard();
  qt_message_output(type, context, text);
}

}  // namespace

const char* GraphicalSession::NeedsSessionLine() {
  return "rizuroz needs a graphical session (DISPLAY or WAYLAND_DISPLAY): no display could be opened";
}

bool GraphicalSession::Available() {
  return Named("QT_QPA_PLATFORM") || Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

void GraphicalSession::BeginGuard() {
  held.clear();
  previousHandler = qInstallMessageHandler(Holding);
}

void GraphicalSession::EndGuard() {
  // The earlier handler must be back before the replay: with Holding still in place, Emit would
  // only queue each message again.
  qInstallMessageHandler(previousHandler);
  std::vector<HeldMessage> messages;
  messages.swap(held);
  for (const HeldMessage& message : messages) {
    Emit(message);
  }
}
