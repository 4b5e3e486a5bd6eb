#pragma once

#include <QPoint>

class QWidget;

// Where the pointer is, for the button's hover poll. The screen implementation asks the
// window system; tests put the pointer where they need it.
class PointerProbe {
 public:
  virtual ~PointerProbe() = default;
  // The pointer's position in global (screen) coordinates.
  virtual QPoint Position() const = 0;
  // The widget under the global point `at`, or null when there is none of this program.
  virtual QWidget* WidgetAt(QPoint at) const = 0;
};
