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
#include "ListView.h"
#include "TextList.h"
#include "cNodePopulater.h"
#include "cPieChart.h"

namespace {
// A share of nothing is no share: a folder measured after the scan can sit below a parent or
// root of 0 bytes, and the list never shows an infinite or undefined share.
double Share(double size, double of) {
  const double share = of != 0 ? size / of : 0;
  return std::isfinite(share) ? share : 0;
}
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

// One small record a row, in the order of `sections`: the list writes a row's number texts
// when it shows the row.
std::vector<ListRow> RowsOf(cSections& sections, const QString& parentKey, double selectedSize, double rootSize,
                            const Details& details) {
  std::vector<ListRow> rows;
  rows.reserve(static_cast<std::size_t>(sections.Count()));
  for (const std::shared_ptr<cSection>& s : sections) {
    ListRow& row = rows.emplace_back();
    row.key = s->Key();
    row.text = s->Text();
    row.size = s->Size();
    row.shares = {Share(s->Size(), selectedSize), Share(s->Size(), rootSize)};
    if (s->Key() == parentKey) {
      row.name = s->Text();  // the loose files' row names no folder of the key
    }
    if (const auto found = details.byKey.constFind(s->Key()); found != details.byKey.constEnd()) {
      row.exactBytes = found->first;
      row.note = found->second;
    }
  }
  return rows;
}

// The slice text of a folder: its last name, isolated, as shown.
QString SliceText(QStringView name) {
  QString text;
  text.reserve(name.size() + 2);
  DisplayText::AppendIsolatedName(text, name);
  return text;
}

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
  cSections& sections = *chart.Sections();
  Canvas.SetFontSize(9);
  Canvas.SetFontName(fontName_);

  sections.Reserve(N.Children() + 1);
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
      if (Details::Needed(size, exact, child.note)) {
        details.byKey.insert(child.key, {exact, child.note});
      }
      // Isolated, so that the row, the legend line and the label keep their order.
      // A folder's children have distinct keys, none its own.
      sections.AddUnique(size, -1, SliceText(child.name), child.key);
      added = true;
    }
  });
  const ByteTotal exactFolder = ExactOf(N);
  details.byKey.insert(N.Key(), {exactFolder - std::min(exactFolder, exactChildren), QString()});
  details.all = std::max(exactFolder, exactChildren);
  // Only a positive remainder is loose files: a folder measured after the scan can make the
  // children outweigh the parent's scanned size.
  const double looseFiles = SizeOf(N) - childTotal;
  if (looseFiles > 0) {
    sections.AddUnique(looseFiles, -1, QStringLiteral("ファイル"), N.Key());
    added = true;
  }

  if (!added) {
    ShowNothing(N, Canvas);
    return;
  }

  sections.Sort(1);
  TreeNode* selected = oTreeView_->SelectedItem();
  const double selectedSize = SizeOf(selected != nullptr ? *selected : N);
  const double rootSize = SizeOf(oTreeView_->Nodes().Item(1));
  if (lvwFolders_ != nullptr) {
    ListItemCollection& rows = lvwFolders_->ListItems();
    rows.Clear();
    // The keys are one folder's children and the folder itself, so none repeats.
    rows.AddUniqueRows(RowsOf(sections, N.Key(), selectedSize, rootSize, details));
  }
  const QString note = N.Note();
  chart.SetDetails([&details, &note](PieMap& map) { details.Fill(map, note); });
  chart.Draw();
}
