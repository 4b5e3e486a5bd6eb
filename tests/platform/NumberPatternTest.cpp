/*
 * Checks the text that NumberPattern makes of sizes and shares: grouping, padding, rounding and
 * the locale's separators. Halves round away from zero as the decimal form reads, even where the
 * double lies slightly to one side. Tables of chosen values cover the edge cases, and a sweep over
 * many fractions compares the results with integer arithmetic that has no rounding error of its
 * own.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "NumberPattern.h"

namespace {

// A named locale, so the expected texts do not depend on the settings of the machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(NumberPattern, PatternsInEnglishAndGerman) {
  const QLocale german(QLocale::German, QLocale::Germany);
  // Rounding can lengthen a number: 999.95 becomes 1,000.0 and gains a separator. A value that
  // rounds to zero loses its minus sign, as -0.04 does. Percent2 pads the whole part to two digits
  // (07.12%), Percent1 does not (0.5%).
  const struct {
    QString text;
    const char* expected;
  } cases[] = {
      {NumberPattern::Grouped1(999.95, kEnglish), "1,000.0"},
      {NumberPattern::Grouped1(1234567.25, kEnglish), "1,234,567.3"},
      {NumberPattern::Grouped1(0.04, kEnglish), "0.0"},
      {NumberPattern::Grouped1(1000, german), "1.000,0"},
      {NumberPattern::Grouped1(1e20, kEnglish), "100,000,000,000,000,000,000.0"},
      {NumberPattern::Grouped1(-1.25, kEnglish), "-1.3"},
      {NumberPattern::Grouped1(-0.04, kEnglish), "0.0"},
      {NumberPattern::Percent2(0.0712, kEnglish), "07.12%"},
      {NumberPattern::Percent2(0.5, kEnglish), "50.00%"},
      {NumberPattern::Percent2(1, kEnglish), "100.00%"},
      {NumberPattern::Percent2(0, kEnglish), "00.00%"},
      {NumberPattern::Percent2(0.0712, german), "07,12%"},
      {NumberPattern::Percent1(0.1234, kEnglish), "12.3%"},
      {NumberPattern::Percent1(0.005, kEnglish), "0.5%"},
      {NumberPattern::Percent1(1, kEnglish), "100.0%"},
      {NumberPattern::Percent1(0.9996, kEnglish), "100.0%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
  }
}

// Halves the user reads in the decimal form, among them values whose double lies just below
// (0.15, 23/160) or above the half.
TEST(NumberPattern, DecimalHalvesRoundAwayFromZero) {
  // 23/160 is 14.375 %, a half at two decimals, so it gives 14.38%; at one decimal it is an
  // ordinary 14.4%. 941/2000 is 47.05 %, exact at two decimals and a half at one, so it gives
  // 47.1%.
  const struct {
    double ratio;
    const char* twoDecimals;
    const char* oneDecimal;
  } cases[] = {
      {23.0 / 160, "14.38%", "14.4%"},  {941.0 / 2000, "47.05%", "47.1%"}, {1533.0 / 2000, "76.65%", "76.7%"},
      {59.0 / 2000, "02.95%", "3.0%"},  {7.0 / 20000, "00.04%", "0.0%"},   {1.0 / 32, "03.13%", "3.1%"},
      {0.0712, "07.12%", "7.1%"},       {0.00004, "00.00%", "0.0%"},       {0.00005, "00.01%", "0.0%"},
      {0.0005, "00.05%", "0.1%"},       {0.99995, "100.00%", "100.0%"},    {0.1, "10.00%", "10.0%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberPattern::Percent2(c.ratio, kEnglish), QString::fromLatin1(c.twoDecimals)) << c.ratio;
    EXPECT_EQ(NumberPattern::Percent1(c.ratio, kEnglish), QString::fromLatin1(c.oneDecimal)) << c.ratio;
  }
  // The same rule without the percentage: 1.25 and 1.45 are halves at one decimal and go up, while
  // 2.675 is already past the half.
  const struct {
    double value;
    const char* expected;
  } sizes[] = {{0.15, "0.2"}, {1.45, "1.5"}, {1.25, "1.3"}, {2.675, "2.7"}, {0.05, "0.1"}, {9999.95, "10,000.0"}};
  for (const auto& c : sizes) {
    EXPECT_EQ(NumberPattern::Grouped1(c.value, kEnglish), QString::fromLatin1(c.expected)) << c.value;
  }
}

// The ends of the double range: the largest shows its 15 significant digits and zeros below
// them; the smallest is nothing at two decimals.
TEST(NumberPattern, ExtremeValues) {
  QString largest = QStringLiteral("179,769,313,486,232");
  // The number has 309 digits: five groups hold the 15 significant ones, and 98 groups of zeros
  // make up the other 294.
  for (int group = 0; group < 98; ++group) {
    largest += QStringLiteral(",000");
  }
  EXPECT_EQ(NumberPattern::Grouped1(1.7976931348623157e308, kEnglish), largest + QStringLiteral(".0"));
  EXPECT_EQ(NumberPattern::Percent2(4.9406564584124654e-324, kEnglish), QStringLiteral("00.00%"));
  EXPECT_EQ(NumberPattern::Grouped1(-0.0, kEnglish), QStringLiteral("0.0"));
  // No decimals and at least five whole digits: 0.5 rounds to 1 and is padded with zeros. Below,
  // 2.5 gives 3, where rounding halves to even would give 2.
  EXPECT_EQ(NumberPattern::Fixed(0.5, 0, 5, false, kEnglish), QStringLiteral("00001"));
  EXPECT_EQ(NumberPattern::Fixed(2.5, 0, 1, false, kEnglish), QStringLiteral("3"));
}

// Every share n/d of a small folder against exact integer rounding of the rational share:
// hundredths of a per cent are (20000·n + d) div 2d, tenths (2000·n + d) div 2d.
QString Expected(std::int64_t n, std::int64_t d, std::int64_t units, int decimals, int minInteger) {
  // Adding d before dividing by 2d rounds halves up without leaving integers. For 23/160 in
  // hundredths: (2 · 10000 · 23 + 160) / 320 = 460160 / 320 = 1438, shown as 14.38%. This holds
  // for n of zero or more, which is all the sweep passes.
  const std::int64_t rounded = (2 * units * n + d) / (2 * d);
  const std::int64_t scale = decimals == 2 ? 100 : 10;
  // The remainder needs its leading zeros: 1/2000 gives 5 hundredths, which must read 00.05% and
  // not 00.5%.
  return QString::number(rounded / scale).rightJustified(minInteger, QLatin1Char('0')) + QLatin1Char('.') +
         QString::number(rounded % scale).rightJustified(decimals, QLatin1Char('0')) + QLatin1Char('%');
}

TEST(NumberPattern, SharesRoundAsTheExactFractionDoes) {
  for (std::int64_t d : {1, 2, 3, 7, 8, 16, 32, 40, 64, 125, 160, 199, 256, 400, 999, 1000, 2000, 20000, 65536}) {
    // The large denominators are sampled to keep the run short. The step is odd, so n alternates
    // between even and odd, and for d = 20000 each odd n is an exact half at two decimals (7/20000
    // is 0.035 %).
    const std::int64_t step = d > 2000 ? 7 : 1;
    for (std::int64_t n = 0; n <= d; n += step) {
      const double ratio = static_cast<double>(n) / static_cast<double>(d);
      // ASSERT stops at the first wrong fraction instead of reporting thousands.
      ASSERT_EQ(NumberPattern::Percent2(ratio, kEnglish), Expected(n, d, 10000, 2, 2)) << n << "/" << d;
      ASSERT_EQ(NumberPattern::Percent1(ratio, kEnglish), Expected(n, d, 1000, 1, 1)) << n << "/" << d;
    }
  }
}

// The percent sign is the pattern's own; the decimal point is still the locale's.
TEST(NumberPattern, PercentSignIsThePatternsInEveryLocale) {
  for (const QLocale& locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
                                QLocale(QLocale::French, QLocale::France), QLocale::c()}) {
    // Only the separators are taken from the locale. The expected digits are 0 to 9 throughout,
    // also for Arabic and Persian, which have digits of their own.
    const QString point = locale.decimalPoint();
    EXPECT_EQ(NumberPattern::Percent2(0.5, locale), QStringLiteral("50") + point + QStringLiteral("00%"))
        << locale.name().toStdString();
    EXPECT_EQ(NumberPattern::Percent1(0.123, locale), QStringLiteral("12") + point + QStringLiteral("3%"))
        << locale.name().toStdString();
    EXPECT_EQ(NumberPattern::Grouped1(1234.5, locale),
              QStringLiteral("1") + locale.groupSeparator() + QStringLiteral("234") + point + QStringLiteral("5"))
        << locale.name().toStdString();
  }
}

}  // namespace
