#pragma once

#include <QPainterPath>
#include <QRectF>

// The outlines of the drawing handle's ellipses and wedges, in surface pixels. The box from
// two opposite corners (in either order) covers the pixels from its left/top corner up to,
// but not including, its right/bottom coordinates, as the Windows drawing calls do; a
// one-pixel pen drawn along the path stays inside those pixels. Coordinates beyond
// ±16,777,216 are taken as that limit.
class WedgeGeometry {
 public:
  // False when the box has no width or no height; nothing is drawn then.
  static bool BoxHasArea(int x1, int y1, int x2, int y2);
  // The ellipse the path runs along (the pen's centre line).
  static QRectF EllipseRect(int x1, int y1, int x2, int y2);
  static QPainterPath Ellipse(int x1, int y1, int x2, int y2);
  // The wedge from the radial through (x3, y3) counter-clockwise on screen to the radial
  // through (x4, y4), closed through the centre. When both radials coincide it is the whole
  // ellipse with that one radial.
  static QPainterPath Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // Qt's arc angle (degrees, counter-clockwise from 3 o'clock, on the ellipse's own
  // parameter) of the radial through (x, y).
  static double ArcAngle(const QRectF& ellipse, int x, int y);
};
