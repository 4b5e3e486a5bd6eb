/*
 * Pins the exact strings DisplayText produces for sizes, shares, names and progress, both as shown
 * on screen and as handed to a screen reader. Numbers go in with a locale that decides the
 * separators, while the unit words stay English. Names first get their control characters made
 * visible and are then isolated for display or stripped of direction marks for speech. The shown
 * and spoken forms of the same number differ on purpose, so several checks set the two side by
 * side.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "DisplayText.h"
#include "FileName.h"

namespace {

// Fixed locales keep the expected separators independent of the machine's settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// The size table itself is SizeAndNameText.FormatSizeTable's; here what only the module
// offers: appending to a text, and a fraction below a kilobyte keeping its digits.
TEST(DisplayText, SizeAppendsToATextAndKeepsAFractionsDigits) {
  QString text = QStringLiteral("x [");
  // 1536 / 1024 is 1.5, written with the German comma. The text already there stays, and the open
  // bracket is left for the caller to close.
  DisplayText::AppendSize(text, 1536, kGerman);
  EXPECT_EQ(text, QStringLiteral("x [1,5 kb"));
  EXPECT_EQ(DisplayText::Size(0.5, kEnglish), QStringLiteral("0.5 bytes"));
  // The unit is chosen before rounding: 1023999 bytes are just under 1000 × 1024, so they stay in
  // kb, and 999.999 then rounds to 1000.0 with a German group point.
  EXPECT_EQ(DisplayText::Size(1023999, kGerman), QStringLiteral("1.000,0 kb"));
}

TEST(DisplayText, BytesTakeTheLocalesGroupSeparator) {
  EXPECT_EQ(DisplayText::Bytes(0, kEnglish), "0 bytes");
  EXPECT_EQ(DisplayText::Bytes(999, kEnglish), "999 bytes");
  EXPECT_EQ(DisplayText::Bytes(1234567, kEnglish), "1,234,567 bytes");
  EXPECT_EQ(DisplayText::Bytes(1234567, kGerman), "1.234.567 bytes");
  // 2^53, up to which a double holds every whole number exactly; the digits must come out in full,
  // without an exponent.
  EXPECT_EQ(DisplayText::Bytes(9007199254740992.0, kEnglish), "9,007,199,254,740,992 bytes");
}

TEST(DisplayText, SharesLegendAndProgressLines) {
  // 1/32 is 3.125 %: two decimals, the half rounded up, and a leading zero to fill two digits
  // before the point. The legend line below has one decimal only.
  EXPECT_EQ(DisplayText::Share(1.0 / 32, kEnglish), "03.13%");
  EXPECT_EQ(DisplayText::Share(0.0712, kGerman), "07,12%");
  EXPECT_EQ(DisplayText::LegendLine(QStringLiteral("ファイル"), 0.1234, kEnglish), QStringLiteral("ファイル:12.3%"));
  EXPECT_EQ(DisplayText::OtherLine(QStringLiteral("c")), "Other - c");
  // 3 × 2^20 + 2^19 bytes are 3.5 mb.
  EXPECT_EQ(DisplayText::Progress(QStringLiteral("/data/"), 12345, 3 * 1048576 + 524288, kEnglish),
            QStringLiteral("/data/ — 12,345 folders, 3.5 mb (Esc: stop)"));
}

// C0 controls map to U+2400 plus their code, so tab (9) becomes U+2409. DEL does not fit that sum
// and has its own symbol, and C1 controls become \x with two upper-case hex digits.
TEST(DisplayText, NamesShowTheirControlCharacters) {
  const struct {
    QString name;
    QString shown;
    const char* why;
  } cases[] = {
      {QStringLiteral("plain"), QStringLiteral("plain"), "nothing to show"},
      {QStringLiteral("new\nline"), QString::fromUtf16(u"new\u240Aline"), "newline: U+240A"},
      {QStringLiteral("a\tb"), QString::fromUtf16(u"a\u2409b"), "tab: U+2409"},
      {QString(QChar(0)) + "z", QString::fromUtf16(u"\u2400z"), "NUL: U+2400"},
      {QStringLiteral("\x1b[0m"), QString::fromUtf16(u"\u241B[0m"), "ESC: U+241B"},
      {QStringLiteral("\x1f"), QString::fromUtf16(u"\u241F"), "the last C0 control"},
      {QStringLiteral("del\x7f"), QString::fromUtf16(u"del\u2421"), "DEL: U+2421"},
      {QString::fromUtf16(u"nel\u0085"), QStringLiteral("nel\\x85"), "C1 controls have no symbol"},
      {QString::fromUtf16(u"\u0080\u009f"), QStringLiteral("\\x80\\x9F"), "the first and last C1 control"},
      {QString::fromUtf16(u"\u00a0x"), QString::fromUtf16(u"\u00a0x"), "U+00A0 is no control"},
      {QString::fromUtf16(u"rtl\u202E"), QString::fromUtf16(u"rtl\u202E"), "direction marks are isolated instead"},
      {FileName::FromBytes(QByteArrayLiteral("bad\xff\xfe")), QString::fromUtf16(u"bad\uFFFD\uFFFD"),
       "bytes that are not UTF-8"},
      {QString::fromUtf16(u"\U0001F600\n"), QString::fromUtf16(u"\U0001F600\u240A"), "a surrogate pair stays"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayText::Name(c.name), c.shown) << c.why;
    // Isolation works on the replaced text, so both forms show the same symbols.
    EXPECT_EQ(DisplayText::IsolatedName(c.name), FileName::Isolated(c.shown)) << c.why;
  }
}

TEST(DisplayText, NameKeyIsCaseBlind) {
  const auto compare = [](const char* a, const char* b) {
    const QString names[] = {QString::fromUtf8(a), QString::fromUtf8(b)};
    // The callback reads the local names by reference, which holds because the keys are built and
    // compared within this one expression.
    return DisplayText::NameKeys(2, [&](std::size_t i) { return names[i]; }).Compare(0, 1);
  };
  EXPECT_EQ(compare("Xml", "xML"), 0);
  EXPECT_LT(compare("xml", "xml-core"), 0);
  // By character code "B" (66) would come before "a" (97); folding case first gives the
  // alphabetical order.
  EXPECT_LT(compare("a", "B"), 0);
  EXPECT_LT(compare("B", "c"), 0);
}

// What a screen reader is given to speak: units as words, shares without a leading zero or
// a glued percent sign, half-width kana in their full-width form; what is shown stays.
TEST(DisplayText, SpokenFormsAreWordsAVoiceReads) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  struct Case {
    double bytes;
    const char* spoken;
  };
  // The step to the next unit comes at 1000, not 1024, of the smaller one: 1000 × 1024 bytes are
  // 0.98 megabytes, spoken as 1.0. Plain bytes get no group separator, and megabytes are the
  // largest unit, so 5000 of them stay megabytes.
  for (const Case& c : {Case{0, "0 bytes"}, Case{1, "1 byte"}, Case{1023, "1023 bytes"}, Case{1024, "1.0 kilobytes"},
                        Case{1000.0 * 1024 - 1, "1,000.0 kilobytes"}, Case{1000.0 * 1024, "1.0 megabytes"},
                        Case{8000000, "7.6 megabytes"}, Case{5000.0 * 1024 * 1024, "5,000.0 megabytes"}}) {
    EXPECT_EQ(DisplayText::SpokenSize(c.bytes, english), QString::fromUtf8(c.spoken)) << c.bytes;
  }
  EXPECT_EQ(DisplayText::Size(8000000, english), QStringLiteral("7.6 mb"));
  // 1/14 is 7.142857 %, spoken without the leading zero that Share puts in front below.
  EXPECT_EQ(DisplayText::SpokenShare(1.0 / 14, english), QStringLiteral("7.14 %"));
  EXPECT_EQ(DisplayText::SpokenShare(1, english), QStringLiteral("100.00 %"));
  EXPECT_EQ(DisplayText::SpokenShare(0.00004, english), QStringLiteral("0.00 %"));
  EXPECT_EQ(DisplayText::SpokenShare(0.5, QLocale(QLocale::German)), QStringLiteral("50,00 %"));
  EXPECT_EQ(DisplayText::Share(1.0 / 14, english), QStringLiteral("07.14%"));

  // Voiced marks join the letter before them; other text is left as it is.
  EXPECT_EQ(DisplayText::Spoken(QStringLiteral("ﾌｫﾙﾀﾞ")), QStringLiteral("フォルダ"));
  EXPECT_EQ(DisplayText::Spoken(QStringLiteral("%　/ ｻﾌﾞﾌｫﾙﾀﾞ")), QStringLiteral("%　/ サブフォルダ"));
  // Only half-width kana are converted. The full-width letters must survive, which a general
  // compatibility normalization would turn into plain ASCII.
  EXPECT_EQ(DisplayText::Spoken(QStringLiteral("ﾊﾟｽ (ｺﾋﾟｰ) ＡＢ ｶﾞ")), QStringLiteral("パス (コピー) ＡＢ ガ"));
  EXPECT_EQ(DisplayText::Spoken(QStringLiteral("Exit")), QStringLiteral("Exit"));
  // A name loses its direction marks, not its letters; a control character stays visible.
  EXPECT_EQ(DisplayText::SpokenName(QStringLiteral("\u2068photos\u2069")), QStringLiteral("photos"));
  EXPECT_EQ(DisplayText::SpokenName(QStringLiteral("a\nb")), QStringLiteral("a\u240Ab"));
  EXPECT_EQ(DisplayText::SpokenNode(QStringLiteral("photos"), 8000000, english), QStringLiteral("photos, 7.6 megabytes"));
  EXPECT_EQ(DisplayText::SpokenBreakdown(QStringLiteral("ﾃﾞｰﾀ"), 2, english), QStringLiteral("データ, 2 slices"));
  // The singular is for exactly one slice; larger counts are grouped by the locale.
  EXPECT_EQ(DisplayText::SpokenBreakdown(QStringLiteral("x"), 1, english), QStringLiteral("x, 1 slice"));
  EXPECT_EQ(DisplayText::SpokenBreakdown(QStringLiteral("x"), 1234, english), QStringLiteral("x, 1,234 slices"));
}

}  // namespace
