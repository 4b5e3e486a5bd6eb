// The breakdown of one folder node into list rows and a pie chart.
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QLocale>

#include "DrawingSurface.h"
#include "DisplayText.h"
#include "ListItemCollection.h"
#include "PackedRows.h"
#include "PackedSections.h"
#include "SizeSort.h"
#include "ListView.h"
#include "TextList.h"
#include "cNodePopulater.h"
#include "cPieChart.h"

namespace {
// A Tag as a number. Tags are whole-number decimal texts: their digits are read directly (a
// value below 2^64 is exact there, and its conversion rounds as the text's would); any other
// text is read the general way.
double TagValue(const QString& tag) {
  constexpr qsizetype kDigits = 19;  // below 10^19 < 2^64
  if (tag.isEmpty() || tag.size() > kDigits) {
    return tag.toDouble();
  }
  std::uint64_t value = 0;
  for (const QChar c : tag) {
    const char16_t u = c.unicode();
    if (u < u'0' || u > u'9') {
      return tag.toDouble();
    }
    value = value * 10 + (u - u'0');
  }
  return static_cast<double>(value);
}

// A Tag as the exact whole number it holds (tags hold every digit of a folder's total).
ByteTotal ExactTag(const QString& tag) {
  ByteTotal value = 0;
  for (const QChar c : tag) {
    const char16_t u = c.unicode();
    if (u < u'0' || u > u'9') {
      const double approximate = tag.toDouble();
      return approximate > 0 && approximate < 1e38 ? static_cast<ByteTotal>(approximate) : 0;
    }
    value = value * 10 + (u - u'0');
  }
  return value;
}

// What the rows and slices tell of each folder beyond its size: every digit of its byte
// count, and its mark. By slice key; the loose files' key is the folder's own. Only folders
// with a mark or a size the double does not hold exactly have an entry: a wide folder's
// breakdown keeps no entry per row.
struct Details {
  QHash<QString, std::pair<ByteTotal, QString>> byKey;
  ByteTotal all = 0;

  // Whether a child of `size` (its Tag as a number), `exact` bytes and `note` needs an entry.
  static bool Needed(double size, ByteTotal exact, const QString& note) {
    return !note.isEmpty() || !(size >= 0 && size < 1e38) || static_cast<ByteTotal>(size) != exact;
  }
  ByteTotal ExactOf(const QString& key, double size) const {
    const auto found = byKey.constFind(key);
    return found != byKey.constEnd() ? found->first : static_cast<ByteTotal>(size);
  }

  void Fill(PieMap& map, const QString& note) const {
    map.Note = note;
    ByteTotal named = 0;
    for (PieMap::Slice& slice : map.Slices) {
      const auto found = byKey.constFind(slice.Key);
      if (!slice.Key.isEmpty() && found != byKey.constEnd()) {
        slice.Bytes = DisplayText::ExactBytes(found->first);
        slice.Note = found->second;
      }
      if (!slice.Key.isEmpty()) {
        named += ExactOf(slice.Key, slice.Size);
      }
    }
    for (PieMap::Slice& slice : map.Slices) {
      if (slice.Key.isEmpty()) {  // "その他": what the named slices leave
        slice.Bytes = DisplayText::ExactBytes(all - std::min(all, named));
        for (const PieMap::Member& member : slice.Members) {
          const auto found = byKey.constFind(member.Key);
          slice.MemberBytes.push_back(found != byKey.constEnd() ? DisplayText::ExactBytes(found->first) : QString());
        }
      }
    }
  }
};

// A node's size as a number and as the exact whole number, read as integers where the node
// keeps its Tag as one.
double SizeOf(const TreeNode& node) {
  const std::optional<ByteTotal> bytes = node.Bytes();
  return bytes ? FolderInfo::ToDouble(*bytes) : TagValue(node.Tag());
}
ByteTotal ExactOf(const TreeNode& node) {
  const std::optional<ByteTotal> bytes = node.Bytes();
  return bytes ? *bytes : ExactTag(node.Tag());
}
}  // namespace

void cNodePopulater::SetBreakdownTargets(ListView* lvwFolders, TextList* legend, const QString& fontName) {
  lvwFolders_ = lvwFolders;
  legend_ = legend;
  fontName_ = fontName;
}

// A folder without content: its key and "no files or folders." instead of a chart.
void cNodePopulater::ShowNothing(const TreeNode& N, DrawingSurface& Canvas) {
  // A breakdown replaces the whole list: no row of the folder shown before stays.
  if (lvwFolders_ != nullptr) {
    lvwFolders_->ListItems().Clear();
  }
  if (legend_ != nullptr) {
    legend_->Clear();
  }
  Canvas.Cls();
  Canvas.SetCurrentX(2);
  Canvas.SetCurrentY(2);
  // The surface's text colour is the dark window-text colour, unreadable on its black
  // background; the message is printed in the light highlight colour instead.
  const OleColor text = Canvas.ForeColor();
  Canvas.SetForeColor(k3DHighlightColor);
  Canvas.Print(DisplayText::Name(N.Key()));
  Canvas.Print(QStringLiteral("no files or folders."));
  Canvas.SetForeColor(text);
}

