#include "WindowLayout.h"

#include <algorithm>
#include <cstdint>

namespace {
// The design's margins: 8 pixels at the edges, 7 between the tree, the chart and the list,
// 40 above the tree (the buttons' row) and 32 below it (the address row).
constexpr int kEdge = 8;
constexpr int kGap = 7;
constexpr int kTop = 40;
constexpr int kBottom = 32;
constexpr int kSide = 329;  // the chart's side at the design's size
constexpr int kContentWidth = WindowLayout::kClient.width() - 2 * kEdge - kGap;  // 570
constexpr int kContentHeight = WindowLayout::kClient.height() - kTop - kBottom;  // 497

// value × num / den to the nearest whole number (halves up), for values ≥ 0.
int Scaled(int value, int num, int den) {
  return static_cast<int>((static_cast<std::int64_t>(std::max(value, 0)) * num + den / 2) / den);
}
}  // namespace

std::array<WindowLayout::Place, 8> WindowLayout::Places(QSize client) {
  const int w = client.width();
  const int h = client.height();
  const int contentWidth = std::max(w - 2 * kEdge - kGap, 2);
  const int contentHeight = std::max(h - kTop - kBottom, kGap + 2);
  // The chart stays square and takes the design's share of the width or of the height,
  // whichever is less; the tree takes the rest of the width, the list the rest of the height.
  const int side = std::clamp(std::min(Scaled(contentWidth, kSide, kContentWidth),
                                       Scaled(contentHeight, kSide, kContentHeight)),
                              1, contentHeight - kGap - 1);
  const int right = w - kEdge - side;
  const int listTop = kTop + side + kGap;
  const int listHeight = contentHeight - side - kGap;
  return {{
      {"Cmd_Folder", {kEdge, kEdge, 53, 25}},
      {"trvFolders", {kEdge, kTop, contentWidth - side, contentHeight}},
      {"picGraph", {right, kTop, side, side}},
      {"lvwFolders", {right, listTop, side, listHeight}},
      {"List2", {right, listTop, side, std::max(listHeight - 1, 1)}},
      {"Cmd_Exit", {w - kEdge - 53, kEdge, 53, 25}},
      {"lbl9", {kEdge, h - 25, 165, 13}},
      {"lbl_Folder", {68, 12, std::max(w - 2 * 68, 1), 17}},
  }};
}

QPoint WindowLayout::AddressAt(QSize client, int width) {
  const int x = std::max(kEdge, std::min(kAddressAt.x(), client.width() - kEdge - width));
  return {x, client.height() - (kClient.height() - kAddressAt.y())};
}

QSize WindowLayout::Opening(QSize room) {
  if (room.width() >= kClient.width() && room.height() >= kClient.height()) {
    return kClient;
  }
  // The largest whole size of the design's proportions within the room.
  const std::int64_t byWidth = std::max(room.width(), 1);
  const std::int64_t byHeight = std::max(room.height(), 1);
  if (byWidth * kClient.height() <= byHeight * kClient.width()) {
    return {static_cast<int>(byWidth),
            static_cast<int>(byWidth * kClient.height() / kClient.width())};
  }
  return {static_cast<int>(byHeight * kClient.width() / kClient.height()), static_cast<int>(byHeight)};
}
