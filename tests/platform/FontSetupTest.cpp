#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

#include "FontSetup.h"

namespace {

bool HasGlyphs(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  for (const QChar c : text) {
    if (!metrics.inFont(c)) {
      return false;
    }
  }
  return true;
}

TEST(FontSetupTest, DesignFontResolvesToAJapaneseGothic) {
  FontSetup::Install();
  const QFont font = FontSetup::DesignFont();
  EXPECT_EQ(font.family(), "ＭＳ Ｐゴシック");
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
  // fontconfig gives a family by its name in the user's language where it has one ("IPA Pゴシック"
  // under ja_JP for "IPAPGothic"): the font is one of the gothics by whichever name.
  const QString family = QFontInfo(font).family();
  const auto named = [&](const QString& gothic) {
    return QFontDatabase::hasFamily(gothic) && QFontInfo(QFont(gothic)).family() == family;
  };
  const QStringList gothics{"IPAPGothic", "Noto Sans CJK JP", "VL PGothic"};
  EXPECT_TRUE(std::any_of(gothics.begin(), gothics.end(), named)) << family.toStdString();
  for (const char* text : {"ファイル", "その他", "名前", "ｻｲｽﾞ", "%　/ ｻﾌﾞﾌｫﾙﾀﾞ", "ﾌｫﾙﾀﾞ", "Exit"}) {
    EXPECT_TRUE(HasGlyphs(font, QString::fromUtf8(text))) << text;
  }
}

TEST(FontSetupTest, VerdanaResolvesToDejaVuSans) {
  FontSetup::Install();
  QFont font(QStringLiteral("Verdana"));
  font.setPointSizeF(8.25);
  EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
  EXPECT_TRUE(HasGlyphs(font, QStringLiteral("Other - b:47.0%")));
}

TEST(FontSetupTest, InstallingTwiceAddsNoSecondSubstitution) {
  FontSetup::Install();
  FontSetup::Install();
  EXPECT_EQ(QFont::substitutes(FontSetup::DesignFamily()).size(), 3);
}

}  // namespace
