#include "PopulatedFolders.h"

#include "KeyError.h"
#include "TreeView.h"

void PopulatedFolders::Add(bool populated, const QString& key) {
  marked_.Add(populated, key);
  ++count_;
}

bool PopulatedFolders::Item(const QString& key) const {
  if (marked_.Contains(key)) {
    return marked_.Item(key);
  }
  // A child node not populated yet: the tree holds it, or it was never entered.
  if (*tree_ == nullptr) {
    throw KeyError::MissingKey(key);
  }
  (void)(*tree_)->Nodes().Item(key);
  return false;
}

void PopulatedFolders::Set(const QString& key, bool populated) {
  if (bool* there = marked_.Find(key)) {
    *there = populated;
    return;
  }
  (void)Item(key);  // throws for a node never entered
  marked_.Add(populated, key);
}
