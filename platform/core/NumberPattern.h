#pragma once

#include <QLocale>
#include <QString>

// The number patterns the program writes, with the separators of the given locale (the
// user's by default) and the pattern's own "%". Values round to the decimals shown, halves
// away from zero, on their decimal form of 15 significant digits: what the user reads as an
// exact half (0.14375 as a share, 14.375 %) rounds up though its double lies just below.
// Digits are ASCII in every locale.
class NumberPattern {
 public:
  // "#,##0.0": grouped integer part, one decimal ("1,000.0" in English).
  static QString Grouped1(double value, const QLocale& locale = QLocale());
  // Appends Grouped1(value, locale) to `text`, without a text of its own.
  static void AppendGrouped1(QString& text, double value, const QLocale& locale);
  // "00.00%": ratio × 100, at least two integer digits, two decimals ("07.12%").
  static QString Percent2(double ratio, const QLocale& locale = QLocale());
  // "0.0%": ratio × 100, one decimal ("12.3%").
  static QString Percent1(double ratio, const QLocale& locale = QLocale());

  // A whole number as plain decimal digits ("-" first when negative; no separators): the
  // text of byte counts in tags and records. Non-whole values are rounded half to even.
  static QString Whole(double value);

  // The general form: `value` rounded to `decimals` places, at least `minIntegerDigits`
  // integer digits, group separators when `grouped`. Infinities and NaN come back as the
  // locale writes them. `decimals` and `shift` are bounded to ±20.
  static QString Fixed(double value, int decimals, int minIntegerDigits, bool grouped,
                       const QLocale& locale = QLocale());
  // The same for value × 10^shift, the point moved in the decimal form before rounding
  // ("%" moves it by 2), so the scaling adds no binary error of its own.
  static QString Scaled(double value, int shift, int decimals, int minIntegerDigits, bool grouped,
                        const QLocale& locale = QLocale());
};
