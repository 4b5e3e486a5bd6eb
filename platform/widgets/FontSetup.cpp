/*
 * Registers substitute faces with Qt once per process, and builds the design font from the same
 * family name the first substitution is keyed on.
 */
#include "FontSetup.h"

#include <QStringList>

void FontSetup::Install() {
  // A function-local static runs exactly once, even if several widgets ask.
  static const bool installed = [] {
    const QStringList gothic{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                             QStringLiteral("VL PGothic")};
    QFont::insertSubstitutions(DesignFamily(), gothic);
    // insertSubstitutions adds to a family's existing list rather than replacing it.
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), gothic);
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    return true;
  }();
  (void)installed;
}

QString FontSetup::DesignFamily() { return QStringLiteral("ＭＳ Ｐゴシック"); }

QFont FontSetup::DesignFont() {
  QFont font(DesignFamily());
  // setPointSize takes whole points only, hence the F variant.
  font.setPointSizeF(9.75);
  return font;
}
