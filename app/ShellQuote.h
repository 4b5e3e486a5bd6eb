#pragma once

#include <QByteArray>
#include <QString>

// A path as text a terminal user can paste. Valid UTF-8 without control characters is the
// path itself; anything else is the shell-escaped form `ls --quoting-style=shell-escape`
// writes: the text in single quotes, each run of control characters and bytes that are not
// UTF-8 as $'...' with C escapes (\n, \t ...) or three octal digits, a quote as '\''.
class ShellQuote {
 public:
  static QString ForPaste(const QByteArray& path);
  // Whether ForPaste must escape `path`.
  static bool NeedsEscape(const QByteArray& path);
};