void cNodePopulater::GraphNode(TreeNode& N, DrawingSurface& Canvas) {
  cPieChart chart;
  chart.SetCanvas(&Canvas);
  chart.SetLegend(legend_);
  // Folder keys tell letter case apart, so case twins each get their slice.
  chart.SetSections(std::make_shared<cSections>(KeyCompare::Exact));
  Canvas.SetFontSize(9);
  Canvas.SetFontName(fontName_);

  // One slice a size and an entry: the entry's text (the name, isolated, so that the row,
  // the legend line and the label keep their order), its name and, where the rows' rule
  // would not make it, its key. Texts are made from these when shown.
  const QString parentKey = N.Key();
  PackedRows rows;
  rows.keyPrefix = parentKey;
  PackedSections slices;
  const int children = N.Children();
  slices.sections.reserve(static_cast<std::size_t>(children) + 1);
  rows.texts.Reserve(children + 1, static_cast<qsizetype>(children) * 12);
  rows.names.Reserve(children + 1, static_cast<qsizetype>(children) * 10);
  double childTotal = 0;
  bool added = false;
  Details details;
  ByteTotal exactChildren = 0;
  oTreeView_->Nodes().ForEachChild(N, [&](const TreeChild& child) {
    if (child.placeholder) {
      return;
    }
    // A Tag as a number is the same double whether read from its digits or from the integer.
    const double size = child.bytes ? FolderInfo::ToDouble(*child.bytes) : TagValue(child.tag);
    childTotal += size;
    if (size != 0) {
      const ByteTotal exact = child.bytes ? *child.bytes : ExactTag(child.tag);
      exactChildren += exact;
      const auto entry = static_cast<std::uint32_t>(rows.texts.Count());
      rows.texts.AppendWritten([&child](QString& chars) { DisplayText::AppendIsolatedName(chars, child.name); });
      rows.names.Append(child.name);
      if (!rows.KeyIs(entry, child.key)) {
        rows.keys.emplace(entry, child.key);
      }
      if (Details::Needed(size, exact, child.note)) {
        details.byKey.insert(child.key, {exact, child.note});
        rows.details.emplace(entry, PackedRows::Detail{exact, child.note});
      }
      // A folder's children have distinct keys, none its own.
      slices.sections.push_back({size, entry});
      added = true;
    }
  });
  const ByteTotal exactFolder = ExactOf(N);
  const ByteTotal exactLoose = exactFolder - std::min(exactFolder, exactChildren);
  details.byKey.insert(parentKey, {exactLoose, QString()});
  details.all = std::max(exactFolder, exactChildren);
  // Only a positive remainder is loose files: a folder measured after the scan can make the
  // children outweigh the parent's scanned size.
  const double looseFiles = SizeOf(N) - childTotal;
  if (looseFiles > 0) {
    const auto entry = static_cast<std::uint32_t>(rows.texts.Count());
    rows.texts.Append(u"ファイル");
    rows.names.Append(QStringView());  // sorted by its text: it names no folder of the key
    rows.keys.emplace(entry, parentKey);
    rows.details.emplace(entry, PackedRows::Detail{exactLoose, QString()});
    slices.sections.push_back({looseFiles, entry});
    added = true;
  }

  if (!added) {
    ShowNothing(N, Canvas);
    return;
  }
  // The list and the legend keep the packs: only their texts, not the room reserved.
  rows.texts.Squeeze();
  rows.names.Squeeze();

  // The sort of cSections::Sort(1), on the compact slices: ties end as there.
  std::vector<PackedSections::Section>& sorted = slices.sections;
  SizeSort::Sort(
      1, static_cast<int>(sorted.size()), [&](int i) { return sorted[static_cast<std::size_t>(i - 1)].size; },
      [&](int i, int j) { std::swap(sorted[static_cast<std::size_t>(i - 1)], sorted[static_cast<std::size_t>(j - 1)]); });
  TreeNode* selected = oTreeView_->SelectedItem();
  const double selectedSize = SizeOf(selected != nullptr ? *selected : N);
  const double rootSize = SizeOf(oTreeView_->Nodes().Item(1));
  // The chart reads the same texts and keys as the rows: the packs are shared, not copied.
  slices.texts = rows.texts;
  PackedRows keys;
  keys.keyPrefix = parentKey;
  keys.names = rows.names;
  keys.keys = rows.keys;
  slices.keyOf = [&keys](std::uint32_t entry) { return keys.KeyOf(entry); };
  if (lvwFolders_ != nullptr) {
    rows.of = {selectedSize, rootSize};  // the shares of the selected folder and of the root
    rows.rows.reserve(sorted.size());
    for (const PackedSections::Section& slice : sorted) {
      rows.rows.push_back({slice.entry, slice.size});
    }
    ListItemCollection& list = lvwFolders_->ListItems();
    list.Clear();
    // The keys are one folder's children and the folder itself, so none repeats.
    list.AddPackedRows(std::move(rows));
  }
  const QString note = N.Note();
  chart.SetDetails([&details, &note](PieMap& map) { details.Fill(map, note); });
  chart.Draw(slices);
}
