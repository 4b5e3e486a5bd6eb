#include <QHeaderView>
#include <QScreen>

#include <cmath>

#include "WindowFixture.h"
#include "WindowLayout.h"

namespace {

using WindowSetUp = WindowFixture;

// The background as the window's description gives it: d = H / 3.142, row y in the colour
// (v, v, v + 30) with v = |220 × sin(y / d)| to the nearest whole number, halves to even.
QColor BandColour(int y, int height) {
  const long double d = static_cast<long double>(height) / 3.142L;
  const long double x = std::fabs(220.0L * std::sin(static_cast<long double>(y) / d));
  const long double below = std::floor(x);
  long double v = below;
  if (x - below > 0.5L || (x - below == 0.5L && std::fmod(below, 2.0L) != 0)) {
    v = below + 1;
  }
  return QColor(static_cast<int>(v), static_cast<int>(v), static_cast<int>(v) + 30);
}

// What the window shows, row by row at the left edge (where no control lies), before and
// after it was minimised and restored.
TEST_F(WindowSetUp, BackgroundFollowsTheBandFormulaAfterMinimiseAndRestore) {
  for (int round = 0; round < 2; ++round) {
    const QImage shown = window->grab().toImage();
    ASSERT_EQ(shown.height(), 569);
    for (int y = 0; y < shown.height(); ++y) {
      ASSERT_EQ(shown.pixelColor(2, y), BandColour(y, 569)) << "row " << y << ", round " << round;
    }
    window->showMinimized();
    QApplication::processEvents();
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
}

// The address: pale yellow text on the window's own background (the label paints none).
TEST_F(WindowSetUp, AddressLabelIsPaleYellowOnTheBackground) {
  const QImage shown = window->grab().toImage();
  const QRect label = window->lbl_URL->geometry();
  int yellow = 0;
  int background = 0;
  for (int y = label.top(); y <= label.bottom(); ++y) {
    for (int x = label.left(); x <= label.right(); ++x) {
      const QColor pixel = shown.pixelColor(x, y);
      yellow += pixel == QColor(255, 255, 192) ? 1 : 0;
      background += pixel == BandColour(y, 569) ? 1 : 0;
    }
  }
  const int area = label.width() * label.height();
  EXPECT_GT(yellow, 0) << "the underline and the strokes are pale yellow";
  EXPECT_GT(background, area / 2) << "between the letters the window's band shows through";
}

// The folder label: a one-pixel frame in one colour around a field in the system window
// colour, wherever the band lies behind it.
TEST_F(WindowSetUp, FolderLabelHasAThinBorderAroundAWindowColouredField) {
  const QImage shown = window->lbl_Folder->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(457, 17));
  const QColor frame = shown.pixelColor(0, 0);
  const QColor field = window->lbl_Folder->palette().color(QPalette::Base);
  EXPECT_NE(frame, field);
  for (int x = 0; x < 457; ++x) {
    ASSERT_EQ(shown.pixelColor(x, 0), frame) << x;
    ASSERT_EQ(shown.pixelColor(x, 16), frame) << x;
    if (x > 0 && x < 456) {
      ASSERT_EQ(shown.pixelColor(x, 1), field) << x;
      ASSERT_EQ(shown.pixelColor(x, 15), field) << x;
    }
  }
  for (int y = 0; y < 17; ++y) {
    ASSERT_EQ(shown.pixelColor(0, y), frame) << y;
    ASSERT_EQ(shown.pixelColor(456, y), frame) << y;
  }
  for (int y = 1; y < 16; ++y) {
    ASSERT_EQ(shown.pixelColor(1, y), field) << y;
    ASSERT_EQ(shown.pixelColor(455, y), field) << y;
  }
}

TEST_F(WindowSetUp, FontsAndCentring) {
  const struct {
    QWidget* control;
    const char* family;
    double points;
  } fonts[] = {
      {window.get(), "ＭＳ Ｐゴシック", 9.75},
      {window->List2, "Verdana", 8.25},
      {window->lbl_Folder, "ＭＳ Ｐゴシック", 9.75},
  };
  for (const auto& f : fonts) {
    EXPECT_EQ(f.control->font().family(), QString::fromUtf8(f.family)) << f.control->objectName().toStdString();
    EXPECT_DOUBLE_EQ(f.control->font().pointSizeF(), f.points) << f.control->objectName().toStdString();
  }
  const QRect area = window->screen()->availableGeometry();
  const QPoint offset = window->frameGeometry().center() - area.center();
  EXPECT_LE(std::abs(offset.x()), 1);
  EXPECT_LE(std::abs(offset.y()), 1);
}

// The start folder: a non-empty one is kept for the calls after it; an empty one keeps the
// last; the choice comes back as an absolute path ending in "/".
TEST(FolderPicker, RemembersTheStartFolderAcrossCalls) {
  QStringList starts;
  QString choice;
  Rizuroz_B::SetPicker([&](QWidget*, const QString&, const QString& start) {
    starts.append(start);
    return choice;
  });
  TempTree tree;
  tree.Folder("x");
  const QString x = tree.RootKey() + "x";
  const struct {
    QString initial;
    QString choose;
    QString result;
  } calls[] = {
      {"/usr/", "", ""},
      {"", x, x + "/"},
      {"", x + "/", x + "/"},
      {"/tmp/", "/", "/"},
      {"", "", ""},
  };
  for (const auto& c : calls) {
    choice = c.choose;
    EXPECT_EQ(Rizuroz_B::BrowseForFolder(nullptr, QStringLiteral("Select a folder."), 1, c.initial), c.result);
  }
  EXPECT_EQ(starts, (QStringList{"/usr/", "/usr/", "/usr/", "/tmp/", "/tmp/"}));
  Rizuroz_B::SetPicker({});
}

}  // namespace

