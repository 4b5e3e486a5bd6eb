#pragma once

#include <QAbstractItemView>
#include <QPainter>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QRect>

#include <functional>

// The mark of the row whose context menu is open: the user sees which folder the menu's
// commands act on, while the selection stays where it was.
class MenuMark {
 public:
  // Sets `mark` to `index` and runs `open` (which may pop a menu up); the mark stays until
  // the popup opened then closes, and goes at once when none opened. `mark` belongs to `view`.
  static void Hold(QAbstractItemView& view, QPersistentModelIndex& mark, const QModelIndex& index,
                   const std::function<void()>& open);
  // Draws the mark over a row drawn in `rect`: a light wash and a frame in the highlight colour.
  static void Paint(QPainter& painter, const QRect& rect, const QPalette& palette);
};
