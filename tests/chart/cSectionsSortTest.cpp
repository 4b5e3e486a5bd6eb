/*
 * Checks how sorting a cSections rearranges its records by size, where ties end up, and what a key
 * finds afterwards. Small labelled lists pin the exact resulting order through a parameterised
 * test. Two further tests show that lookup keys stay on their positions while the records move,
 * and random lists check that sizes ascend and each record's fields travel together. Records are
 * added first and sorted once, and positions count from 1.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <vector>

#include "cSections.h"

namespace {

struct SortCase {
  const char* name;
  // Order 1 sorts by ascending size; the cases with 0, 2 and -1 expect the list as it was added.
  std::int32_t order;
  std::vector<double> sizes;  // labelled A, B, C, ... in this order
  QStringList expected;
};

void PrintTo(const SortCase& c, std::ostream* out) { *out << c.name; }

class SortOrderTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortOrderTest, LabelsEndInTheQuicksortsOrder) {
  const SortCase& c = GetParam();
  cSections sections;
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    const QString label(QChar(u'A' + static_cast<char16_t>(i)));
    sections.Add(c.sizes[i], static_cast<std::int32_t>(i), label, label);
  }
  sections.Sort(c.order);
  QStringList labels;
  for (const auto& section : sections) {
    labels << section->Text();
  }
  EXPECT_EQ(labels, c.expected);
}

// Ties make the partition visible: swapping from both ends around the middle value, equal sizes
// included, turns 5, 5 into B, A. In PivotHalfToEven the middle of 1..4 is 2.5, taken as 2, so the
// pivot is 3: A and D swap to give D, B, C, A, then the two 5s in 3..4 swap to give D, B, A, C.
// Rounding 2.5 up would pivot on 5 and leave D, B, C, A. A sort that merely gets the sizes
// ascending can therefore still fail here.
INSTANTIATE_TEST_SUITE_P(
    cSections, SortOrderTest,
    ::testing::Values(SortCase{"Empty", 1, {}, {}},
                      SortCase{"OrderZeroKeeps", 0, {30, 20, 10}, {"A", "B", "C"}},
                      SortCase{"OrderTwoKeeps", 2, {30, 20, 10}, {"A", "B", "C"}},
                      SortCase{"OrderMinusOneKeeps", -1, {30, 20, 10}, {"A", "B", "C"}},
                      SortCase{"One", 1, {7}, {"A"}},
                      SortCase{"Ascending", 1, {10, 20, 30}, {"A", "B", "C"}},
                      SortCase{"Descending", 1, {30, 20, 10}, {"C", "B", "A"}},
                      SortCase{"TwoEqual", 1, {5, 5}, {"B", "A"}},
                      SortCase{"ThreeEqual", 1, {5, 5, 5}, {"C", "B", "A"}},
                      SortCase{"EqualThenLarger", 1, {1, 1, 2}, {"B", "A", "C"}},
                      SortCase{"LargerThenEqual", 1, {2, 1, 1}, {"C", "B", "A"}},
                      SortCase{"FourWithTies", 1, {4, 4, 1, 4}, {"C", "D", "A", "B"}},
                      SortCase{"FiveWithTies", 1, {3, 1, 3, 2, 3}, {"B", "D", "E", "A", "C"}},
                      SortCase{"PivotHalfToEven", 1, {5, 3, 5, 1}, {"D", "B", "A", "C"}},
                      // Middles are halves of absolute positions: 1..6 pivots on 4 (3.5), 7..8
                      // on 8 (7.5). Middles counted from the range's first position would give
                      // B, F, D, E, A, C and E, G, C, A, H, F, D, B.
                      SortCase{"SixWithTies", 1, {3, 1, 3, 2, 3, 1}, {"B", "F", "D", "A", "E", "C"}},
                      SortCase{"SevenEqual", 1, {4, 4, 4, 4, 4, 4, 4}, {"E", "F", "G", "D", "A", "B", "C"}},
                      SortCase{"EightAlternating", 1, {1, 2, 1, 2, 1, 2, 1, 2},
                               {"G", "E", "C", "A", "H", "F", "B", "D"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Sizes 2 and 1 make the two records change places, but the lookup keys stay on positions 1 and 2.
// Looking up /r/A/ thus yields B, whose own Key() is still /r/B/.
TEST(cSectionsSortTest, KeysStayWithTheirPositions) {
  cSections sections;
  sections.Add(2, 0, QStringLiteral("A"), QStringLiteral("/r/A/"));
  sections.Add(1, 0, QStringLiteral("B"), QStringLiteral("/r/B/"));
  sections.Sort(1);
  const auto found = sections.Item(QStringLiteral("/r/A/"));
  EXPECT_EQ(found, sections.Item(1));
  EXPECT_EQ(found->Text(), QStringLiteral("B"));
  EXPECT_EQ(found->Key(), QStringLiteral("/r/B/"));
}

// Keys added unchecked stay with their positions too, found once the sort is done.
TEST(cSectionsSortTest, KeysAddedUniqueStayWithTheirPositions) {
  cSections sections(KeyCompare::Exact);
  sections.Reserve(3);
  sections.AddUnique(2, -1, QStringLiteral("A"), QStringLiteral("/r/A/"));
  sections.AddUnique(1, -1, QStringLiteral("B"), QStringLiteral("/r/B/"));
  sections.AddUnique(3, -1, QStringLiteral("C"), QStringLiteral("/r/"));
  sections.Sort(1);
  const auto found = sections.Item(QStringLiteral("/r/A/"));
  EXPECT_EQ(found, sections.Item(1));
  EXPECT_EQ(found->Text(), QStringLiteral("B"));
  EXPECT_EQ(sections.Item(QStringLiteral("/r/"))->Text(), QStringLiteral("C"));
  // /r/B/ is still taken, now as the lookup key of position 2, so the checked Add throws and the
  // count stays 3.
  EXPECT_THROW(sections.Add(5, -1, QStringLiteral("D"), QStringLiteral("/r/B/")), KeyError);
  EXPECT_THROW(sections.Item(QStringLiteral("/r/a/")), KeyError) << "exact keys";
  EXPECT_EQ(sections.Count(), 3);
}

// Random lists with many ties: sizes end non-decreasing, and every record still carries the
// colour, text and key that were added with its size.
TEST(cSectionsSortTest, RandomListsSortWithFieldsKeptTogether) {
  // The fixed seed repeats the same lists on every run with a given standard library.
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    const int count = std::uniform_int_distribution<int>(0, 60)(random);
    // Even rounds draw sizes from 0 to 5, so more than six records must tie; odd rounds draw from
    // 0 to 1000.
    const double spread = round % 2 == 0 ? 5 : 1000;
    std::uniform_int_distribution<int> size(0, static_cast<int>(spread));
    cSections sections;
    std::map<QString, double> sizeOfKey;
    for (int i = 0; i < count; ++i) {
      const QString key = QStringLiteral("/k%1/").arg(i);
      const double value = size(random);
      // The colour i identifies the record after the sort: its expected key, text and size are all
      // worked out from it.
      sections.Add(value, i, QStringLiteral("t%1").arg(i), key);
      sizeOfKey[key] = value;
    }
    sections.Sort(1);
    ASSERT_EQ(sections.Count(), count);
    for (int p = 1; p <= count; ++p) {
      const auto section = sections.Item(p);
      const QString key = QStringLiteral("/k%1/").arg(section->Color());
      EXPECT_EQ(section->Key(), key);
      EXPECT_EQ(section->Text(), QStringLiteral("t%1").arg(section->Color()));
      EXPECT_EQ(section->Size(), sizeOfKey[key]);
      if (p > 1) {
        EXPECT_LE(sections.Item(p - 1)->Size(), section->Size());
      }
    }
  }
}

}  // namespace
