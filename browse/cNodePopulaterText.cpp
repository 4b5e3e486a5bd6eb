// The size and name texts of cNodePopulater.
#include "DisplayText.h"
#include "cNodePopulater.h"

QString cNodePopulater::FormatSize(double dSize) { return DisplayText::Size(dSize); }

QString cNodePopulater::GetFolderName(const QString& sPath) {
  const qsizetype n = sPath.size();
  // The last character is the trailing "/" and is not looked at.
  for (qsizetype p = n - 2; p >= 0; --p) {
    if (sPath.at(p) == QLatin1Char('/')) {
      return sPath.mid(p + 1, n - p - 2);
    }
  }
  return sPath;
}
