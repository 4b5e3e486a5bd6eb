#pragma once

#include <QLocale>
#include <QString>

// A folder name as the tree, the list, the legend and the folder label show it: between a
// first-strong isolate and its closing mark.
inline QString Iso(const QString& name) { return QChar(u'\u2068') + name + QChar(u'\u2069'); }

// A number text written the English way ("1,000.0 kb", "10.00%") with the separators of the
// user's locale, as the program writes it.
inline QString InUserLocale(const char* english) {
  const QLocale locale;
  QString text;
  for (const char* at = english; *at != 0; ++at) {
    text += *at == ',' ? locale.groupSeparator() : *at == '.' ? locale.decimalPoint() : QString(QLatin1Char(*at));
  }
  return text;
}
