#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where the main window's controls lie, in pixels of its fixed client area (the design's
// twips divided by 15). The window places its controls from this table, by object name.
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
};
