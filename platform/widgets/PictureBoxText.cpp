#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "FileName.h"
#include "PictureBox.h"

// The text half of PictureBox: measuring and printing in the surface's font.

namespace {
// The lines of `text` as shown: undecodable file-name bytes become U+FFFD.
QStringList Lines(const QString& text) {
  QStringList lines = FileName::ForDisplay(text).split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) {
      line.chop(1);
    }
  }
  return lines;
}
}  // namespace

QFontMetricsF PictureBox::Metrics() const {
  // Measured on the image itself, so that the sizes are those Print draws with; a widget
  // of no size has no image, and the screen stands in for it.
  const QImage& canvas = Canvas();
  return canvas.isNull() ? QFontMetricsF(font_) : QFontMetricsF(font_, &canvas);
}

double PictureBox::TextWidth(const QString& text) const {
  const QFontMetricsF metrics = Metrics();
  double widest = 0;
  for (const QString& line : Lines(text)) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

double PictureBox::TextHeight(const QString& text) const {
  const QFontMetricsF metrics = Metrics();
  return static_cast<double>(Lines(text).size()) * metrics.lineSpacing();
}

void PictureBox::Print(const QString& text) {
  QImage& canvas = Canvas();
  const QFontMetricsF metrics = Metrics();
  const QStringList lines = Lines(text);
  if (!canvas.isNull()) {
    QPainter painter(&canvas);
    painter.setFont(font_);
    painter.setPen(Resolve(foreColor_));
    double x = currentX_;
    double y = currentY_;
    for (const QString& line : lines) {
      painter.drawText(QPointF(x, y + metrics.ascent()), line);
      x = 0;
      y += metrics.lineSpacing();
    }
  }
  const double y = currentY_ + static_cast<double>(lines.size()) * metrics.lineSpacing();
  currentX_ = 0;
  currentY_ = y;
  update();
}

void PictureBox::SetFontSize(double points) {
  if (std::isfinite(points) && points > 0) {
    font_.setPointSizeF(points);
  }
}

void PictureBox::SetFontName(const QString& name) {
  fontName_ = name;
  font_.setFamily(name);
}
