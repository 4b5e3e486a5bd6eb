#pragma once

#include <QFont>
#include <QString>

// The window's design fonts are Windows faces. Install() maps them once to faces a Debian
// desktop has, so that Japanese texts never render as boxes:
// "ＭＳ Ｐゴシック" (and "MS PGothic") to IPAPGothic, then Noto Sans CJK JP, then VL PGothic;
// "Verdana" to DejaVu Sans. Needs a QGuiApplication; later calls do nothing.
class FontSetup {
 public:
  static void Install();

  // "ＭＳ Ｐゴシック", the face of the window and its controls.
  static QString DesignFamily();
  // That face at 9.75 points.
  static QFont DesignFont();
};
