#include "FolderKey.h"

namespace {
// Where the "/" before the key's last character is, or -1.
qsizetype CutOf(QStringView key) {
  // The last character is the trailing "/" and is not looked at.
  for (qsizetype p = key.size() - 2; p >= 0; --p) {
    if (key.at(p) == QLatin1Char('/')) {
      return p;
    }
  }
  return -1;
}
}  // namespace

QStringView FolderKey::Name(QStringView key) {
  const qsizetype cut = CutOf(key);
  return cut < 0 ? key : key.mid(cut + 1, key.size() - cut - 2);
}

QStringView FolderKey::Parent(QStringView key) {
  const qsizetype cut = CutOf(key);
  return cut < 0 ? QStringView() : key.left(cut + 1);
}

QString FolderKey::Child(QStringView parent, QStringView name) {
  QString key;
  key.reserve(parent.size() + name.size() + 1);
  key.append(parent).append(name).append(QLatin1Char('/'));
  return key;
}
