/*
 * Checks that a TextPack returns each text unchanged by its index, also after growing and
 * squeezing, and that a copy and its source grow apart.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "TextPack.h"

namespace {

TEST(TextPackTest, TextsComeBackAsAppendedEmptyOnesIncluded) {
  TextPack pack;
  EXPECT_EQ(pack.Count(), 0);
  // A lone low surrogate is not valid UTF-16, so a round trip through UTF-8 would lose it.
  const QString undecodable = QStringLiteral("caf") + QChar(0xDCE9);
  const QStringList texts{"a", "", QStringLiteral("写真"), undecodable, "", "last one"};
  pack.Reserve(2, 3);  // less room than needed: the pack grows
  for (const QString& text : texts) {
    pack.Append(text);
  }
  // Three appends within one call make one text, at index 6 after the six above.
  pack.AppendWritten([](QString& chars) { chars.append(u"writ").append(QLatin1Char('t')).append(u"en"); });
  ASSERT_EQ(pack.Count(), texts.size() + 1);
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(pack.At(i), texts[i]) << i;
    EXPECT_EQ(pack.View(i), texts[i]) << i;
  }
  EXPECT_EQ(pack.At(6), "written");
  pack.Squeeze();
  EXPECT_EQ(pack.At(2), QStringLiteral("写真"));
  EXPECT_EQ(pack.At(6), "written");
}

TEST(TextPackTest, ACopyThatAppendsLeavesTheOtherAsItWas) {
  TextPack first;
  first.Append(u"a");
  TextPack second = first;
  second.Append(u"b");
  // Both packs now write their own index 1; storage still shared here would mix "b" and "c".
  first.Append(u"c");
  ASSERT_EQ(first.Count(), 2);
  ASSERT_EQ(second.Count(), 2);
  EXPECT_EQ(first.At(1), "c");
  EXPECT_EQ(second.At(1), "b");
  const TextPack empty;
  TextPack grown = empty;
  grown.Append(u"x");
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(grown.At(0), "x");
}

}  // namespace