namespace {

// The layout at any size: the design's table at its size; elsewhere the buttons keep their
// size in the corners, the chart is a square of the design's share of the width or of the
// height (whichever is less), the tree and the list take the rest with the design's margins.
TEST(WindowLayoutRule, DesignTableAtItsSizeAndSharedSpaceElsewhere) {
  const auto design = WindowLayout::Places(WindowLayout::kClient);
  for (std::size_t i = 0; i < design.size(); ++i) {
    EXPECT_STREQ(design[i].name, WindowLayout::kPlaces[i].name);
    EXPECT_EQ(design[i].rect, WindowLayout::kPlaces[i].rect) << design[i].name;
  }
  EXPECT_EQ(WindowLayout::AddressAt(WindowLayout::kClient, 214), WindowLayout::kAddressAt);
  const struct {
    QSize client;
    int side;  // the chart's
  } cases[] = {
      {{1600, 970}, (898 * 329 + 248) / 497},  // maximised on 1600×1000: the height decides
      {{700, 1000}, (677 * 329 + 285) / 570},  // tall and narrow: the width decides
      {{349, 335}, (263 * 329 + 248) / 497},   // the 2× window on 1280×720
      {WindowLayout::kMinimum, (213 * 329 + 248) / 497},
  };
  for (const auto& c : cases) {
    const auto places = WindowLayout::Places(c.client);
    const auto at = [&](const char* name) {
      for (const auto& place : places) {
        if (QLatin1String(place.name) == QLatin1String(name)) {
          return place.rect;
        }
      }
      return QRect();
    };
    const int w = c.client.width();
    const int h = c.client.height();
    const QString where = QStringLiteral("%1x%2").arg(w).arg(h);
    EXPECT_EQ(at("picGraph"), QRect(w - 8 - c.side, 40, c.side, c.side)) << where.toStdString();
    EXPECT_EQ(at("trvFolders"), QRect(8, 40, w - 23 - c.side, h - 72)) << where.toStdString();
    EXPECT_EQ(at("lvwFolders"), QRect(w - 8 - c.side, 47 + c.side, c.side, h - 79 - c.side)) << where.toStdString();
    EXPECT_EQ(at("Cmd_Folder"), QRect(8, 8, 53, 25));
    EXPECT_EQ(at("Cmd_Exit"), QRect(w - 61, 8, 53, 25));
    EXPECT_EQ(at("lbl_Folder"), QRect(68, 12, w - 136, 17));
    EXPECT_EQ(at("lbl9").top(), h - 25);
    for (const auto& place : places) {
      EXPECT_TRUE(QRect(QPoint(0, 0), c.client).contains(place.rect)) << place.name << " at " << where.toStdString();
    }
    const QPoint address = WindowLayout::AddressAt(c.client, 214);
    EXPECT_TRUE(QRect(QPoint(0, 0), c.client).contains(QRect(address, QSize(214, 13))) || address.x() == 8)
        << where.toStdString();
  }
}

// Where the design's size does not fit, the window opens at the largest size of the design's
// proportions (593:569) that does.
TEST(WindowLayoutRule, OpensAtTheLargestSizeOfItsProportionsThatFits) {
  const struct {
    QSize room;
    QSize opening;
  } cases[] = {
      {{1596, 974}, {593, 569}},
      {{593, 569}, {593, 569}},
      {{796, 475}, {475 * 593 / 569, 475}},  // 2× on 1600×1000: the height is short
      {{636, 335}, {335 * 593 / 569, 335}},  // 2× on 1280×720
      {{850, 453}, {453 * 593 / 569, 453}},  // 1.5× on 1280×720
      {{500, 900}, {500, 500 * 569 / 593}},  // the width is short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowLayout::Opening(c.room), c.opening) << c.room.width() << "x" << c.room.height();
  }
}

using WindowResize = WindowFixture;

// Resized, the window lays its controls out again, paints its band for the new height, fits
// the list's columns to its width and draws the chart of the folder shown again, square and
// larger; it cannot be made smaller than its minimum.
TEST_F(WindowResize, ControlsShareTheSpaceAndTheChartIsDrawnAgainSquare) {
  tree.Folder("big");
  tree.Folder("small");
  tree.File("big/a.bin", 3000);
  tree.File("small/b.bin", 1000);
  ChooseFolder(tree.RootKey());
  const PieMap before = window->picGraph->Map();
  ASSERT_EQ(before.Slices.size(), 2u);
  ASSERT_EQ(before.HalfAxes, QPoint(115, 115));

  window->resize(1200, 900);
  QApplication::processEvents();
  const QSize client = window->size();
  ASSERT_EQ(client, QSize(1200, 900));
  const int side = window->picGraph->width();
  EXPECT_EQ(window->picGraph->height(), side);
  EXPECT_GT(side, 329);
  // The pie as the renderer's rule places it on a square of that side.
  const int centre = side / 2;
  const int half = static_cast<int>(std::nearbyint(centre * 0.7));
  const PieMap& after = window->picGraph->Map();
  EXPECT_EQ(after.Centre, QPoint(centre, centre));
  EXPECT_EQ(after.HalfAxes, QPoint(half, half));
  ASSERT_EQ(after.Slices.size(), 2u);
  EXPECT_EQ(window->picGraph->Image().size(), QSize(side, side) * window->picGraph->devicePixelRatioF());
  // Inside the pie's rim the slices' colours show, outside it the black background.
  const QImage chart = window->picGraph->grab().toImage();
  EXPECT_NE(chart.pixelColor(centre + half / 2, centre + half / 2), QColor(Qt::black));
  EXPECT_EQ(chart.pixelColor(2, side - 3), QColor(Qt::black));
  // The list keeps its rows; its columns fill its width.
  EXPECT_EQ(window->lvwFolders->ListItems().Count(), 2);
  const QHeaderView* header = window->lvwFolders->header();
  int columns = 0;
  for (int column = 0; column < 4; ++column) {
    columns += header->sectionSize(column);
  }
  EXPECT_EQ(columns, window->lvwFolders->viewport()->width());
  for (QWidget* control : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (control->isVisible()) {
      EXPECT_TRUE(window->rect().contains(control->geometry())) << control->objectName().toStdString();
    }
  }
  const QImage shown = window->grab().toImage();
  for (int y = 0; y < shown.height(); ++y) {
    ASSERT_EQ(shown.pixelColor(2, y), BandColour(y, 900)) << "row " << y;
  }

  window->resize(100, 100);
  QApplication::processEvents();
  EXPECT_EQ(window->size(), WindowLayout::kMinimum);
  window->resize(WindowLayout::kClient);
  QApplication::processEvents();
  EXPECT_EQ(window->picGraph->Map().HalfAxes, QPoint(115, 115));
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(header->sectionSize(column), 96) << column;
  }
}

}  // namespace
