#include "PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "FontSetup.h"
#include "OleColors.h"
#include "PictureBoxAccessible.h"
#include "WedgeGeometry.h"

namespace {
// Device pixels for `logical` pixels; QImage cannot be painted past 32767 pixels a side.
int DevicePixels(int logical, double ratio) {
  const double pixels = std::ceil(static_cast<double>(logical) * ratio);
  return static_cast<int>(std::clamp(pixels, 0.0, 32767.0));
}

double SaneRatio(double ratio) { return std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0; }
}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  FontSetup::Install();
  PictureBoxAccessible::Install();
  font_ = FontSetup::DesignFont();
  fontName_ = FontSetup::DesignFamily();
  // The image covers the whole widget, so Qt need not clear it before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& PictureBox::Image() const { return Canvas(); }

QImage& PictureBox::Canvas() const {
  const double ratio = SaneRatio(DeviceRatio());
  const QSize device(DevicePixels(width(), ratio), DevicePixels(height(), ratio));
  if (image_.size() == device && image_.devicePixelRatio() == ratio) {
    return image_;
  }
  QImage next(device, QImage::Format_RGB32);
  next.setDevicePixelRatio(ratio);
  next.fill(Resolve(backColor_));
  if (!image_.isNull()) {
    // What was drawn stays where it fits; on a new pixel ratio it is scaled to match.
    QPainter painter(&next);
    painter.drawImage(QPointF(0, 0), image_);
  }
  image_ = std::move(next);
  return image_;
}

QColor PictureBox::Resolve(OleColor color) const { return OleColors::ToQColor(color, palette()); }

void PictureBox::SetBackColor(OleColor color) {
  backColor_ = color;
  Cls();
}

void PictureBox::Cls() {
  Canvas().fill(Resolve(backColor_));
  currentX_ = 0;
  currentY_ = 0;
  SetPieMap(PieMap{});
  update();
}

void PictureBox::Line(BoxForm form, std::int16_t x1, std::int16_t y1, std::int16_t dx,
                      std::int16_t dy, OleColor color) {
  // Sums in int: a far corner past the 16-bit range is clipped rather than wrapped.
  const int x2 = x1 + dx;
  const int y2 = y1 + dy;
  const int left = std::min<int>(x1, x2), right = std::max<int>(x1, x2);
  const int top = std::min<int>(y1, y2), bottom = std::max<int>(y1, y2);
  const int width = right - left + 1, height = bottom - top + 1;
  const QColor shade = Resolve(color);
  if (!Canvas().isNull()) {
    QPainter painter(&Canvas());
    if (form == BoxForm::Filled) {
      painter.fillRect(QRect(left, top, width, height), shade);
    } else {
      painter.fillRect(QRect(left, top, width, 1), shade);
      painter.fillRect(QRect(left, bottom, width, 1), shade);
      painter.fillRect(QRect(left, top, 1, height), shade);
      painter.fillRect(QRect(right, top, 1, height), shade);
    }
  }
  currentX_ = x2;
  currentY_ = y2;
  update();
}

bool PictureBox::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!WedgeGeometry::BoxHasArea(x1, y1, x2, y2)) {
    return false;
  }
  return DrawShape(WedgeGeometry::Pie(x1, y1, x2, y2, x3, y3, x4, y4));
}

bool PictureBox::Ellipse(int x1, int y1, int x2, int y2) {
  if (!WedgeGeometry::BoxHasArea(x1, y1, x2, y2)) {
    return false;
  }
  return DrawShape(WedgeGeometry::Ellipse(x1, y1, x2, y2));
}

bool PictureBox::DrawShape(const QPainterPath& path) {
  if (Canvas().isNull()) {
    return false;
  }
  {
    QPainter painter(&Canvas());
    // A one-pixel pen in logical pixels: two device pixels on a double-resolution screen.
    QPen pen(Resolve(foreColor_));
    pen.setWidthF(1.0);
    painter.setPen(pen);
    painter.setBrush(Resolve(fillColor_));
    painter.drawPath(path);
  }
  update();
  return true;
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawImage(QPointF(0, 0), Canvas());
  PaintFocusRing(painter);
  if (hasFocus()) {
    // The box's own mark, also when no slice is there to ring: a dotted frame along the
    // edge, light on the chart's dark background, on the screen only, never in the drawing.
    painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}
