#pragma once

#include <cstdint>

// A colour as the drawing surface takes it: 0x00BBGGRR (red in the lowest byte), or
// 0x80000000 plus a system colour index (8: window text, 20: 3-D highlight).
using OleColor = std::uint32_t;

constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor kWindowTextColor = kSystemColorFlag | 8u;
constexpr OleColor k3DHighlightColor = kSystemColorFlag | 20u;

constexpr OleColor Rgb(int red, int green, int blue) {
  return static_cast<OleColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
