#include <QScreen>

#include <cmath>

#include "WindowFixture.h"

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
