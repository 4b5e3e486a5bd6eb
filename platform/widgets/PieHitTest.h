#pragma once

#include <QPointF>

#include "PieMap.h"

// Which slice of a drawn pie lies under a point, by the very outlines the drawing handle
// filled (WedgeGeometry) and the label boxes drawn over them.
class PieHitTest {
 public:
  // The index into map.Slices of what shows at `at` (surface pixels), or -1 outside the pie
  // and its labels. A label lies over every slice, and a later slice over the ones before.
  static int SliceAt(const PieMap& map, QPointF at);
};
