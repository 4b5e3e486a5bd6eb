/*
 * Checks the text helpers reached through cNodePopulaterPeer: sizes as text, the name cut from a
 * folder path, and the sorting of names in place. The tables hold literal expectations, while the
 * last test checks random lists against a QCollator. The fixture makes US English the default
 * locale before a test and C after it, so the test that switches to German leaves nothing behind
 * for the next.
 */
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

#include <random>

#include "cNodePopulaterPeer.h"

namespace {

class SizeAndNameText : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(SizeAndNameText, FormatSizeTable) {
  // The step from kb to mb comes at 1000 kb, not 1024: 1023999 bytes round to 1,000.0 kb, while
  // 1024000 bytes are 0.977 mb and read 1.0 mb.
  const struct {
    double size;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},          {1, "1 bytes"},           {1023, "1023 bytes"},     {1024, "1.0 kb"},
      {1536, "1.5 kb"},        {1280, "1.3 kb"},         {1023999, "1,000.0 kb"},  {1024000, "1.0 mb"},
      {1048576, "1.0 mb"},     {5000000000.0, "4,768.4 mb"}, {-5, "-5 bytes"},
      {1099511627776.0 * 3, "3,145,728.0 mb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cNodePopulaterPeer::FormatSize(c.size), QString::fromLatin1(c.text)) << c.size;
  }
}

TEST_F(SizeAndNameText, FormatSizeUsesTheLocaleSeparators) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(cNodePopulaterPeer::FormatSize(1023999), QStringLiteral("1.000,0 kb"));
  EXPECT_EQ(cNodePopulaterPeer::FormatSize(1536), QStringLiteral("1,5 kb"));
}

TEST_F(SizeAndNameText, GetFolderNameTable) {
  // The path is expected to end in "/", and its last character goes whatever it is: "/data/Music"
  // gives "Musi". A backslash is part of the name.
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/home/ann/Music/", "Music"}, {"/home/ann/", "ann"}, {"/", "/"},          {"", ""},
      {"/srv/share/", "share"},      {"/data/Music", "Musi"}, {"/a\\b/", "a\\b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cNodePopulaterPeer::GetFolderName(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
  }
}

TEST_F(SizeAndNameText, SortNamesIsCaseBlindAndKeepsEveryName) {
  QStringList one{"only"};
  cNodePopulaterPeer::SortNames(one, 0, 0);
  EXPECT_EQ(one, QStringList{"only"});

  QStringList twins{"music", "Music"};
  cNodePopulaterPeer::SortNames(twins, 0, 1);
  // Without case the two compare equal, so either order is right; this case-sensitive sort gives
  // one order to compare.
  twins.sort();
  EXPECT_EQ(twins, (QStringList{"Music", "music"}));

  QStringList mixed{"gamma", "Beta", "alpha", "Delta", "beta2", "ALPHA1"};
  cNodePopulaterPeer::SortNames(mixed, 0, 5);
  EXPECT_EQ(mixed, (QStringList{"alpha", "ALPHA1", "Beta", "beta2", "Delta", "gamma"}));

  // A sub-range leaves the rest alone.
  QStringList partial{"z", "c", "b", "a", "y"};
  cNodePopulaterPeer::SortNames(partial, 1, 3);
  EXPECT_EQ(partial, (QStringList{"z", "a", "b", "c", "y"}));
}

TEST_F(SizeAndNameText, SortNamesOrdersRandomListsLikeTheCollator) {
  // A fixed seed, so a failing list comes back on the next run.
  std::mt19937 random(7);
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (int round = 0; round < 20; ++round) {
    QStringList names;
    const int count = 1 + static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i) {
      QString name;
      for (int c = 0, length = 1 + static_cast<int>(random() % 4); c < length; ++c) {
        name += QChar(static_cast<char16_t>((random() % 2 ? 'a' : 'A') + random() % 4));
      }
      names.append(name);
    }
    QStringList sorted = names;
    cNodePopulaterPeer::SortNames(sorted, 0, count - 1);
    for (int i = 1; i < count; ++i) {
      EXPECT_LE(collator.compare(sorted[i - 1], sorted[i]), 0);
    }
    // Order alone would not show a lost or doubled name; sorted the same way, both lists must
    // match entry by entry.
    QStringList a = names, b = sorted;
    a.sort();
    b.sort();
    EXPECT_EQ(a, b);
  }
}

}  // namespace
