#include <gtest/gtest.h>

#include "FolderKey.h"

namespace {

TEST(FolderKey, TakesAKeyApartIntoParentAndName) {
  struct Case {
    const char* key;
    const char* parent;
    const char* name;
  };
  const Case cases[] = {
      {"/a/b/", "/a/", "b"},
      {"/a/", "/", "a"},
      {"/", "", "/"},           // the file system's root has no parent and is its own name
      {"a/", "", "a/"},         // nor has a key without a "/" before its last character
      {"/x y/é/", "/x y/", "é"},
      {"//", "/", ""},          // an empty name between two slashes
      {"/a/b", "/a/", ""},      // the last character is taken for the closing "/", unread
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QString key = QString::fromUtf8(c.key);
    EXPECT_EQ(FolderKey::Parent(key).toString(), QString::fromUtf8(c.parent));
    EXPECT_EQ(FolderKey::Name(key).toString(), QString::fromUtf8(c.name));
  }
}

TEST(FolderKey, AChildsKeyIsItsParentsTheNameAndASlash) {
  EXPECT_EQ(FolderKey::Child(u"/a/", u"b"), QStringLiteral("/a/b/"));
  EXPECT_EQ(FolderKey::Child(u"/", u"home"), QStringLiteral("/home/"));
  const QString child = FolderKey::Child(u"/r/", u"x");
  EXPECT_EQ(FolderKey::Parent(child), QStringLiteral("/r/"));
  EXPECT_EQ(FolderKey::Name(child), QStringLiteral("x"));
}

}  // namespace
