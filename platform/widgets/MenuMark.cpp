/*
 * Marks a row while its popup is open: Hold() sets the mark, runs the opener, then clears the mark
 * at once or ties the clearing to the popup's end; Paint() draws it.
 */
#include "MenuMark.h"

#include <QApplication>
#include <QMenu>

void MenuMark::Hold(QAbstractItemView& view, QPersistentModelIndex& mark, const QModelIndex& index,
                    const std::function<void()>& open) {
  // Noted first, so that a popup already open is not taken for a new one.
  QWidget* before = QApplication::activePopupWidget();
  mark = index;
  view.viewport()->update();
  open();
  QWidget* popup = QApplication::activePopupWidget();
  const QPersistentModelIndex held(index);
  QAbstractItemView* shown = &view;
  QPersistentModelIndex* slot = &mark;
  // May run twice for one menu, on hiding and on destruction; the comparison spares a mark set for
  // another row meanwhile.
  const auto clear = [shown, slot, held] {
    if (*slot == held) {
      *slot = QPersistentModelIndex();
      shown->viewport()->update();
    }
  };
  if (popup == nullptr || popup == before) {
    clear();
    return;
  }
  // Through the view as context: a view gone before its menu takes its connections along.
  if (auto* menu = qobject_cast<QMenu*>(popup)) {
    QObject::connect(menu, &QMenu::aboutToHide, &view, clear);
  }
  QObject::connect(popup, &QObject::destroyed, &view, clear);
}

void MenuMark::Paint(QPainter& painter, const QRect& rect, const QPalette& palette) {
  painter.save();
  QColor wash = palette.color(QPalette::Highlight);
  wash.setAlpha(80);
  painter.fillRect(rect, wash);
  painter.setPen(QPen(palette.color(QPalette::Highlight), 1));
  painter.setBrush(Qt::NoBrush);
  // A 1-pixel pen would draw one pixel past the right and bottom edges.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}
