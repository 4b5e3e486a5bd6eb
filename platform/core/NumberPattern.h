#pragma once

#include <QLocale>
#include <QString>

// The number patterns the program writes, with the separators of the given locale (the
// user's by default). Values round to the decimals shown, halves away from zero.
class NumberPattern {
 public:
  // "#,##0.0": grouped integer part, one decimal ("1,000.0" in English).
  static QString Grouped1(double value, const QLocale& locale = QLocale());
  // "00.00%": ratio × 100, at least two integer digits, two decimals ("07.12%").
  static QString Percent2(double ratio, const QLocale& locale = QLocale());
  // "0.0%": ratio × 100, one decimal ("12.3%").
  static QString Percent1(double ratio, const QLocale& locale = QLocale());

  // A whole number as plain decimal digits ("-" first when negative; no separators): the
  // text of byte counts in tags and records. Non-whole values are rounded half to even.
  static QString Whole(double value);

  // The general form: `value` rounded to `decimals` places, at least `minIntegerDigits`
  // integer digits, group separators when `grouped`.
  static QString Fixed(double value, int decimals, int minIntegerDigits, bool grouped,
                       const QLocale& locale = QLocale());
};
