/*
 * Exercises KeyedCollection, a sequence whose elements are reached by position, counted from 1, or
 * by an optional text key. Removing an element closes the gap, so positions shift while the
 * remaining keys must go on finding their own elements. The tests therefore look elements up both
 * ways after growth, removals and unchecked adds. Failing calls throw KeyError and must leave the
 * collection as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KeyedCollection.h"

namespace {

TEST(KeyedCollection, PositionsKeysAndRemovalClosingTheGap) {
  KeyedCollection<int> c;
  c.Add(1, "A");
  c.Add(2, "B");
  // An element without a key takes a position like the others but can be reached only by that
  // position.
  c.Add(3);
  c.Add(4, "D");
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(c.Item(3), 3);
  EXPECT_EQ(c.Item("b"), 2) << "keys compare case-blind by default";
  c.Remove(1);
  EXPECT_EQ(c.Item(1), 2);
  EXPECT_EQ(c.Item("D"), 4);
  EXPECT_EQ(c.Item(3), 4);
  c.Remove("d");
  EXPECT_EQ(c.Count(), 2);
  // Item gives a reference into the collection, so assigning changes the stored element, and the
  // key lookup below sees 20. The sum is then 20 + 3.
  c.Item(1) = 20;
  EXPECT_EQ(c.Item("B"), 20);
  int sum = 0;
  for (int v : c) {
    sum += v;
  }
  EXPECT_EQ(sum, 23);
}

TEST(KeyedCollection, ErrorsNameWhatFailedAndChangeNothing) {
  KeyedCollection<int> c;
  c.Add(1, "Music");
  const struct {
    std::function<void()> call;
    KeyError::Kind kind;
    // Text the message must contain: the key as the failing call spelled it ("MUSIC"), not as it
    // was stored ("Music").
    const char* named;
  } cases[] = {
      {[&] { c.Item(0); }, KeyError::Kind::MissingPosition, "0"},
      {[&] { c.Item(2); }, KeyError::Kind::MissingPosition, "2"},
      {[&] { c.Item("docs"); }, KeyError::Kind::MissingKey, "docs"},
      {[&] { c.Remove(5); }, KeyError::Kind::MissingPosition, "5"},
      {[&] { c.Add(2, "MUSIC"); }, KeyError::Kind::DuplicateKey, "MUSIC"},
  };
  for (const auto& test : cases) {
    try {
      test.call();
      ADD_FAILURE() << "no error for " << test.named;
    } catch (const KeyError& error) {
      EXPECT_EQ(error.kind(), test.kind);
      EXPECT_NE(std::string(error.what()).find(test.named), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(c.Count(), 1);
}

TEST(KeyedCollection, ExactKeysKeepCaseTwinsApart) {
  KeyedCollection<int> c(KeyCompare::Exact);
  c.Add(1, "/data/Music/");
  c.Add(2, "/data/music/");
  EXPECT_EQ(c.Item("/data/music/"), 2);
  EXPECT_EQ(c.Find("/data/MUSIC/"), nullptr);
  EXPECT_THROW(c.Add(3, "/data/Music/"), KeyError);
}

// Many keys, some removed from the middle and the front: every key left still finds its
// element at its new position, removed keys are gone and can be added again.
TEST(KeyedCollection, LookupsStayRightThroughGrowthAndRemovals) {
  KeyedCollection<int> c;
  // Far fewer than the 3000 elements added, so the collection has to grow past what was reserved.
  c.Reserve(10);
  for (int i = 0; i < 3000; ++i) {
    c.Add(i, QStringLiteral("Key%1").arg(i));
  }
  // The order matters: position 2000 holds 1999, and removing it leaves position 1500 on 1499.
  // Removing position 1 twice takes 0 and then 1, because the gap closes in between.
  for (int position : {2000, 1500, 1, 1}) {
    c.Remove(position);
  }
  c.Remove(QStringLiteral("key2999"));
  ASSERT_EQ(c.Count(), 2995);
  std::vector<int> expected;
  for (int i = 0; i < 2999; ++i) {
    if (i != 0 && i != 1 && i != 1499 && i != 1999) {  // positions count from 1
      expected.push_back(i);
    }
  }
  for (std::size_t at = 0; at < expected.size(); ++at) {
    const QString key = QStringLiteral("KEY%1").arg(expected[at]);
    ASSERT_EQ(c.Item(key), expected[at]) << key.toStdString();
    ASSERT_EQ(c.Item(static_cast<int>(at) + 1), expected[at]);
  }
  for (const char* gone : {"Key0", "Key1", "Key1499", "Key1999", "Key2999"}) {
    EXPECT_FALSE(c.Contains(gone)) << gone;
  }
  const int* added = c.TryAdd(7, "key1499");
  // A new element goes to the end, 2995 + 1, even though its key once stood in the middle. The
  // result points at the stored element itself.
  EXPECT_EQ(added, &c.Item(2996));
  EXPECT_EQ(c.TryAdd(8, "KEY1499"), nullptr) << "a key already there adds nothing";
  EXPECT_EQ(c.Count(), 2996);
}

TEST(KeyedCollection, RemovingPositionsTogetherLeavesWhatRemovingEachLeaves) {
  // Covers no positions, both ends, an unsorted list, a contiguous run and the whole collection.
  const std::vector<std::vector<int>> cases{{}, {1}, {6}, {6, 1, 3}, {2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}};
  for (const std::vector<int>& positions : cases) {
    KeyedCollection<int> together;
    KeyedCollection<int> each;
    for (int i = 1; i <= 6; ++i) {
      together.Add(i, QStringLiteral("k%1").arg(i));
      each.Add(i, QStringLiteral("k%1").arg(i));
    }
    // Positions given to RemovePositions mean those before the call. Removing one by one matches
    // that only from the highest down: going upward, {1, 3} would take elements 1 and 4.
    std::vector<int> downward = positions;
    std::sort(downward.rbegin(), downward.rend());
    for (const int position : downward) {
      each.Remove(position);
    }
    together.RemovePositions(positions);
    ASSERT_EQ(together.Count(), each.Count());
    for (int i = 1; i <= each.Count(); ++i) {
      EXPECT_EQ(together.Item(i), each.Item(i));
      // Each value equals its original position, so the value left at i tells which key must still
      // find it.
      EXPECT_EQ(together.Item(QStringLiteral("K%1").arg(each.Item(i))), each.Item(i));
    }
    for (const int position : positions) {
      EXPECT_FALSE(together.Contains(QStringLiteral("k%1").arg(position)));
    }
  }
  KeyedCollection<int> c;
  c.Add(1, "a");
  // Position 1 exists and 2 does not, so removing as it goes would lose the element before the
  // error.
  EXPECT_THROW(c.RemovePositions({1, 2}), KeyError);
  EXPECT_EQ(c.Count(), 1) << "a missing position removes nothing";
}

// Keys added unchecked enter the index late; every keyed call then behaves as after Add.
TEST(KeyedCollection, KeysAddedUniqueAreFoundLikeAddedOnes) {
  // What follows the unchecked adds: a lookup, a checked add, a removal by key or by
  // position, or a removal of several positions (some unchecked, some checked).
  for (int step = 0; step < 5; ++step) {
    // Built afresh for each step, so that the step's own call is the first to need the unchecked
    // keys.
    KeyedCollection<int> c;
    c.Add(1, "a");
    c.AddUnique(2, "b");
    c.AddUnique(3, "C");
    c.Add(4);
    c.AddUnique(5, "e");
    ASSERT_EQ(c.Count(), 5) << step;
    // A lookup by position, which must count unchecked elements at once.
    EXPECT_EQ(c.Item(3), 3) << step;
    if (step == 0) {
      EXPECT_EQ(c.Item("B"), 2) << "case-blind, as for Add";
      EXPECT_EQ(c.Item("c"), 3);
      EXPECT_TRUE(c.Contains("E"));
    } else if (step == 1) {
      EXPECT_THROW(c.Add(6, "B"), KeyError) << "an unchecked key is still a key";
      EXPECT_EQ(c.Count(), 5);
    } else if (step == 2) {
      c.Remove("c");
      EXPECT_EQ(c.Item(3), 4);
      EXPECT_EQ(c.Item("e"), 5);
      EXPECT_FALSE(c.Contains("c"));
    } else if (step == 3) {
      // Removal by position must also drop the key "b", and "C", added unchecked as well, must
      // then be found one place lower.
      c.Remove(2);
      EXPECT_FALSE(c.Contains("b"));
      EXPECT_EQ(c.Item("C"), 3);
      EXPECT_EQ(c.Item(2), 3);
    } else {
      c.RemovePositions({1, 3});
      ASSERT_EQ(c.Count(), 3);
      EXPECT_FALSE(c.Contains("a"));
      EXPECT_FALSE(c.Contains("c"));
      EXPECT_EQ(c.Item("b"), 2);
      EXPECT_EQ(c.Item("E"), 5);
      // 2, 4 and 5 are left, so the keyless 4 moves from position 4 to 2.
      EXPECT_EQ(c.Item(2), 4);
      c.Add(6, "c");
      EXPECT_EQ(c.Item("C"), 6) << "a removed unchecked key can be added again";
    }
  }
}

}  // namespace
