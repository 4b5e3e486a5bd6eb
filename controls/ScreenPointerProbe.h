#pragma once

#include "PointerProbe.h"

// The real pointer: QCursor's position and the application's widget under it.
class ScreenPointerProbe final : public PointerProbe {
 public:
  QPoint Position() const override;
  QWidget* WidgetAt(QPoint at) const override;
};
