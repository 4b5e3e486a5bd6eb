#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

// A corner of a gradient: a pixel position and a colour of 16-bit channels (0xFF00 is full).
struct TriVertex {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t Red = 0;
  std::uint16_t Green = 0;
  std::uint16_t Blue = 0;
  std::uint16_t Alpha = 0;
};

// A rectangle spanned by two vertices, given by their indices.
struct GradientRect {
  std::uint32_t UpperLeft = 0;
  std::uint32_t LowerRight = 0;
};

// Fills the rectangle between the two vertices of `rect` on `image` with a vertical gradient:
// every row is one colour, running linearly in the row number from the colour of the upper
// vertex at the top towards that of the lower vertex. The corners may be given in either
// order; the right column and the bottom row of the rectangle are left untouched. Pixels
// outside the image are clipped. Returns false, drawing nothing, for a null image or a
// vertex index outside `vertexCount`.
bool GradientFillRectV(QImage& image, const TriVertex* vertices, std::size_t vertexCount,
                       const GradientRect& rect);
