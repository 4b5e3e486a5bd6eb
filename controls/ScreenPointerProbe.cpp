/*
 * Passes both pointer queries straight to Qt, keeping no state itself.
 */
#include "ScreenPointerProbe.h"

#include <QApplication>
#include <QCursor>

QPoint ScreenPointerProbe::Position() const { return QCursor::pos(); }

QWidget* ScreenPointerProbe::WidgetAt(QPoint at) const { return QApplication::widgetAt(at); }
