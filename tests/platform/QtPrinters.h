#pragma once

#include <QColor>
#include <QRect>

#include <ostream>

// Readable GoogleTest messages for colours and rectangles. Every test file of this program
// that compares them includes this header: the printers are template instances shared by
// the whole program, so they must be the same everywhere.
inline void PrintTo(const QColor& color, std::ostream* out) {
  *out << "rgb(" << color.red() << ", " << color.green() << ", " << color.blue() << ")";
}

inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << "(" << rect.left() << ", " << rect.top() << ")-(" << rect.right() << ", " << rect.bottom()
       << ")";
}
