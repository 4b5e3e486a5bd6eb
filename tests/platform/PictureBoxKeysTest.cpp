#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "PictureBox.h"
#include "ShownText.h"
#include "WidgetInput.h"

namespace {

using widget_input::Key;

// The share is taken out of 100, so the sizes within one chart have to add up to 100 for the
// shares to fit together; the fixture uses 20 + 70 + 10.
PieMap::Slice Slice(const char* text, const char* key, double size, QRect label) {
  PieMap::Slice slice;
  slice.Text = QString::fromUtf8(text);
  slice.Key = QString::fromUtf8(key);
  slice.Size = size;
  slice.Share = size / 100.0;
  slice.Label = label;
  return slice;
}

// A chart of three slices, drawn in this order, in a window that has the keyboard.
class PictureBoxKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(400, 400);
    // The host owns both child widgets and deletes them in its destructor, so the raw pointers
    // need no cleanup.
    box = new PictureBox(&host);
    box->setGeometry(10, 10, 329, 329);
    box->setFocusPolicy(Qt::StrongFocus);
    map.Slices = {Slice("ファイル", "/d/", 20, QRect(200, 60, 40, 16)),
                  Slice("docs", "/d/docs/", 70, QRect(60, 200, 30, 16)),
                  Slice("その他", "", 10, QRect(250, 150, 40, 16))};
    // Member sizes add up to the slice's 10, and their shares are of the whole pie, not of the
    // slice: 6 of 100 is 0.06.
    map.Slices[2].Members = {{QStringLiteral("a"), QStringLiteral("/d/a/"), 6, 0.06},
                             {QStringLiteral("b"), QStringLiteral("/d/b/"), 4, 0.04}};
    box->SetPieMap(map);
    other = new QWidget(&host);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(350, 10, 40, 20);
    other->setFocus();
    host.show();
    host.activateWindow();
    // Qt gives a widget the focus only in an active window, so without this wait the check on the
    // next line could run too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_TRUE(other->hasFocus());
  }

  // The slice a screen reader finds focused, or -1 (the focus events themselves are read
  // through the desktop's accessibility bus by the desktop test).
  int FocusedChild() const {
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(box);
    QAccessibleInterface* focused = chart->focusChild();
    // Focus is reported in two ways, by focusChild() and by a child's own state, and they must
    // agree. When focusChild() is null, no child may claim the focus.
    for (int i = 0; i < chart->childCount(); ++i) {
      EXPECT_EQ(chart->child(i)->state().focused, chart->child(i) == focused) << i;
    }
    return focused != nullptr ? chart->indexOfChild(focused) : -1;
  }

  QWidget host;
  PictureBox* box = nullptr;
  QWidget* other = nullptr;  // holds the focus at the start
  PieMap map;
};

TEST_F(PictureBoxKeysTest, ArrowsMoveThroughTheSlicesInDrawingOrder) {
  EXPECT_EQ(FocusedChild(), -1);
  box->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(box->hasFocus());
  EXPECT_EQ(box->CurrentSlice(), 0);
  EXPECT_EQ(FocusedChild(), 0);  // the focus comes onto the first slice
  struct Step {
    Qt::Key key;
    int current;
  };
  // Each step starts from the slice the one before it left, so the order matters: 0 → 1 → 2, then
  // Right stays at 2 instead of wrapping, and the second Up stays at 0.
  const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1},
                        {Qt::Key_Up, 0},    {Qt::Key_Up, 0},   {Qt::Key_End, 2},   {Qt::Key_Home, 0}};
  for (const Step& step : steps) {
    Key(*box, step.key);
    EXPECT_EQ(box->CurrentSlice(), step.current) << step.key;
    EXPECT_EQ(FocusedChild(), step.current) << step.key;
  }
  other->setFocus();
  EXPECT_EQ(FocusedChild(), -1);
}

