#pragma once

#include <QString>

#include <cstdint>

#include "DeviceContext.h"
#include "OleColor.h"
#include "PieMap.h"

// A persistent picture: what is drawn stays until Cls. Units are pixels, origin top-left,
// y growing downward.
class DrawingSurface {
 public:
  enum class BoxForm { Outlined, Filled };

  virtual ~DrawingSurface() = default;

  // Clears the picture to the background colour, moves the print position to (0, 0) and
  // forgets the pie map.
  virtual void Cls() = 0;
  // Keeps the map of the pie just drawn, for pointing at its slices; a surface that answers
  // no pointer ignores it.
  virtual void SetPieMap(const PieMap& map) { (void)map; }
  // Inner size in pixels.
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  // The colour of outlines and printed text.
  virtual void SetForeColor(OleColor color) = 0;
  virtual OleColor ForeColor() const = 0;
  // The fill colour of later Pie and Ellipse calls.
  virtual void SetFillColor(OleColor color) = 0;
  virtual OleColor FillColor() const = 0;
  virtual DeviceContext& hDC() = 0;
  // Extent of `text` in the current font, in pixels.
  virtual double TextWidth(const QString& text) const = 0;
  virtual double TextHeight(const QString& text) const = 0;
  // Outlined: the one-pixel outline of the box from (x1, y1) to (x1 + dx, y1 + dy) in `color`;
  // filled: that box filled with `color`.
  virtual void Line(BoxForm form, std::int16_t x1, std::int16_t y1, std::int16_t dx, std::int16_t dy,
                    OleColor color) = 0;
  // Top-left corner of the next printed text.
  virtual void SetCurrentX(std::int16_t x) = 0;
  virtual void SetCurrentY(std::int16_t y) = 0;
  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  // Draws `text` at the current position in the font and foreground colour, background
  // untouched, then moves the position to the left edge of the next line.
  virtual void Print(const QString& text) = 0;
  virtual void SetFontSize(double points) = 0;
  virtual void SetFontName(const QString& name) = 0;
  virtual double FontSize() const = 0;
  virtual QString FontName() const = 0;
};
