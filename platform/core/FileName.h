#pragma once

#include <QByteArray>
#include <QString>

// Linux file names are bytes. Folder keys are QStrings that keep those bytes exactly: valid
// UTF-8 decodes as usual, and every byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80 + byte (as Python's "surrogateescape"), so encoding a key gives back the
// very bytes it came from. Only text shown to the user replaces those with U+FFFD.
class FileName {
 public:
  static QString FromBytes(const char* bytes, qsizetype length);
  static QString FromBytes(const QByteArray& bytes) { return FromBytes(bytes.constData(), bytes.size()); }
  static QByteArray ToBytes(const QString& name);
  // `name` with every escaped byte shown as the replacement character.
  static QString ForDisplay(const QString& name);
  // `name` between a first-strong isolate (U+2068) and its closing mark (U+2069), so that the
  // direction marks inside a shown name (a right-to-left override) reorder only its own
  // letters, never the text around it. The name's own isolate marks are balanced first: a
  // closing mark without its opener is left out and openers left open are closed, so the
  // name can neither end the isolate early nor keep it open.
  static QString Isolated(const QString& name);
  // Appends Isolated(name) to `text`, without a text of its own.
  static void AppendIsolated(QString& text, QStringView name);
};
