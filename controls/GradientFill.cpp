/*
 * Paints a vertical gradient into an image, one row at a time. GradientFillRectV puts the two
 * chosen vertices in order of height, clips their rectangle to the image and asks ChannelAt for
 * the red, green and blue of each remaining row. Steps are counted from the unclipped top, so
 * clipping cuts the gradient off instead of squeezing it.
 */
#include "GradientFill.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// One channel at `step` of `steps` between two 16-bit values, reduced to 8 bits.
int ChannelAt(std::uint16_t from, std::uint16_t to, std::int64_t step, std::int64_t steps) {
  // Multiplying before dividing keeps the fraction, and signed 64-bit arithmetic allows a falling
  // channel. From 0xFF00 to 0xC600 at step 10 of 20: 65280 - 7296 = 57984, which shifts down to
  // 226.
  const std::int64_t value = from + (static_cast<std::int64_t>(to) - from) * step / steps;
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, 0xFFFF) >> 8);
}

}  // namespace

bool GradientFillRectV(QImage& image, const TriVertex* vertices, std::size_t vertexCount,
                       const GradientRect& rect) {
  if (image.isNull() || vertices == nullptr || rect.UpperLeft >= vertexCount ||
      rect.LowerRight >= vertexCount) {
    return false;
  }
  TriVertex upper = vertices[rect.UpperLeft];
  TriVertex lower = vertices[rect.LowerRight];
  // Whole vertices are swapped, so each colour stays with its height. Command's FillGradient
  // relies on this: its UpperLeft index names the bottom vertex.
  if (lower.y < upper.y) {
    std::swap(upper, lower);
  }
  // Ordering by height says nothing about x, so the sides are sorted separately.
  const std::int64_t left = std::min(upper.x, lower.x);
  const std::int64_t right = std::max(upper.x, lower.x);
  const std::int64_t steps = static_cast<std::int64_t>(lower.y) - upper.y;
  if (steps <= 0 || right <= left) {
    return true;  // an empty rectangle fills nothing
  }
  const std::int64_t firstRow = std::max<std::int64_t>(upper.y, 0);
  const std::int64_t endRow = std::min<std::int64_t>(lower.y, image.height());
  const std::int64_t firstColumn = std::max<std::int64_t>(left, 0);
  const std::int64_t endColumn = std::min<std::int64_t>(right, image.width());
  if (firstColumn >= endColumn) {
    return true;
  }
  QPainter painter(&image);
  for (std::int64_t row = firstRow; row < endRow; ++row) {
    // With the top at -5, row 0 is already step 5. The last row is at most step steps - 1, so the
    // lower colour is approached but not reached.
    const std::int64_t step = row - upper.y;
    const QColor colour(ChannelAt(upper.Red, lower.Red, step, steps),
                        ChannelAt(upper.Green, lower.Green, step, steps),
                        ChannelAt(upper.Blue, lower.Blue, step, steps));
    painter.fillRect(QRect(static_cast<int>(firstColumn), static_cast<int>(row),
                           static_cast<int>(endColumn - firstColumn), 1),
                     colour);
  }
  return true;
}
