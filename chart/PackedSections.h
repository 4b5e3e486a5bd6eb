#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "TextPack.h"

// Sections in palette colour (-1) given as sizes and entries of a text pack, for a chart of
// many slices (the breakdown of a wide folder): a section costs a size and an index, and a
// text or key is made only for the slices drawn and the largest gathered ones.
struct PackedSections {
  struct Section {
    double size = 0;
    std::uint32_t entry = 0;  // its text in `texts`, its key from `keyOf`
  };
  std::vector<Section> sections;  // in position order
  TextPack texts;
  std::function<QString(std::uint32_t entry)> keyOf;
};
