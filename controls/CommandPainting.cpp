// Command's face: the gradient, the eight stretched pieces of the skin's border band and the
// caption's place. Geometry is worked out in twips and drawn in pixels.
#include <QPainter>
#include <QResizeEvent>

#include <array>
#include <cmath>
#include <optional>

#include "ColourConversion.h"
#include "Command.h"
#include "ValueConversion.h"

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr QStringView GradientLight = u"&HFFFFFF";
constexpr QStringView GradientShade = u"&HC6C5D7";

// A rectangle in twips as whole pixels: each edge goes to the nearest pixel line, so that
// adjoining pieces meet without gaps. Nothing when a coordinate is out of range.
std::optional<QRect> ToPixels(double left, double top, double width, double height) {
  const auto x0 = RoundToInt32(left / kTwipsPerPixel);
  const auto y0 = RoundToInt32(top / kTwipsPerPixel);
  const auto x1 = RoundToInt32((left + width) / kTwipsPerPixel);
  const auto y1 = RoundToInt32((top + height) / kTwipsPerPixel);
  if (!x0 || !y0 || !x1 || !y1 || *x1 <= *x0 || *y1 <= *y0) {
    return std::nullopt;
  }
  return QRect(*x0, *y0, *x1 - *x0, *y1 - *y0);
}

struct Piece {
  double left, top, width, height;              // destination, twips
  double srcLeft, srcTop, srcWidth, srcHeight;  // source, twips
};

void SetVertex(TriVertex& vertex, std::int32_t x, std::int32_t y, const QColor& colour) {
  vertex.x = x;
  vertex.y = y;
  // Each 8-bit channel c becomes c x 256, so 0xFF gives 0xFF00.
  vertex.Red = static_cast<std::uint16_t>(colour.red() * 256);
  vertex.Green = static_cast<std::uint16_t>(colour.green() * 256);
  vertex.Blue = static_cast<std::uint16_t>(colour.blue() * 256);
  vertex.Alpha = 0;
}

}  // namespace

void Command::paintEvent(QPaintEvent* /*event*/) {
  if (backStyle_ == 0 || face_.isNull()) {
    return;  // transparent: the window shows through, the caption paints itself
  }
  QPainter painter(this);
  painter.drawImage(rect(), face_);
}

void Command::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyEnabled();
}

void Command::PaintFace(const QImage& picture) {
  if (bytState == bsNormal || bytState == bsSelected) {
    bInvert = kFalse;
  } else if (bytState == bsHighLight) {
    bInvert = kTrue;
  }  // bsNone and bsHighLightSelect keep the orientation of the previous paint
  const double width = this->width() * kTwipsPerPixel;
  const double height = this->height() * kTwipsPerPixel;
  if (face_.size() != size()) {
    face_ = size().isEmpty() ? QImage() : QImage(size(), QImage::Format_RGB32);
  }
  if (!face_.isNull()) {
    face_.fill(palette().color(QPalette::Button));
  }
  FillGradient();
  CopyBand(picture, width, height);
  ++facePaints_;
  update();
  PlaceCaption(height);
}

void Command::CopyBand(const QImage& picture, double width, double height) {
  constexpr double inset = 1;
  constexpr double corner = 60;
  constexpr double skinWidth = 960;
  constexpr double skinHeight = 375;
  // Stretched edge lengths as 16-bit values; one that does not fit stays 0 (no edge drawn).
  const double edgeWidth = RoundToInt16(width - 2 * corner).value_or(0);
  const double edgeHeight = RoundToInt16(height - 2 * corner).value_or(0);
  const double right = width - corner;
  const double bottom = height - corner;
  const double sourceRight = skinWidth - corner;
  const double sourceBottom = skinHeight - corner;
  const double sourceEdgeWidth = skinWidth - 2 * corner;
  const double sourceEdgeHeight = skinHeight - 2 * corner;
  const std::array<Piece, 8> pieces = {{
      {inset, inset, corner, corner, 0, 0, corner, corner},
      {corner, inset, edgeWidth, corner, corner, inset, sourceEdgeWidth, corner},
      {right, inset, corner, corner, sourceRight, inset, corner, corner},
      {right, corner, corner, edgeHeight, sourceRight, corner, corner, sourceEdgeHeight},
      {right, bottom, corner, corner, sourceRight, sourceBottom, corner, corner},
      {corner, bottom, edgeWidth, corner, corner, sourceBottom, sourceEdgeWidth, corner},
      {inset, bottom, corner, corner, 0, sourceBottom, corner, corner},
      {inset, corner, corner, edgeHeight, inset, corner, corner, sourceEdgeHeight},
  }};
  if (face_.isNull() || picture.isNull()) {
    return;  // nothing to copy from or onto; the gradient stays
  }
  QPainter painter(&face_);
  for (const Piece& piece : pieces) {
    const auto target = ToPixels(piece.left, piece.top, piece.width, piece.height);
    const auto source = ToPixels(piece.srcLeft, piece.srcTop, piece.srcWidth, piece.srcHeight);
    if (target && source) {
      painter.drawImage(*target, picture, *source);  // plain stretched copy, no smoothing
    }
  }
}

void Command::PlaceCaption(double height) {
  const float top = static_cast<float>((height - LblMsg->height() * kTwipsPerPixel - 20) / 2);
  const std::optional<std::int32_t> pixelTop = RoundToInt32(top / kTwipsPerPixel);
  if (pixelTop) {
    LblMsg->setGeometry(0, *pixelTop, width(), LblMsg->height());
  }
}

void Command::FillGradient() {
  const std::optional<QColor> light = ParseColourText(GradientLight);
  const std::optional<QColor> shade = ParseColourText(GradientShade);
  if (!light || !shade) {
    return;
  }
  const QColor& topColour = bInvert != kFalse ? *shade : *light;
  const QColor& bottomColour = bInvert != kFalse ? *light : *shade;
  const std::optional<std::int32_t> lastX = RoundToInt32(width() - 1.0);
  const std::optional<std::int32_t> lastY = RoundToInt32(height() - 1.0);
  if (!lastX || !lastY) {
    return;
  }
  SetVertex(atVertex[0], 0, 0, topColour);
  SetVertex(atVertex[1], *lastX, *lastY, bottomColour);
  tGradRect.UpperLeft = 1;
  tGradRect.LowerRight = 0;
  if (!GradientFillRectV(face_, atVertex, std::size(atVertex), tGradRect)) {
    return;
  }
  update();
}

void Command::ApplyEnabled() {
  if (bEnabled != kFalse) {
    LblMsg->setEnabled(true);
    PaintFace(Normal);
  } else {
    LblMsg->setEnabled(false);  // the toolkit greys a disabled caption
    PaintFace(Disable);
  }
}

void Command::RefreshFace() {
  if (bEnabled == kFalse) {
    return;
  }
  LblMsg->setEnabled(true);
  if (bytFirstRun == 0) {
    SetCaptionColour(0);
  }
  PaintFace(Normal);
}
