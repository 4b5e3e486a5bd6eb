#include "WedgeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {
// Far past any surface, and small enough that the sums and products below stay exact in
// 64 bits.
constexpr int kReach = 1 << 24;

int Near(int coordinate) { return std::clamp(coordinate, -kReach, kReach); }
}  // namespace

bool WedgeGeometry::BoxHasArea(int x1, int y1, int x2, int y2) { return x1 != x2 && y1 != y2; }

QRectF WedgeGeometry::EllipseRect(int x1, int y1, int x2, int y2) {
  x1 = Near(x1), y1 = Near(y1), x2 = Near(x2), y2 = Near(y2);
  // The pen's centre line runs through the middle of the box's outer pixels, so that a
  // one-pixel pen covers each of them whole: an edge on a pixel boundary would leave the
  // rasteriser to break ties, which it does differently on the left and the right.
  const double width = std::max(std::abs(x2 - x1) - 1, 0);
  const double height = std::max(std::abs(y2 - y1) - 1, 0);
  return QRectF(std::min(x1, x2) + 0.5, std::min(y1, y2) + 0.5, width, height);
}

QPainterPath WedgeGeometry::Ellipse(int x1, int y1, int x2, int y2) {
  QPainterPath path;
  path.addEllipse(EllipseRect(x1, y1, x2, y2));
  return path;
}

QPainterPath WedgeGeometry::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  x1 = Near(x1), y1 = Near(y1), x2 = Near(x2), y2 = Near(y2);
  x3 = Near(x3), y3 = Near(y3), x4 = Near(x4), y4 = Near(y4);
  const QRectF ellipse = EllipseRect(x1, y1, x2, y2);
  const double start = ArcAngle(ellipse, x3, y3);
  double sweep = ArcAngle(ellipse, x4, y4) - start;
  // Whether the radials coincide is decided on whole numbers (doubled coordinates around
  // the centre), so rounding in the angles cannot turn a full ellipse into a sliver.
  const std::int64_t cx2 = std::int64_t{x1} + x2;
  const std::int64_t cy2 = std::int64_t{y1} + y2;
  const std::int64_t ax = 2 * std::int64_t{x3} - cx2, ay = 2 * std::int64_t{y3} - cy2;
  const std::int64_t bx = 2 * std::int64_t{x4} - cx2, by = 2 * std::int64_t{y4} - cy2;
  const bool coincide = ax * by - ay * bx == 0 && ax * bx + ay * by >= 0;
  if (coincide) {
    sweep = 360.0;
  } else if (sweep <= 0.0) {
    sweep += 360.0;
  }
  QPainterPath path;
  path.moveTo(ellipse.center());
  path.arcTo(ellipse, start, sweep);
  path.closeSubpath();
  return path;
}

double WedgeGeometry::ArcAngle(const QRectF& ellipse, int x, int y) {
  const QPointF centre = ellipse.center();
  const double rx = ellipse.width() / 2.0;
  const double ry = ellipse.height() / 2.0;
  // The point (rx cos t, -ry sin t) lies on the radial when (cos t, sin t) points along
  // (dx / rx, -dy / ry); multiplying both by rx * ry keeps the direction and avoids a
  // division by a zero radius.
  const double dx = x - centre.x();
  const double dy = y - centre.y();
  const double t = std::atan2(-dy * rx, dx * ry);
  return t * 180.0 / std::numbers::pi;
}
