/*
 * Checks tooltip texts: a slice with many members lists a limited number of them and then counts
 * the rest, and markup in a name is escaped.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "TipText.h"

namespace {

TEST(TipText, OthersListAtMostSoManyMembersThenHowManyMore) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  PieMap::Slice others;
  others.Text = QStringLiteral("その他");
  const int count = TipText::kMembersShown + 3;
  double total = 0;
  for (int i = 0; i < count; ++i) {
    const double size = 1000 - i;
    others.Members.push_back({QStringLiteral("m%1").arg(i), QStringLiteral("/r/m%1/").arg(i), size, size / 100000});
    total += size;
  }
  others.MemberCount = count;
  others.Size = total;
  others.Share = total / 100000;
  const QStringList lines = TipText::Slice(others, english).split('\n');
  ASSERT_EQ(lines.size(), 2 + TipText::kMembersShown + 1);
  EXPECT_EQ(lines[0], "その他");
  // 28 members of 1,000 down to 973 bytes add up to 28,000 - 378 = 27,622, and 27,622 / 100,000 is
  // 27.62%. The figures hold while kMembersShown is 25.
  EXPECT_EQ(lines[1], "27,622 bytes · 27.62%");
  EXPECT_EQ(lines[2], "  m0: 1,000 bytes · 01.00%");
  EXPECT_EQ(lines.last(), "  … +3");
}

TEST(TipText, MarkupInANameIsShownAsWritten) {
  EXPECT_EQ(TipText::ForToolTip("plain\nname"), "plain\nname");
  const QString tip = TipText::ForToolTip("<b>bold</b>");
  EXPECT_NE(tip, "<b>bold</b>");
  EXPECT_TRUE(tip.contains("&lt;b&gt;bold&lt;/b&gt;")) << tip.toStdString();
}

}  // namespace
