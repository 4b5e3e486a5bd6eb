// The pointer half of PictureBox: the map of the drawn pie, its tooltips and clicks.
#include <QAccessible>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include "PictureBox.h"
#include "PieHitTest.h"
#include "TipText.h"

void PictureBox::SetPieMap(const PieMap& map) {
  const QRect oldRing = FocusRingRect();
  map_ = map;
  setAccessibleDescription(TipText::Description(map_));
  // A new pie starts at its first slice; the keyboard user hears it when the chart is focused.
  current_ = map_.Slices.empty() ? -1 : 0;
  update(oldRing);
  update(FocusRingRect());
  if (QAccessible::isActive()) {
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
  AnnounceCurrent();
}

QString PictureBox::SliceTip(int index) const {
  const PieMap::Slice& slice = map_.Slices[static_cast<std::size_t>(index)];
  QString tip = TipText::Slice(slice);
  if (sliceLines_ && !slice.Key.isEmpty()) {
    if (const QString lines = sliceLines_(slice.Key); !lines.isEmpty()) {
      tip += QLatin1Char('\n') + lines;
    }
  }
  return tip;
}

int PictureBox::SliceAt(QPointF at) const { return PieHitTest::SliceAt(map_, at); }

bool PictureBox::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) {
    return QWidget::event(event);
  }
  const auto* help = static_cast<QHelpEvent*>(event);
  const int index = SliceAt(help->pos());
  if (index < 0) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), TipText::ForToolTip(SliceTip(index)), this);
  }
  return true;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const int index = SliceAt(event->position());
  if (index < 0) {
    return;
  }
  ActOnSlice(index, event->globalPosition().toPoint());
}

void PictureBox::ActOnSlice(int index, QPoint global) {
  const PieMap::Slice& slice = map_.Slices[static_cast<std::size_t>(index)];
  if (!slice.Members.empty()) {
    // After the release is through: the tooltip hides on the pointer events of this click.
    const QString tip = TipText::ForToolTip(SliceTip(index));
    QTimer::singleShot(0, this, [this, global, tip] { QToolTip::showText(global, tip, this); });
  }
  emit SliceClick(index);  // last: the handler may draw a new pie, replacing the map
}
