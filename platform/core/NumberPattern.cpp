#include "NumberPattern.h"

#include <cmath>

namespace {
// Integer formatting is far cheaper than the general double conversion, and exact below 2^63.
constexpr double kIntegerLimit = 9223372036854775808.0;

QString Digits(double whole) {
  if (whole >= 0 && whole < kIntegerLimit) {
    return QString::number(static_cast<qulonglong>(whole));
  }
  return QString::number(whole, 'f', 0);
}

// The separators of the last locale asked for: a list of a hundred thousand shares asks
// for the same ones each time, and looking them up costs more than the formatting.
struct Separators {
  QLocale locale;
  QString group;
  QString decimal;
  QString percent;
  QString negative;
};

const Separators& SeparatorsOf(const QLocale& locale) {
  thread_local Separators cached{QLocale::c(), QStringLiteral(","), QStringLiteral("."), QStringLiteral("%"),
                                 QStringLiteral("-")};
  if (!(cached.locale == locale)) {
    cached = Separators{locale, locale.groupSeparator(), locale.decimalPoint(), locale.percent(),
                        locale.negativeSign()};
  }
  return cached;
}
}  // namespace

QString NumberPattern::Whole(double value) {
  if (!std::isfinite(value)) {
    return QString::number(value);
  }
  const double whole = std::nearbyint(value);
  return whole < 0 ? QLatin1Char('-') + Digits(-whole) : Digits(whole);
}

QString NumberPattern::Fixed(double value, int decimals, int minIntegerDigits, bool grouped,
                             const QLocale& locale) {
  if (!std::isfinite(value)) {
    return locale.toString(value);
  }
  const Separators& separators = SeparatorsOf(locale);
  const double scale = std::pow(10.0, decimals);
  // std::round takes halves away from zero; the scaled value stays exact for the sizes here.
  const double scaled = std::round(std::fabs(value) * scale);
  const double integerPart = std::floor(scaled / scale);
  const double fraction = scaled - integerPart * scale;

  QString integerText = Digits(integerPart);
  integerText = integerText.rightJustified(minIntegerDigits, QLatin1Char('0'));
  if (grouped && integerText.size() > 3) {
    const QString& separator = separators.group;
    for (qsizetype at = integerText.size() - 3; at > 0; at -= 3) {
      integerText.insert(at, separator);
    }
  }
  QString text = (value < 0 && scaled != 0) ? separators.negative + integerText : integerText;
  if (decimals > 0) {
    text += separators.decimal;
    text += Digits(fraction).rightJustified(decimals, QLatin1Char('0'));
  }
  return text;
}

QString NumberPattern::Grouped1(double value, const QLocale& locale) {
  return Fixed(value, 1, 1, true, locale);
}

QString NumberPattern::Percent2(double ratio, const QLocale& locale) {
  return Fixed(ratio * 100.0, 2, 2, false, locale) + SeparatorsOf(locale).percent;
}

QString NumberPattern::Percent1(double ratio, const QLocale& locale) {
  return Fixed(ratio * 100.0, 1, 1, false, locale) + SeparatorsOf(locale).percent;
}
