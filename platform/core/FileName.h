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
};
