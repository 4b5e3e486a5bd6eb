#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

// Makes the widgets of class `Widget` answer assistive technology with an `Interface`
// (constructed from the widget): Install<Interface, Widget>() once, before the first query.
class AccessibleFactory {
 public:
  template <class Interface, class Widget>
  static void Install() {
    static const bool installed = [] {
      QAccessible::installFactory(&Make<Interface, Widget>);
      return true;
    }();
    (void)installed;
  }

 private:
  template <class Interface, class Widget>
  static QAccessibleInterface* Make(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType() ||
        className != QLatin1String(Widget::staticMetaObject.className())) {
      return nullptr;
    }
    return new Interface(static_cast<Widget*>(object));
  }
};