TEST_F(PictureBoxKeysTest, EnterActsOnTheCurrentSliceAsAClickDoes) {
  QSignalSpy clicks(box, &PictureBox::SliceClick);
  box->setFocus(Qt::TabFocusReason);
  // The focus arrives on slice 0, so one Right makes 1 current before Return, and the next makes 2
  // current before Space.
  Key(*box, Qt::Key_Right);
  Key(*box, Qt::Key_Return);
  Key(*box, Qt::Key_Right);
  Key(*box, Qt::Key_Space);
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_EQ(clicks[0][0].toInt(), 1);
  EXPECT_EQ(clicks[1][0].toInt(), 2);

  // An empty chart has no current slice: the keys do nothing.
  box->SetPieMap(PieMap{});
  EXPECT_EQ(box->CurrentSlice(), -1);
  Key(*box, Qt::Key_Return);
  Key(*box, Qt::Key_Right);
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_EQ(box->CurrentSlice(), -1);
}

TEST_F(PictureBoxKeysTest, TheCurrentSliceIsRingedOnlyWhileTheChartHasTheFocus) {
  const QRect label = map.Slices[1].Label;
  // For the label at (60, 200) sized 30 × 16 the probes are (58, 207), (57, 207) and (74, 217), as
  // QRect::bottom() is 215, the last row inside.
  const auto ring = [&](const QImage& shot) {
    // The ring's white line runs two pixels outside the label; black lies around it.
    return shot.pixelColor(label.left() - 2, label.center().y()) == QColor(Qt::white) &&
           shot.pixelColor(label.left() - 3, label.center().y()) == QColor(Qt::black) &&
           shot.pixelColor(label.center().x(), label.bottom() + 2) == QColor(Qt::white);
  };
  // A slice chosen before the chart has the focus stays current when the focus arrives; the ring
  // then appears on slice 1, not on the first.
  box->SetCurrentSlice(1);
  EXPECT_FALSE(ring(box->grab().toImage()));
  box->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(ring(box->grab().toImage()));
  EXPECT_FALSE(ring(box->Image()));  // painted over the picture, not into it
  other->setFocus();
  EXPECT_FALSE(ring(box->grab().toImage()));
}

TEST_F(PictureBoxKeysTest, AScreenReaderSeesOneChildPerSliceInDrawingOrder) {
  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(box);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  ASSERT_EQ(chart->childCount(), 3);
  const QStringList names{"ファイル", "docs", "その他"};
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* slice = chart->child(i);
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->role(), QAccessible::ListItem);
    EXPECT_EQ(slice->text(QAccessible::Name), names[i]);
    EXPECT_EQ(slice->parent(), chart);
    EXPECT_EQ(chart->indexOfChild(slice), i);
    EXPECT_EQ(slice->rect(), QRect(box->mapToGlobal(map.Slices[i].Label.topLeft()), map.Slices[i].Label.size()));
    const QPoint middle = slice->rect().center();
    EXPECT_EQ(chart->childAt(middle.x(), middle.y()), slice);
  }
  // In words a voice reads: no middle dot, no leading zero, the percent sign apart.
  EXPECT_EQ(chart->child(1)->text(QAccessible::Description), NumbersInUserLocale(QStringLiteral("70 bytes, 70.00 %")));
  EXPECT_EQ(chart->child(2)->text(QAccessible::Description),
            NumbersInUserLocale(QStringLiteral("10 bytes, 10.00 %\na, 6 bytes, 6.00 %\nb, 4 bytes, 4.00 %")));
  // The chart names its current slice, not the legend's lines.
  EXPECT_EQ(chart->text(QAccessible::Description), NumbersInUserLocale(QStringLiteral("ファイル, 20 bytes, 20.00 %")));

  box->setFocus(Qt::TabFocusReason);
  Key(*box, Qt::Key_Right);
  EXPECT_TRUE(chart->child(1)->state().focused);
  EXPECT_FALSE(chart->child(0)->state().focused);
  EXPECT_EQ(chart->focusChild(), chart->child(1));

  // A pie of fewer slices: the children follow it; the one past the end is gone.
  QAccessibleInterface* third = chart->child(2);
  PieMap one;
  one.Slices = {Slice("docs", "/d/docs/", 100, QRect(100, 100, 30, 16))};
  box->SetPieMap(one);
  EXPECT_EQ(chart->childCount(), 1);
  EXPECT_EQ(chart->child(0)->text(QAccessible::Name), QStringLiteral("docs"));
  EXPECT_EQ(chart->child(1), nullptr);
  EXPECT_FALSE(third->isValid());
  EXPECT_EQ(FocusedChild(), 0);  // the new pie starts at its first slice
}

}  // namespace
