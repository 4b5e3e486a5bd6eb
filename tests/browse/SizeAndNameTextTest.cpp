#include <gtest/gtest.h>

#include <QLocale>

#include <cstdint>
#include <random>

#include "ShownText.h"
#include "cNodePopulaterPeer.h"

namespace {

// Runs in the user's locale (CTest's C.UTF-8 and the locale runs of tests/CMakeLists.txt).
class SizeAndNameText : public ::testing::Test {
 protected:
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(SizeAndNameText, FormatSizeTable) {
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
    EXPECT_EQ(cNodePopulaterPeer::FormatSize(c.size), InUserLocale(c.text)) << c.size;
  }
}

TEST_F(SizeAndNameText, FormatSizeUsesTheLocaleSeparators) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(cNodePopulaterPeer::FormatSize(1023999), QStringLiteral("1.000,0 kb"));
  EXPECT_EQ(cNodePopulaterPeer::FormatSize(1536), QStringLiteral("1,5 kb"));
}

TEST_F(SizeAndNameText, GetFolderNameTable) {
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

TEST_F(SizeAndNameText, SortNamesIsCaseBlindInTheUsersLocale) {
  const struct {
    QStringList names;
    std::int32_t first;
    std::int32_t last;
    QStringList expected;
  } cases[] = {
      {{"only"}, 0, 0, {"only"}},
      {{"gamma", "Zeta", "beta", "Alpha", "apple", "Beta2"}, 0, 5,
       {"Alpha", "apple", "beta", "Beta2", "gamma", "Zeta"}},
      {{"gamma", "Beta", "alpha", "Delta", "beta2", "ALPHA1"}, 0, 5,
       {"alpha", "ALPHA1", "Beta", "beta2", "Delta", "gamma"}},
      {{"b", "B", "a", "A", "c"}, 0, 4, {"a", "A", "b", "B", "c"}},
      // A sub-range leaves the rest alone.
      {{"z", "c", "B", "a", "y"}, 1, 3, {"z", "a", "B", "c", "y"}},
  };
  for (const auto& c : cases) {
    QStringList names = c.names;
    cNodePopulaterPeer::SortNames(names, c.first, c.last);
    // Names equal without regard to case may end in either order: compare them folded.
    QStringList folded;
    QStringList expectedFolded;
    for (qsizetype i = 0; i < names.size(); ++i) {
      folded.append(names[i].toCaseFolded());
      expectedFolded.append(c.expected[i].toCaseFolded());
    }
    EXPECT_EQ(folded, expectedFolded) << c.names.join(',').toStdString();
    QStringList all = names;
    QStringList given = c.names;
    all.sort();
    given.sort();
    EXPECT_EQ(all, given) << "every name is kept";
  }
}

// The quicksort as its rule states it, over absolute positions: the pivot is the element at
// the middle of lFirst and lLast (halves to even), compared case-folded. Names of lower- and
// upper-case a to c fold to texts that every locale orders by code point.
void ReferenceSort(QStringList& names, int first, int last) {
  const auto less = [](const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); };
  const int sum = first + last;
  const int middle = sum / 2 + (sum % 2 != 0 && (sum / 2) % 2 != 0 ? 1 : 0);
  const QString pivot = names[middle];
  int i = first;
  int j = last;
  while (i <= j) {
    while (less(names[i], pivot) && i < last) {
      ++i;
    }
    while (less(pivot, names[j]) && j > first) {
      --j;
    }
    if (i <= j) {
      names.swapItemsAt(i, j);
      ++i;
      --j;
    }
  }
  if (first < j) {
    ReferenceSort(names, first, j);
  }
  if (i < last) {
    ReferenceSort(names, i, last);
  }
}

// Lists full of case twins: the exact order of equal names is the rule's, also for sub-ranges
// that do not start at 0 (where a middle counted from lFirst would differ).
TEST_F(SizeAndNameText, SortNamesFollowsTheQuicksortExactly) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    QStringList names;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      QString name;
      for (int c = 0, length = 1 + static_cast<int>(random() % 2); c < length; ++c) {
        name += QChar(static_cast<char16_t>((random() % 2 ? 'a' : 'A') + random() % 3));
      }
      names.append(name);
    }
    const int first = static_cast<int>(random() % static_cast<unsigned>(count));
    const int last = first + static_cast<int>(random() % static_cast<unsigned>(count - first));
    QStringList expected = names;
    if (first < last) {
      ReferenceSort(expected, first, last);
    }
    cNodePopulaterPeer::SortNames(names, first, last);
    ASSERT_EQ(names, expected) << first << ".." << last;
  }
}

// Folders of many names sort on several threads; the order of equal names must stay the
// rule's, whole lists and sub-ranges alike.
TEST_F(SizeAndNameText, SortNamesOfLargeFoldersFollowsTheQuicksortExactly) {
  std::mt19937 random(11);
  const struct {
    int count;
    int first;
    int last;
  } cases[] = {{30000, 0, 29999}, {30001, 3, 29990}, {20000, 0, 19999}};
  for (const auto& c : cases) {
    QStringList names;
    for (int i = 0; i < c.count; ++i) {
      QString name;
      for (int k = 0, length = 1 + static_cast<int>(random() % 3); k < length; ++k) {
        name += QChar(static_cast<char16_t>((random() % 2 ? 'a' : 'A') + random() % 3));
      }
      names.append(name);
    }
    QStringList expected = names;
    ReferenceSort(expected, c.first, c.last);
    cNodePopulaterPeer::SortNames(names, c.first, c.last);
    ASSERT_EQ(names, expected) << c.count << ": " << c.first << ".." << c.last;
  }
}

}  // namespace
