/*
 * Finds the slice under a point in two passes, labels first and then wedge outlines, each from the
 * last slice back so that the one on top wins.
 */
#include "PieHitTest.h"

#include <algorithm>
#include <cmath>

#include "WedgeGeometry.h"

int PieHitTest::SliceAt(const PieMap& map, QPointF at) {
  // std::clamp would let a NaN through, and converting that to int is undefined.
  if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
    return -1;
  }
  // The pixel under the point, tested at its centre as the rasteriser fills it.
  const QPoint pixel(static_cast<int>(std::floor(std::clamp(at.x(), -1e6, 1e6))),
                     static_cast<int>(std::floor(std::clamp(at.y(), -1e6, 1e6))));
  // With floor, 12.7 falls in pixel 12 with centre 12.5, and -0.3 in pixel -1 rather than 0.
  const QPointF centre = QPointF(pixel) + QPointF(0.5, 0.5);
  const int count = static_cast<int>(map.Slices.size());
  for (int i = count - 1; i >= 0; --i) {
    if (map.Slices[static_cast<std::size_t>(i)].Label.contains(pixel)) {
      return i;
    }
  }
  const QPoint a = map.Corner1, b = map.Corner2;
  if (!WedgeGeometry::BoxHasArea(a.x(), a.y(), b.x(), b.y())) {
    return -1;
  }
  for (int i = count - 1; i >= 0; --i) {
    const PieMap::Slice& slice = map.Slices[static_cast<std::size_t>(i)];
    // A hidden slice can still be hit through its label, which the first pass tests without this
    // check.
    if (slice.Hidden) {
      continue;
    }
    // The wedge call takes the end point first (see cPieChart::DrawSlices).
    const QPainterPath outline =
        slice.Whole ? WedgeGeometry::Ellipse(a.x(), a.y(), b.x(), b.y())
                    : WedgeGeometry::Pie(a.x(), a.y(), b.x(), b.y(), slice.End.x(), slice.End.y(),
                                         slice.Start.x(), slice.Start.y());
    if (outline.contains(centre)) {
      return i;
    }
  }
  return -1;
}
