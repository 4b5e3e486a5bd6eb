#pragma once

#include <QColor>
#include <QPalette>

#include "OleColor.h"

// Turns the colours the drawing surface takes into Qt colours. A plain value is 0x00BBGGRR;
// 0x80000000 plus a system colour index takes the matching role of `palette`, so the
// program follows the desktop's colour scheme.
class OleColors {
 public:
  // Index 8 (window text) is WindowText and 20 (3-D highlight) is Light; the other indices
  // take the nearest role (see the table in the source). Unknown indices give black. For a
  // plain value the top byte is ignored.
  static QColor ToQColor(OleColor color, const QPalette& palette);
  // The same against the application palette.
  static QColor ToQColor(OleColor color);
  static bool IsSystemColor(OleColor color) { return (color & kSystemColorFlag) != 0; }
};
