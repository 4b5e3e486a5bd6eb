#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

#include "Command.h"
#include "PointerProbe.h"
#include "PropertyBag.h"

// A pointer that is wherever the test puts it: over `under`, or over nothing.
class FakePointerProbe final : public PointerProbe {
 public:
  QPoint Position() const override { return {}; }
  QWidget* WidgetAt(QPoint /*at*/) const override { return under; }
  QWidget* under = nullptr;
};

// A window holding one 53 x 25 pixel button (795 x 375 twips) whose hover poll asks `probe`.
class ButtonHost {
 public:
  ButtonHost() : button(new Command(&window)) {
    window.resize(160, 80);
    button->setGeometry(10, 10, 53, 25);
    auto fake = std::make_unique<FakePointerProbe>();
    probe = fake.get();
    button->SetPointerProbe(std::move(fake));
  }

  // Switches the button on the way the host does at start-up: stored properties, then Initialize.
  void Start(const PropertyBag& bag = PropertyBag()) {
    button->ReadProperties(bag);
    button->Initialize();
  }

  // Shows the window active with the focus on another control, as in the main window, and the
  // pointer off the button (a move to where the pointer already is would not be delivered).
  // A shown button is no longer repainted by every grab(), which resizes hidden widgets.
  bool Show() {
    auto* focusHolder = new QWidget(&window);
    focusHolder->setFocusPolicy(Qt::StrongFocus);
    focusHolder->setGeometry(100, 10, 40, 25);
    focusHolder->setFocus();
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
      return false;
    }
    // The window may have opened under the pointer where an earlier case left it, and the
    // button taken its arrival: the poll sees it gone, as it would within 100 ms.
    QTest::mouseMove(&window, QPoint(150, 70));
    probe->under = &window;
    button->TmrMouse_Timer();
    return focusHolder->hasFocus();
  }

  void Send(QEvent::Type type, Qt::MouseButton mouseButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : mouseButton;
    QMouseEvent event(type, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), mouseButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  }
  void Move() { Send(QEvent::MouseMove, Qt::NoButton); }
  // The pointer arriving over the button without a move.
  void Enter() {
    QEnterEvent event(QPointF(5, 5), QPointF(15, 15), button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(button, &event);
  }
  void Focus(QEvent::Type type) {
    QFocusEvent event(type, Qt::OtherFocusReason);
    QApplication::sendEvent(button, &event);
  }
  void PollWithPointerOver(QWidget* under) {
    probe->under = under;
    button->TmrMouse_Timer();
  }

  QWidget window;
  Command* button;
  FakePointerProbe* probe = nullptr;
};

// Which skin a painted 53 x 25 face shows, told by the top band's rings 1 and 2.
enum class Face { Normal, HighLight, Selected, Pressed, Disable, Unknown };

inline Face FaceOf(const QImage& face) {
  const QRgb ring1 = face.pixel(26, 1) & 0xFFFFFF;
  const QRgb ring2 = face.pixel(26, 2) & 0xFFFFFF;
  if (ring1 == 0x003C74) {
    switch (ring2) {
      case 0xF3F3EE: return Face::Normal;
      case 0xFFF0CF: return Face::HighLight;
      case 0xCEE7FF: return Face::Selected;
      default: return Face::Unknown;
    }
  }
  if (ring1 == 0xE0DCC9 && ring2 == 0x003C74) {
    return Face::Pressed;
  }
  return ring1 == 0xC9C7BA ? Face::Disable : Face::Unknown;
}

// Whether the gradient inside the band runs from light at the top to dark at the bottom.
inline bool LightAtTop(const QImage& face) {
  return qGray(face.pixel(26, 4)) > qGray(face.pixel(26, 20));
}
