#include "NumberPattern.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
// Integer formatting is far cheaper than the general double conversion, and exact below 2^63.
constexpr double kIntegerLimit = 9223372036854775808.0;
// The decimal form that rounding starts from: what a number formatter shows of a double.
constexpr int kSignificantDigits = 15;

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
  QString negative;
};

const Separators& SeparatorsOf(const QLocale& locale) {
  thread_local Separators cached{QLocale::c(), QStringLiteral(","), QStringLiteral("."), QStringLiteral("-")};
  if (!(cached.locale == locale)) {
    cached = Separators{locale, locale.groupSeparator(), locale.decimalPoint(), locale.negativeSign()};
  }
  return cached;
}

// The digits of |value| × 10^shift rounded to `decimals` places, halves away from zero, as
// one run of decimal digits whose last `decimals` are the fraction (no leading zeros beyond
// those). The rounding is done on the value's 15-digit decimal form, so a share the user
// reads as an exact half (14.375 %) rounds up even where its binary value lies just below.
std::string RoundedDigits(double value, int shift, int decimals) {
  char buffer[40];
  // d.dddddddddddddde±x: 15 significant digits, correctly rounded.
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                    kSignificantDigits - 1);
  std::string significant;
  significant.reserve(kSignificantDigits);
  const char* at = buffer;
  for (; at < written.ptr && *at != 'e'; ++at) {
    if (*at != '.') {
      significant.push_back(*at);
    }
  }
  int exponent = 0;
  if (at < written.ptr) {
    const char* from = at + 1;
    from += from < written.ptr && *from == '+' ? 1 : 0;
    std::from_chars(from, written.ptr, exponent);
  }
  if (significant.find_first_not_of('0') == std::string::npos) {
    return std::string(static_cast<std::size_t>(decimals) + 1, '0');
  }
  // How many of the significant digits lie at or above the last decimal shown.
  const long long keep = static_cast<long long>(exponent) + 1 + shift + decimals;
  std::string digits;
  bool up = false;
  if (keep <= 0) {
    up = keep == 0 && significant[0] >= '5';
  } else if (keep >= static_cast<long long>(significant.size())) {
    digits = significant;
    digits.append(static_cast<std::size_t>(keep) - significant.size(), '0');
  } else {
    digits = significant.substr(0, static_cast<std::size_t>(keep));
    up = significant[static_cast<std::size_t>(keep)] >= '5';
  }
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') {
      digits[--i] = '0';
    }
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const std::size_t least = static_cast<std::size_t>(decimals) + 1;
  if (digits.size() < least) {
    digits.insert(0, least - digits.size(), '0');
  }
  return digits;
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
  return Scaled(value, 0, decimals, minIntegerDigits, grouped, locale);
}

QString NumberPattern::Scaled(double value, int shift, int decimals, int minIntegerDigits, bool grouped,
                              const QLocale& locale) {
  if (!std::isfinite(value)) {
    return locale.toString(value);
  }
  const Separators& separators = SeparatorsOf(locale);
  const std::string digits = RoundedDigits(value, shift, decimals);
  const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);
  const std::size_t padding =
      minIntegerDigits > 0 && integerLength < static_cast<std::size_t>(minIntegerDigits)
          ? static_cast<std::size_t>(minIntegerDigits) - integerLength
          : 0;
  const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;

  QString text;
  text.reserve(static_cast<qsizetype>(digits.size() + padding + integerLength / 3 * separators.group.size() + 4));
  if (negative) {
    text += separators.negative;
  }
  const std::size_t integerDigits = integerLength + padding;
  for (std::size_t i = 0; i < integerDigits; ++i) {
    if (grouped && i > 0 && (integerDigits - i) % 3 == 0) {
      text += separators.group;
    }
    text += QLatin1Char(i < padding ? '0' : digits[i - padding]);
  }
  if (decimals > 0) {
    text += separators.decimal;
    for (std::size_t i = integerLength; i < digits.size(); ++i) {
      text += QLatin1Char(digits[i]);
    }
  }
  return text;
}

QString NumberPattern::Grouped1(double value, const QLocale& locale) {
  return Fixed(value, 1, 1, true, locale);
}

// The pattern's own sign: "%" in every locale, as the pattern writes it.
QString NumberPattern::Percent2(double ratio, const QLocale& locale) {
  return Scaled(ratio, 2, 2, 2, false, locale) + QLatin1Char('%');
}

QString NumberPattern::Percent1(double ratio, const QLocale& locale) {
  return Scaled(ratio, 2, 1, 1, false, locale) + QLatin1Char('%');
}
