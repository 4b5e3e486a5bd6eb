// The size and name texts of cNodePopulater.
#include <cmath>

#include "NumberPattern.h"
#include "cNodePopulater.h"

QString cNodePopulater::FormatSize(double dSize) { return FormatSize(dSize, QLocale()); }

QString cNodePopulater::FormatSize(double dSize, const QLocale& locale) {
  QString text;
  AppendSize(text, dSize, locale);
  return text;
}

void cNodePopulater::AppendSize(QString& text, double dSize, const QLocale& locale) {
  if (dSize < 1024) {
    const bool whole = dSize == std::floor(dSize);
    text.append(whole ? NumberPattern::Whole(dSize) : QString::number(dSize, 'g', 15)).append(QLatin1String(" bytes"));
    return;
  }
  const double kilobytes = dSize / 1024;
  if (kilobytes < 1000) {
    NumberPattern::AppendGrouped1(text, kilobytes, locale);
    text.append(QLatin1String(" kb"));
    return;
  }
  NumberPattern::AppendGrouped1(text, kilobytes / 1024, locale);
  text.append(QLatin1String(" mb"));
}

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
