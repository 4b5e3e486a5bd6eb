// Command's stored properties. Every property is its own step: a value that cannot be
// converted or applied is skipped and the next step still runs.
#include <QFont>

#include "Command.h"
#include "PropertyBag.h"
#include "ValueConversion.h"

namespace {

const QString kEnabled = QStringLiteral("Enabled");
const QString kCaption = QStringLiteral("Caption");
const QString kFirstRun = QStringLiteral("FirstRun");
const QString kFont = QStringLiteral("Font");
const QString kFontColour = QStringLiteral("FontColour");
const QString kVisible = QStringLiteral("Visible");

}  // namespace

// Each value passes through a conversion that may give nothing, and then the field keeps what it
// had. The bag's own fallback is a different case: a missing name yields the default given here,
// which is converted like a stored value.
void Command::ReadProperties(const PropertyBag& PropBag) {
  if (const auto enabled = ToBoolean(PropBag.ReadProperty(kEnabled, true))) {
    bEnabled = *enabled ? kTrue : kFalse;
  }
  const QVariant caption = PropBag.ReadProperty(kCaption, QStringLiteral("Command1"));
  // A QVariant holding a font also converts to text, so without the type check a font's
  // description would become the caption.
  if (caption.typeId() != QMetaType::QFont && caption.canConvert<QString>()) {
    LblMsg->setText(caption.toString());
  }
  // Only the name is taken: the caption keeps its own size, weight and style.
  const QVariant font = PropBag.ReadProperty(kFont, AmbientFont());
  if (font.typeId() == QMetaType::QFont) {
    QFont captionFont = LblMsg->font();
    captionFont.setFamily(font.value<QFont>().family());
    LblMsg->setFont(captionFont);
  }
  if (const auto firstRun = ToByte(PropBag.ReadProperty(kFirstRun, QStringLiteral("1")))) {
    bytFirstRun = *firstRun;
  }
  if (const auto colour = ToInt32(PropBag.ReadProperty(kFontColour, QStringLiteral("0")))) {
    SetCaptionColour(static_cast<OleColor>(*colour));
  }
  // This entry sets whether the face is drawn, not whether the widget is shown: with 0 paintEvent
  // leaves the face out. A stored true converts to -1 and is skipped.
  const auto style = ToInt16(PropBag.ReadProperty(kVisible, QStringLiteral("1")));
  if (style && (*style == 0 || *style == 1)) {
    backStyle_ = *style;
    update();
  }
  // Comes last because it reads the fields set above: on an enabled control with bytFirstRun 0 it
  // puts the caption colour to 0, over the one just read.
  RefreshFace();
}

void Command::WriteProperties(PropertyBag& PropBag) {
  PropBag.WriteProperty(kEnabled, bEnabled != kFalse, true);
  PropBag.WriteProperty(kCaption, LblMsg->text(), QStringLiteral("Command"));
  // The text default "1" matches the number 1 in SameStoredValue, so a value of 1 leaves no entry.
  PropBag.WriteProperty(kFirstRun, static_cast<int>(bytFirstRun), QStringLiteral("1"));
  PropBag.WriteProperty(kFont, LblMsg->font(), AmbientFont());
  // Signed, so that ToInt32 can take it back: 0x80000005 is stored as -2147483643, while
  // 2147483653 would be out of its range.
  PropBag.WriteProperty(kFontColour, static_cast<std::int32_t>(captionColour_), QStringLiteral("0"));
  PropBag.WriteProperty(kVisible, static_cast<int>(backStyle_), QStringLiteral("1"));
  RefreshFace();
}
