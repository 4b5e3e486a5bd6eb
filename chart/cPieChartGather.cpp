// The gathering of small sections into "その他", and the drawing of packed sections.
#include <algorithm>
#include <numeric>

#include "DisplayText.h"
#include "cPieChart.h"

// Walks from the last section down, as removing each gathered one when visited would: the
// walk never looks at a position above the one it visits, so fraction(i) always belongs to
// section i.
cPieChart::Gathering cPieChart::Gather(const std::vector<double>& sizes, double total) {
  Gathering gathering;
  const double limit = kSmallShare;
  for (int i = static_cast<int>(sizes.size()); i >= 1; --i) {
    const double size = sizes[static_cast<std::size_t>(i - 1)];
    if (size / total < limit) {
      gathering.positions.push_back(i);
      gathering.size += size;
    }
  }
  // The largest first, equal sizes in gathering order: as a stable sort by size would.
  std::vector<std::size_t>& largest = gathering.largest;
  largest.resize(gathering.positions.size());
  std::iota(largest.begin(), largest.end(), std::size_t{0});
  const auto kept = std::min(largest.size(), static_cast<std::size_t>(PieMap::kMembersKept));
  const auto sizeAt = [&](std::size_t at) {
    return sizes[static_cast<std::size_t>(gathering.positions[at] - 1)];
  };
  std::partial_sort(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(kept), largest.end(),
                    [&](std::size_t a, std::size_t b) {
                      const double sa = sizeAt(a);
                      const double sb = sizeAt(b);
                      return sa > sb || (!(sb > sa) && a < b);
                    });
  largest.resize(kept);
  return gathering;
}

void cPieChart::Draw(const PackedSections& packed) {
  std::vector<double> sizes;
  sizes.reserve(packed.sections.size());
  for (const PackedSections::Section& section : packed.sections) {
    sizes.push_back(section.size);
  }
  double total = 0;
  Frame frame;
  if (!Begin(sizes, total, frame)) {
    return;
  }
  const Gathering gathering = Gather(sizes, total);
  const auto sectionAt = [&](int position) -> const PackedSections::Section& {
    return packed.sections[static_cast<std::size_t>(position - 1)];
  };
  const auto textOf = [&](std::uint32_t entry) { return packed.texts.At(static_cast<int>(entry)); };
  for (const std::size_t at : gathering.largest) {
    const PackedSections::Section& section = sectionAt(gathering.positions[at]);
    gathered_.push_back({textOf(section.entry), packed.keyOf(section.entry), section.size, section.size / total});
  }
  std::vector<std::uint32_t> others;  // the gathered sections' entries, for the legend
  others.reserve(gathering.positions.size());
  for (const int position : gathering.positions) {
    others.push_back(sectionAt(position).entry);
  }
  // The sections not gathered, in their order: the positions that the walk down skipped.
  auto sections = std::make_shared<cSections>(Sections()->Compare());
  std::size_t next = gathering.positions.size();
  for (int position = 1; position <= static_cast<int>(sizes.size()); ++position) {
    if (next > 0 && gathering.positions[next - 1] == position) {
      --next;
      continue;
    }
    const PackedSections::Section& section = sectionAt(position);
    sections->Add(section.size, -1, textOf(section.entry), packed.keyOf(section.entry));
  }
  sections_ = sections;
  Finish(*sections, total, frame, gathering, [&] { ListOtherSections(packed.texts, others); });
}

void cPieChart::ListOtherSections(const QStringList& others) {
  if (legend_ != nullptr) {
    // One batch: a folder of many small subfolders gives as many lines, each joined only
    // when the legend shows it.
    legend_->AddPrefixed(DisplayText::kOtherPrefix, others);
  }
}

void cPieChart::ListOtherSections(const TextPack& texts, const std::vector<std::uint32_t>& entries) {
  if (legend_ != nullptr) {
    legend_->AddPrefixed(DisplayText::kOtherPrefix, texts, entries);
  }
}
