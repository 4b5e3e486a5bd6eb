#pragma once

// The drawing handle of a surface: wedges and ellipses drawn with a one-pixel pen in the
// surface's foreground colour and filled with its fill colour. Coordinates are pixels.
class DeviceContext {
 public:
  virtual ~DeviceContext() = default;

  // The wedge of the ellipse inscribed in the box with opposite corners (x1, y1), (x2, y2)
  // (in either order), from the radial through (x3, y3) counter-clockwise on screen to the
  // radial through (x4, y4). Returns false when nothing could be drawn.
  virtual bool Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  // The whole ellipse inscribed in that box.
  virtual bool Ellipse(int x1, int y1, int x2, int y2) = 0;
};
