/*
 * Writes each drawing call as a line of text into calls and keeps just enough state, the fill
 * colour, the position and the map, to answer the chart's queries.
 */
#include "RecordingSurface.h"

QStringList RecordingSurface::CallsOf(const QString& prefix) const {
  QStringList matching;
  for (const QString& call : calls) {
    if (call.startsWith(prefix)) {
      matching << call;
    }
  }
  return matching;
}

// The log itself is kept, so calls made before a Cls can still be checked.
void RecordingSurface::Cls() {
  calls << QStringLiteral("Cls");
  map = PieMap{};
  x_ = 0;
  y_ = 0;
}

// Pads to six hex digits: 0x80FF is logged as "0080ff". Line writes its colour without padding.
void RecordingSurface::SetFillColor(OleColor color) {
  fill_ = color;
  calls << QStringLiteral("FillColor %1").arg(color, 6, 16, QLatin1Char('0'));
}

// Zero counts as a fixed width too. Otherwise seven characters at the default 8 give 56.
double RecordingSurface::TextWidth(const QString& text) const {
  return fixedTextWidth >= 0 ? fixedTextWidth : charWidth * static_cast<double>(text.size());
}

void RecordingSurface::Line(BoxForm form, std::int16_t x1, std::int16_t y1, std::int16_t dx,
                            std::int16_t dy, OleColor color) {
  calls << QStringLiteral("Line %1 %2,%3 %4,%5 %6")
               .arg(form == BoxForm::Outlined ? "outlined" : "filled")
               .arg(x1)
               .arg(y1)
               .arg(dx)
               .arg(dy)
               .arg(color, 0, 16);
}

void RecordingSurface::SetCurrentX(std::int16_t x) {
  x_ = x;
  calls << QStringLiteral("CurrentX %1").arg(x);
}

void RecordingSurface::SetCurrentY(std::int16_t y) {
  y_ = y;
  calls << QStringLiteral("CurrentY %1").arg(y);
}

// Moves the position without logging it: with a height of 12, two prints from y = 20 end at 44, x
// = 0.
void RecordingSurface::Print(const QString& text) {
  calls << QStringLiteral("Print ") + text;
  y_ += textHeight;
  x_ = 0;
}

// Reports success, as Ellipse does, so the caller goes on as after a real drawing.
bool RecordingSurface::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  calls << QStringLiteral("Pie %1,%2,%3,%4 %5,%6 %7,%8")
               .arg(x1)
               .arg(y1)
               .arg(x2)
               .arg(y2)
               .arg(x3)
               .arg(y3)
               .arg(x4)
               .arg(y4);
  return true;
}

bool RecordingSurface::Ellipse(int x1, int y1, int x2, int y2) {
  calls << QStringLiteral("Ellipse %1,%2,%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
  return true;
}
