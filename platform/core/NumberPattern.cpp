#include "NumberPattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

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

constexpr int kMaxDecimals = 20;
constexpr int kMaxDigits = 360;  // 309 integer digits of the largest double, the shift, decimals

// The digits of |value| × 10^shift rounded to `decimals` places, halves away from zero, as
// one run of decimal digits whose last `decimals` are the fraction (at least one digit before
// them, no other leading zeros), written to `out`; returns their count. The rounding is done
// on the value's 15-digit decimal form, so a share the user reads as an exact half (14.375 %)
// rounds up even where its binary value lies just below.
int RoundedDigits(double value, int shift, int decimals, char* out) {
  char buffer[40];
  // d.dddddddddddddde±x: 15 significant digits, correctly rounded.
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                    kSignificantDigits - 1);
  char significant[kSignificantDigits];
  int count = 0;
  const char* at = buffer;
  for (; at < written.ptr && *at != 'e'; ++at) {
    if (*at != '.' && count < kSignificantDigits) {
      significant[count++] = *at;
    }
  }
  int exponent = 0;
  if (at < written.ptr) {
    const char* from = at + 1;
    from += from < written.ptr && *from == '+' ? 1 : 0;
    std::from_chars(from, written.ptr, exponent);
  }
  // How many of the significant digits lie at or above the last decimal shown.
  const int keep = significant[0] == '0' ? -1 : exponent + 1 + shift + decimals;
  int length = 0;
  bool up = false;
  if (keep <= 0) {
    up = keep == 0 && significant[0] >= '5';
  } else {
    length = std::min(keep, kMaxDigits - 1);
    for (int i = 0; i < length; ++i) {
      out[i] = i < count ? significant[i] : '0';
    }
    up = keep < count && significant[keep] >= '5';
  }
  if (up) {
    int i = length;
    while (i > 0 && out[i - 1] == '9') {
      out[--i] = '0';
    }
    if (i == 0) {
      std::memmove(out + 1, out, static_cast<std::size_t>(length));
      out[0] = '1';
      ++length;
    } else {
      ++out[i - 1];
    }
  }
  const int least = decimals + 1;
  if (length < least) {
    std::memmove(out + (least - length), out, static_cast<std::size_t>(length));
    std::fill(out, out + (least - length), '0');
    length = least;
  }
  return length;
}

QString SlowCompose(const char* digits, int length, int decimals, int padding, bool negative, bool grouped,
                    char16_t suffix, const Separators& separators) {
  const int integerLength = length - decimals;
  const int integerDigits = integerLength + padding;
  QString text;
  if (negative) {
    text += separators.negative;
  }
  for (int i = 0; i < integerDigits; ++i) {
    if (grouped && i > 0 && (integerDigits - i) % 3 == 0) {
      text += separators.group;
    }
    text += QLatin1Char(i < padding ? '0' : digits[i - padding]);
  }
  if (decimals > 0) {
    text += separators.decimal;
    text += QLatin1StringView(digits + integerLength, decimals);
  }
  if (suffix != 0) {
    text += QChar(suffix);
  }
  return text;
}

// The pattern's text: optional sign, integer digits padded and grouped, point, decimals and
// `suffix` (0 for none), built in one buffer so a list of many shares costs one allocation
// per text.
void AppendComposed(QString& out, double value, int shift, int decimals, int minIntegerDigits, bool grouped,
                    char16_t suffix, const QLocale& locale) {
  // Bounds of the digit buffers; the patterns use at most two of each.
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  minIntegerDigits = std::clamp(minIntegerDigits, 0, kMaxDigits);
  shift = std::clamp(shift, -kMaxDecimals, kMaxDecimals);
  const Separators& separators = SeparatorsOf(locale);
  char digits[kMaxDigits + 1];
  const int length = RoundedDigits(value, shift, decimals, digits);
  const int integerLength = length - decimals;
  const int padding = std::max(minIntegerDigits - integerLength, 0);
  const bool negative = value < 0 && std::any_of(digits, digits + length, [](char c) { return c != '0'; });
  const int integerDigits = integerLength + padding;

  // Separators are short texts (one or two UTF-16 units); anything longer, or a padding wider
  // than any double's digits, takes the slow path.
  if (integerDigits > kMaxDigits || separators.negative.size() > 4 || separators.group.size() > 4 ||
      separators.decimal.size() > 4) {
    out += SlowCompose(digits, length, decimals, padding, negative, grouped, suffix, separators);
    return;
  }
  char16_t text[kMaxDigits * 3 + 16];
  char16_t* at = text;
  const auto put = [&at](const QString& part) {
    for (const QChar c : part) {
      *at++ = c.unicode();
    }
  };
  if (negative) {
    put(separators.negative);
  }
  for (int i = 0; i < integerDigits; ++i) {
    if (grouped && i > 0 && (integerDigits - i) % 3 == 0) {
      put(separators.group);
    }
    *at++ = static_cast<char16_t>(i < padding ? '0' : digits[i - padding]);
  }
  if (decimals > 0) {
    put(separators.decimal);
    for (int i = integerLength; i < length; ++i) {
      *at++ = static_cast<char16_t>(digits[i]);
    }
  }
  if (suffix != 0) {
    *at++ = suffix;
  }
  out.append(reinterpret_cast<const QChar*>(text), at - text);
}

QString Compose(double value, int shift, int decimals, int minIntegerDigits, bool grouped, char16_t suffix,
                const QLocale& locale) {
  QString text;
  AppendComposed(text, value, shift, decimals, minIntegerDigits, grouped, suffix, locale);
  return text;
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
  return Compose(value, shift, decimals, minIntegerDigits, grouped, 0, locale);
}

QString NumberPattern::Grouped1(double value, const QLocale& locale) {
  return Fixed(value, 1, 1, true, locale);
}

void NumberPattern::AppendGrouped1(QString& text, double value, const QLocale& locale) {
  if (!std::isfinite(value)) {
    text += locale.toString(value);
    return;
  }
  AppendComposed(text, value, 0, 1, 1, true, 0, locale);
}

// The pattern's own sign: "%" in every locale, as the pattern writes it.
QString NumberPattern::Percent2(double ratio, const QLocale& locale) {
  return std::isfinite(ratio) ? Compose(ratio, 2, 2, 2, false, u'%', locale)
                              : Scaled(ratio, 2, 2, 2, false, locale) + u'%';
}

QString NumberPattern::Percent1(double ratio, const QLocale& locale) {
  return std::isfinite(ratio) ? Compose(ratio, 2, 1, 1, false, u'%', locale)
                              : Scaled(ratio, 2, 1, 1, false, locale) + u'%';
}
