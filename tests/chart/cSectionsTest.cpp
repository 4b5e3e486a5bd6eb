/*
 * Checks the list operations of cSections: adding, finding and removing by position or key, and
 * refusing bad requests with a KeyError. Positions start at 1 and close up after a removal, while
 * keys go on finding their own records. ListOf builds a list whose keys follow from the texts, and
 * Texts reads the order back, so most tests compare plain string lists.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "KeyError.h"
#include "cSections.h"

namespace {

// The text "A" gets the key "/A/", so under the default case-blind comparison the texts must
// differ by more than case.
cSections ListOf(const QStringList& texts, KeyCompare compare = KeyCompare::CaseBlind) {
  cSections sections(compare);
  for (const QString& text : texts) {
    sections.Add(1, -1, text, QStringLiteral("/") + text + QStringLiteral("/"));
  }
  return sections;
}

QStringList Texts(cSections& sections) {
  QStringList texts;
  for (const auto& section : sections) {
    texts << section->Text();
  }
  return texts;
}

}  // namespace

TEST(cSectionsTest, NewListIsEmpty) {
  cSections sections;
  EXPECT_EQ(sections.Count(), 0);
  EXPECT_TRUE(Texts(sections).isEmpty());
  EXPECT_THROW(sections.Item(1), KeyError);
}

// Add returns the very record the list holds, not a copy, so a text changed through the returned
// pointer shows up in the list.
TEST(cSectionsTest, AddStoresValuesAndSharesTheRecord) {
  cSections sections;
  const auto added = sections.Add(12.5, 0x123456, QStringLiteral("a"), QStringLiteral("/a/"));
  EXPECT_EQ(sections.Item(sections.Count()), added);
  EXPECT_EQ(added->Size(), 12.5);
  EXPECT_EQ(added->Color(), 0x123456);
  EXPECT_EQ(added->Key(), QStringLiteral("/a/"));
  added->SetText(QStringLiteral("changed"));
  EXPECT_EQ(sections.Item(1)->Text(), QStringLiteral("changed"));
  EXPECT_EQ(sections.Item(QStringLiteral("/A/")), added);  // case-blind by default
}

TEST(cSectionsTest, RemoveClosesTheGapAndDropsTheKey) {
  cSections sections = ListOf({"A", "B", "C"});
  sections.Remove(1);
  EXPECT_EQ(Texts(sections), QStringList({"B", "C"}));
  EXPECT_THROW(sections.Item(QStringLiteral("/A/")), KeyError);
  // C has moved from position 3 to 2, and its key must follow it there.
  EXPECT_EQ(sections.Item(QStringLiteral("/C/"))->Text(), QStringLiteral("C"));
  sections.Remove(QStringLiteral("/c/"));
  EXPECT_EQ(Texts(sections), QStringList({"B"}));
}

// Removing position i shifts just the records after it, which a downward walk has already visited.
// Walking upward, removing B at 2 would move C to 2, and the step to 3 would skip it.
TEST(cSectionsTest, DownwardWalkVisitsEachElementOnce) {
  cSections sections = ListOf({"A", "B", "C", "D", "E"});
  QStringList visited;
  for (int i = sections.Count(); i >= 1; --i) {
    visited << sections.Item(i)->Text();
    if (i % 2 == 0) {
      sections.Remove(i);
    }
  }
  EXPECT_EQ(visited, QStringList({"E", "D", "C", "B", "A"}));
  EXPECT_EQ(Texts(sections), QStringList({"A", "C", "E"}));
}

// Positions 0 and 3 lie just outside a list of two, and "/a/" clashes with "/A/" because keys are
// case-blind here.
TEST(cSectionsTest, FailuresLeaveTheListUnchanged) {
  cSections sections = ListOf({"A", "B"});
  EXPECT_THROW(sections.Add(1, 0, QStringLiteral("twin"), QStringLiteral("/a/")), KeyError);
  EXPECT_THROW(sections.Item(0), KeyError);
  EXPECT_THROW(sections.Item(3), KeyError);
  EXPECT_THROW(sections.Remove(3), KeyError);
  EXPECT_THROW(sections.Remove(QStringLiteral("/Z/")), KeyError);
  EXPECT_EQ(Texts(sections), QStringList({"A", "B"}));
}

// An empty key is exempt from the uniqueness rule, so records without a key can stand side by
// side.
TEST(cSectionsTest, EmptyKeysAreAcceptedMoreThanOnce) {
  cSections sections;
  sections.Add(1, 0, QStringLiteral("x"), QString());
  sections.Add(2, 0, QStringLiteral("y"), QString());
  EXPECT_EQ(Texts(sections), QStringList({"x", "y"}));
}

TEST(cSectionsTest, ExactKeysKeepCaseTwinsApart) {
  cSections sections = ListOf({"a", "A"}, KeyCompare::Exact);
  EXPECT_EQ(sections.Compare(), KeyCompare::Exact);
  EXPECT_EQ(sections.Item(QStringLiteral("/A/"))->Text(), QStringLiteral("A"));
  EXPECT_EQ(sections.Item(QStringLiteral("/a/"))->Text(), QStringLiteral("a"));
  // Exact comparison still refuses a true duplicate.
  EXPECT_THROW(sections.Add(1, 0, QStringLiteral("dup"), QStringLiteral("/a/")), KeyError);
}
