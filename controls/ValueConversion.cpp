/*
 * Converts stored QVariants to the control's field types and compares them. ToNumber is the shared
 * step: it brings booleans, numbers and numeric text to a double, which RoundTo rounds and
 * range-checks for the integer type asked for. ToBoolean tries the words true and false first, and
 * SameStoredValue uses ToNumber so that a number matches its text form. Failure is an empty
 * optional, which callers can tell from a real zero.
 */
#include "ValueConversion.h"


#include <cmath>
#include <limits>

namespace {

bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

std::optional<double> ToNumber(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) {
    return value.toBool() ? -1.0 : 0.0;  // the stored form's true is -1
  }
  if (IsNumber(value)) {
    return value.toDouble();
  }
  if (value.typeId() == QMetaType::QString) {
    bool ok = false;
    // Reads the C locale's form whatever the system's settings: "9.5" converts, "9,5" and empty
    // text do not.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (ok) {
      return number;
    }
  }
  return std::nullopt;
}

template <typename Integer>
std::optional<Integer> RoundTo(double value) {
  // nearbyint rounds halves to even in the default rounding mode; range-check before casting.
  const double rounded = std::nearbyint(value);
  // Written as a negated "inside" test because NaN fails both comparisons and so is refused too.
  // The range applies after rounding: for a byte 255.4 gives 255, but 255.5 rounds to 256 and
  // gives nothing.
  if (!(rounded >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Integer>::max()))) {
    return std::nullopt;
  }
  return static_cast<Integer>(rounded);
}

template <typename Integer>
std::optional<Integer> ToInteger(const QVariant& value) {
  const std::optional<double> number = ToNumber(value);
  if (!number) {
    return std::nullopt;
  }
  return RoundTo<Integer>(*number);
}

}  // namespace

std::optional<bool> ToBoolean(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) {
    return value.toBool();
  }
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
      return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
      return false;
    }
  }
  const std::optional<double> number = ToNumber(value);
  // The text "nan" converts to NaN, which differs from 0 and would otherwise count as true.
  if (!number || std::isnan(*number)) {
    return std::nullopt;
  }
  return *number != 0.0;
}

std::optional<std::uint8_t> ToByte(const QVariant& value) { return ToInteger<std::uint8_t>(value); }
std::optional<std::int16_t> ToInt16(const QVariant& value) { return ToInteger<std::int16_t>(value); }
std::optional<std::int32_t> ToInt32(const QVariant& value) { return ToInteger<std::int32_t>(value); }
std::optional<std::int16_t> RoundToInt16(double value) { return RoundTo<std::int16_t>(value); }
std::optional<std::int32_t> RoundToInt32(double value) { return RoundTo<std::int32_t>(value); }

bool SameStoredValue(const QVariant& a, const QVariant& b) {
  const bool aText = a.typeId() == QMetaType::QString;
  const bool bText = b.typeId() == QMetaType::QString;
  // Since true becomes -1, it equals the number -1 and not 1.
  if ((IsNumber(a) || a.typeId() == QMetaType::Bool) && (IsNumber(b) || b.typeId() == QMetaType::Bool)) {
    return ToNumber(a) == ToNumber(b);
  }
  if (aText != bText && (IsNumber(a) || IsNumber(b))) {
    // A numeric default is often given as text ("1"); it matches the number it spells.
    const std::optional<double> x = ToNumber(a);
    const std::optional<double> y = ToNumber(b);
    return x && y && *x == *y;
  }
  // Two texts are compared as texts, so "1" and "1.0" differ. A boolean never equals a text, and
  // fonts are compared here as well.
  return a.typeId() == b.typeId() && a == b;
}
