// The breakdown of one folder node into list rows and a pie chart.
#include <cmath>
#include <memory>
#include <vector>

#include <QLocale>

#include "DrawingSurface.h"
#include "FileName.h"
#include "ListView.h"
#include "NumberPattern.h"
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
}  // namespace

void cNodePopulater::SetBreakdownTargets(ListView* lvwFolders, TextList* legend, const QString& fontName) {
  lvwFolders_ = lvwFolders;
  legend_ = legend;
  fontName_ = fontName;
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

  double childTotal = 0;
  bool added = false;
  for (TreeNode* child = N.Children() != 0 ? N.Child() : nullptr; child != nullptr; child = child->Next()) {
    if (child->Text() == QLatin1String("FILLER")) {
      continue;
    }
    const double size = child->Tag().toDouble();
    childTotal += size;
    if (size != 0) {
      // Isolated, so that the row, the legend line and the label keep their order.
      sections.Add(size, -1, FileName::Isolated(FileName::ForDisplay(GetFolderName(child->Key()))), child->Key());
      added = true;
    }
  }
  // Only a positive remainder is loose files: a folder measured after the scan can make the
  // children outweigh the parent's scanned size.
  const double looseFiles = N.Tag().toDouble() - childTotal;
  if (looseFiles > 0) {
    sections.Add(looseFiles, -1, QStringLiteral("ファイル"), N.Key());
    added = true;
  }

  if (!added) {
    Canvas.Cls();
    Canvas.SetCurrentX(2);
    Canvas.SetCurrentY(2);
    // The surface's text colour is the dark window-text colour, unreadable on its black
    // background; the message is printed in the light highlight colour instead.
    const OleColor text = Canvas.ForeColor();
    Canvas.SetForeColor(k3DHighlightColor);
    Canvas.Print(FileName::ForDisplay(N.Key()));
    Canvas.Print(QStringLiteral("no files or folders."));
    Canvas.SetForeColor(text);
    return;
  }

  sections.Sort(1);
  TreeNode* selected = oTreeView_->SelectedItem();
  const double selectedSize = (selected != nullptr ? *selected : N).Tag().toDouble();
  const double rootSize = oTreeView_->Nodes().Item(1).Tag().toDouble();
  if (lvwFolders_ != nullptr) {
    ListItemCollection& rows = lvwFolders_->ListItems();
    rows.Clear();
    // The user's locale once for all the rows' numbers; the rows go in as one batch.
    const QLocale locale;
    std::vector<ListRow> batch(static_cast<std::size_t>(sections.Count()));
    std::size_t at = 0;
    for (const std::shared_ptr<cSection>& s : sections) {
      ListRow& row = batch[at++];
      row.key = s->Key();
      row.text = s->Text();
      row.size = s->Size();
      row.subItems[0] = FormatSize(s->Size(), locale);
      row.subItems[1] = NumberPattern::Percent2(Share(s->Size(), selectedSize), locale);
      row.subItems[2] = NumberPattern::Percent2(Share(s->Size(), rootSize), locale);
    }
    rows.AddRows(std::move(batch));
  }
  chart.Draw();
}
