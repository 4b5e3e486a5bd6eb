#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where the main window's controls lie, in pixels of its client area. At the design's size
// (593 × 569, the design's twips divided by 15) the table kPlaces holds; at any other size
// the tree, the square chart and the list share the space (Places), the buttons keep their
// size and the folder label its height.
class WindowLayout {
 public:
  struct Place {
    const char* name;
    QRect rect;
  };

  static constexpr QSize kClient{593, 569};
  static constexpr std::array<Place, 8> kPlaces{{
      {"Cmd_Folder", {8, 8, 53, 25}},
      {"trvFolders", {8, 40, 241, 497}},
      {"picGraph", {256, 40, 329, 329}},
      {"lvwFolders", {256, 376, 329, 161}},
      {"List2", {256, 376, 329, 160}},
      {"Cmd_Exit", {532, 8, 53, 25}},
      {"lbl9", {8, 544, 165, 13}},
      {"lbl_Folder", {68, 12, 457, 17}},
  }};
  // The address label takes the size of its text; only its top-left corner is fixed.
  static constexpr QPoint kAddressAt{184, 544};
  // The smallest client area: half the design's, where the tree, the chart and the list
  // still show a few rows and both buttons lie apart.
  static constexpr QSize kMinimum{297, 285};

  // The places of kPlaces for a client area of `client`: kPlaces itself at kClient.
  static std::array<Place, 8> Places(QSize client);
  // The address label's top-left corner for a label `width` pixels wide: kAddressAt, moved
  // left as far as needed (not past the left margin) to keep it inside the client area.
  static QPoint AddressAt(QSize client, int width);
  // The client area the window opens with when `room` (the screen's available area less
  // the frame) is what it may take: kClient where it fits, else the largest size of the
  // same proportions that fits.
  static QSize Opening(QSize room);
};
