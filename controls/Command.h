#pragma once

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "GradientFill.h"
#include "OleColor.h"
#include "PointerProbe.h"

class PropertyBag;

// The system's own push button: a self-drawn face (one of six skins over a vertical
// gradient), a caption, a 100 ms hover poll and a Click signal. It keeps its own state
// machine, focus shown only through the face; Space and Enter on the focused button show the
// pressed face and raise Click on their release, as a left click does. Assistive technology
// sees a push button (CommandAccessible). Disabling it through
// Enabled keeps the widget itself enabled; its input handlers then ignore everything.
// Geometry rules work in twips, 15 twips to a pixel; the face is painted in pixels into an
// image that paint events only copy (scaled as a whole on high-DPI screens).
class Command : public QWidget {
  Q_OBJECT

 public:
  // The interaction state; each state but bsNone has the face of the same name.
  enum ButtonState : std::uint8_t {
    bsNone = 0,             // Initialize not yet called
    bsNormal = 1,           // not focused, pointer not over
    bsHighLight = 2,        // not focused, pointer over
    bsSelected = 3,         // focused, pointer not over
    bsHighLightSelect = 4,  // focused, pointer over
  };
  // The stored form of a boolean field: true is -1, false 0.
  using Boolean = std::int16_t;
  static constexpr Boolean kTrue = -1;
  static constexpr Boolean kFalse = 0;

  // A new button: 1755 x 420 twips, caption "Command", disabled until its Enabled property
  // is read or its stored properties are, hover poll stopped until Initialize.
  explicit Command(QWidget* parent = nullptr);
  ~Command() override;

  // Moves to bsNormal and starts the 100 ms hover poll, enabled or not. Paints nothing.
  void Initialize();

  // Reading switches a button on the first time (bytFirstRun 0 -> 1, bEnabled true), and
  // every read repaints the Normal face (Disable when off).
  bool Enabled();
  // Stores the flag, notifies "Enabled" and repaints Normal or Disable.
  void SetEnabled(bool New_Enabled);
  // 0 when the background is transparent; otherwise repaints Normal and gives 255.
  std::uint8_t Visible();
  // 0 hides the face (the caption and input stay); any other value shows it and repaints.
  // Notifies "Visible" either way.
  void SetVisible(std::uint8_t New_Visible);
  QString Caption() const;
  // Sets the caption text and notifies "Caption"; does not repaint.
  void SetCaption(const QString& New_Caption);
  // The caption's text colour (0x00BBGGRR or a system colour); reading repaints Normal.
  OleColor FontColour();
  // Sets the caption colour, repaints and notifies "FontColour". An invalid colour (neither
  // 0x00BBGGRR nor a system colour 0 to 24) changes nothing, repaints and notifies nothing.
  void SetFontColour(OleColor New_FontColour);
  QFont Font() const;
  // Replaces the caption font as a whole and notifies "Font"; does not repaint.
  void SetFont(const QFont& New_Font);

  // Restores the stored properties, in the order Enabled, Caption, Font (its name only),
  // FirstRun, FontColour, Visible, then repaints Normal. Missing names read as their
  // defaults; a value that cannot be applied is skipped.
  void ReadProperties(const PropertyBag& PropBag);
  // Stores Enabled, Caption, FirstRun, Font, FontColour and Visible (values equal to their
  // defaults are left out), then repaints Normal. A refused value is skipped.
  void WriteProperties(PropertyBag& PropBag);

  // Replaces the source of the hover poll's pointer position (the screen by default).
  void SetPointerProbe(std::unique_ptr<PointerProbe> probe);
  // The press action of assistive technology: raises Click while enabled, as a key does, once
  // control is back in the event loop.
  void PressFromAssistant();

  // One hover poll tick (TmrMouse's handler): leaves the highlight when the pointer is not
  // over this control or its caption, or has left the window.
  void TmrMouse_Timer();

  // The persistent face image, in pixels at 96 dots per inch.
  const QImage& FaceImage() const { return face_; }
  // How many times a face has been painted into the image.
  std::uint64_t FacePaintCount() const { return facePaints_; }
  // The background style: 0 transparent (no face shown), 1 opaque.
  std::int16_t BackStyle() const { return backStyle_; }

  // Constituents.
  QTimer TmrMouse;
  QLabel* LblMsg = nullptr;
  QImage Normal;
  QImage HighLight;
  QImage Pressed;
  QImage Disable;
  QImage Selected;
  QImage HighLightSelect;

  // Fields, written by the control's own handlers and property routines.
  ButtonState bytState = bsNone;
  Boolean bEnabled = kFalse;
  Boolean bMouseDown = kFalse;  // the left button went down here and has not come up
  std::uint8_t bytFirstRun = 0;
  Boolean bInvert = kFalse;  // gradient runs grey-violet at the top when true

 signals:
  // Raised by a mouse release on the control (any button) while enabled and not bsSelected,
  // and by the release of Space or Enter pressed on the focused, enabled control.
  void Click();
  // The host's notice that a stored property changed, by its stored name.
  void PropertyChanged(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The pointer's arrival over the control, which counts as a move delivered to it.
  void enterEvent(QEnterEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The containing window's pointer enter and leave (watched from Initialize on).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnMouseDown(Qt::MouseButton button);
  void OnMouseMove();
  void OnMouseUp(Qt::MouseButton button);
  bool OnKeyDown(int key);
  bool OnKeyUp(int key);
  void OnGotFocus();
  void OnLostFocus();
  void MouseLeave();
  bool PointerOver() const;

  void PaintFace(const QImage& picture);
  void CopyBand(const QImage& picture, double width, double height);
  void PlaceCaption(double height);
  void FillGradient();
  void ApplyEnabled();
  void RefreshFace();
  bool SetCaptionColour(OleColor colour);
  void LoadSkins();
  QFont AmbientFont() const;

  std::unique_ptr<PointerProbe> probe_;
  // The window the enter and leave events come from, and whether the pointer is in it. Where
  // a client learns the pointer's position only over its own surfaces (Wayland, XWayland),
  // the position the poll reads stays where the pointer left the window.
  QWidget* watchedWindow_ = nullptr;
  bool pointerInWindow_ = true;
  int keyDown_ = 0;  // the activation key pressed here and not yet released, or 0
  QImage face_;
  std::uint64_t facePaints_ = 0;
  std::int16_t backStyle_ = 1;
  OleColor captionColour_ = 0;
  TriVertex atVertex[3];
  GradientRect tGradRect;
};
