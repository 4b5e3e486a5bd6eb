#include "Command.h"

#include <QApplication>
#include <QPalette>

#include "ColourConversion.h"
#include "CommandAccessible.h"
#include "ControlResources.h"
#include "FontSetup.h"
#include "ScreenPointerProbe.h"

namespace {

constexpr int kTwipsPerPixel = 15;

// The caption's design font; font substitutions map it onto an installed font.
QFont DesignFont() {
  QFont font = FontSetup::DesignFont();
  font.setWeight(QFont::Normal);
  return font;
}

QImage LoadSkin(const char* name) {
  return QImage(QStringLiteral(":/controls/skins/%1.bmp").arg(QLatin1String(name)));
}

}  // namespace

Command::Command(QWidget* parent) : QWidget(parent), probe_(std::make_unique<ScreenPointerProbe>()) {
  EnsureControlResources();
  CommandAccessible::Install();
  setMouseTracking(true);  // moves arrive without a button held, for the pointer-over state
  // Tab focus only: the left button takes the focus itself (see mousePressEvent), because
  // Qt's click focus would also come from the right and middle buttons and move the state.
  setFocusPolicy(Qt::TabFocus);
  setFont(DesignFont());
  TmrMouse.setInterval(100);
  connect(&TmrMouse, &QTimer::timeout, this, &Command::TmrMouse_Timer);

  LblMsg = new QLabel(QStringLiteral("Command"), this);
  LblMsg->setTextFormat(Qt::PlainText);
  LblMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  LblMsg->setWordWrap(true);
  LblMsg->setFont(DesignFont());
  LblMsg->setGeometry(0, 90 / kTwipsPerPixel, 1635 / kTwipsPerPixel, 195 / kTwipsPerPixel);
  // Presses, moves and releases over the caption reach the control as its own, and the
  // pointer over the caption counts as over the control.
  LblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetCaptionColour(0);

  LoadSkins();
  resize(1755 / kTwipsPerPixel, 420 / kTwipsPerPixel);
}

Command::~Command() = default;

void Command::LoadSkins() {
  Normal = LoadSkin("Normal");
  HighLight = LoadSkin("HighLight");
  Pressed = LoadSkin("Pressed");
  Disable = LoadSkin("Disable");
  Selected = LoadSkin("Selected");
  HighLightSelect = LoadSkin("HighLightSelect");
}

void Command::Initialize() {
  bytState = bsNormal;
  TmrMouse.setInterval(100);
  TmrMouse.start();
  QWidget* host = window();
  if (host != this && host != watchedWindow_) {
    if (watchedWindow_ != nullptr) {
      watchedWindow_->removeEventFilter(this);
    }
    watchedWindow_ = host;
    host->installEventFilter(this);
  }
}

bool Command::Enabled() {
  if (bytFirstRun == 0) {
    RefreshFace();
    bytFirstRun = 1;
    bEnabled = kTrue;
  }
  const bool enabled = bEnabled != kFalse;
  ApplyEnabled();
  return enabled;
}

void Command::SetEnabled(bool New_Enabled) {
  bEnabled = New_Enabled ? kTrue : kFalse;
  emit PropertyChanged(QStringLiteral("Enabled"));
  ApplyEnabled();
}

std::uint8_t Command::Visible() {
  if (backStyle_ == 0) {
    return 0;
  }
  RefreshFace();
  return 255;
}

void Command::SetVisible(std::uint8_t New_Visible) {
  if (New_Visible == 0) {
    backStyle_ = 0;
    update();
  } else {
    backStyle_ = 1;
    RefreshFace();
  }
  emit PropertyChanged(QStringLiteral("Visible"));
}

QString Command::Caption() const { return LblMsg->text(); }

void Command::SetCaption(const QString& New_Caption) {
  LblMsg->setText(New_Caption);
  emit PropertyChanged(QStringLiteral("Caption"));
}

OleColor Command::FontColour() {
  const OleColor colour = captionColour_;
  RefreshFace();
  return colour;
}

void Command::SetFontColour(OleColor New_FontColour) {
  if (!SetCaptionColour(New_FontColour)) {
    RefreshFace();
    return;
  }
  RefreshFace();
  emit PropertyChanged(QStringLiteral("FontColour"));
}

QFont Command::Font() const { return LblMsg->font(); }

void Command::SetFont(const QFont& New_Font) {
  LblMsg->setFont(New_Font);
  emit PropertyChanged(QStringLiteral("Font"));
}

void Command::SetPointerProbe(std::unique_ptr<PointerProbe> probe) {
  if (probe) {
    probe_ = std::move(probe);
  }
}

bool Command::SetCaptionColour(OleColor colour) {
  const std::optional<QColor> converted = ToQColor(colour, palette());
  if (!converted) {
    return false;
  }
  // The disabled group keeps the toolkit's greyed text for a disabled caption.
  QPalette captionPalette = LblMsg->palette();
  captionPalette.setColor(QPalette::Active, QPalette::WindowText, *converted);
  captionPalette.setColor(QPalette::Inactive, QPalette::WindowText, *converted);
  LblMsg->setPalette(captionPalette);
  captionColour_ = colour;
  return true;
}

QFont Command::AmbientFont() const {
  return parentWidget() != nullptr ? parentWidget()->font() : QApplication::font();
}
