#include <gtest/gtest.h>

#include "NumberPattern.h"

namespace {

TEST(NumberPattern, PatternsInEnglishAndGerman) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  const struct {
    QString text;
    const char* expected;
  } cases[] = {
      {NumberPattern::Grouped1(999.95, english), "1,000.0"},
      {NumberPattern::Grouped1(1234567.25, english), "1,234,567.3"},
      {NumberPattern::Grouped1(0.04, english), "0.0"},
      {NumberPattern::Grouped1(1000, german), "1.000,0"},
      {NumberPattern::Percent2(0.0712, english), "07.12%"},
      {NumberPattern::Percent2(0.5, english), "50.00%"},
      {NumberPattern::Percent2(1, english), "100.00%"},
      {NumberPattern::Percent2(0.00004, english), "00.00%"},
      {NumberPattern::Percent2(1.0 / 32, english), "03.13%"},
      {NumberPattern::Percent2(0.0712, german), "07,12%"},
      {NumberPattern::Percent1(0.1234, english), "12.3%"},
      {NumberPattern::Percent1(0.005, english), "0.5%"},
      {NumberPattern::Percent1(1, english), "100.0%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
  }
}

}  // namespace
