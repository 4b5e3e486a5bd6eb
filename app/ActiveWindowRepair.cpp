#include "ActiveWindowRepair.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

ActiveWindowRepair::ActiveWindowRepair(QObject* parent) : QObject(parent) {
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &ActiveWindowRepair::FocusWindowChanged);
}

void ActiveWindowRepair::Install() {
  static const bool installed = [] {
    new ActiveWindowRepair(qApp);  // the application owns it
    return true;
  }();
  (void)installed;
}

void ActiveWindowRepair::FocusWindowChanged(QWindow* window) {
  if (window != nullptr) {
    // After the closing dialog and its popup are gone, not inside their hiding.
    QTimer::singleShot(0, this, &ActiveWindowRepair::Check);
  }
}

void ActiveWindowRepair::Check() {
  QWindow* focused = QGuiApplication::focusWindow();
  if (focused == nullptr || QApplication::activePopupWidget() != nullptr) {
    return;
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() != focused) {
      continue;
    }
    if (QApplication::activeWindow() != top && top->isVisible() && top->windowType() != Qt::Popup) {
      // The one way to tell the application which window is active without asking the
      // window system again (which already gave this one the keyboard); later Qt versions
      // mark it deprecated.
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QApplication::setActiveWindow(top);
      QT_WARNING_POP
    }
    return;
  }
}
