#pragma once

#include <QString>
#include <QStringView>

// Folder keys: a chosen folder's absolute path ending in "/", and below it the parent's key
// followed by the folder's name and "/". The one place that takes a key apart.
class FolderKey {
 public:
  // The last name of `key`: what lies between the "/" before its last character and that
  // character ("/a/b/" gives "b"). A key with no "/" before its last character is its own
  // name ("/" gives "/").
  static QStringView Name(QStringView key);
  // The key of the folder above `key` ("/a/b/" gives "/a/", "/a/" gives "/"); empty for a
  // key without one ("/", "a/").
  static QStringView Parent(QStringView key);
  // The key of folder `name` below the folder of `parent`.
  static QString Child(QStringView parent, QStringView name);
};
