#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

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

// A text whose numbers are written the English way ("10 bytes, 10.00 %", "a:50.0%"), with the
// separators of the user's locale in its numbers: a "," or "." between two digits is a
// group separator or decimal point, any other stays as it is (a list's ", ", a name).
inline QString NumbersInUserLocale(const QString& english) {
  const QLocale locale;
  QString text;
  for (qsizetype at = 0; at < english.size(); ++at) {
    const QChar c = english[at];
    const bool inNumber = (c == u',' || c == u'.') && at > 0 && at + 1 < english.size() &&
                          english[at - 1].isDigit() && english[at + 1].isDigit();
    text += !inNumber ? QString(c) : c == u',' ? locale.groupSeparator() : locale.decimalPoint();
  }
  return text;
}

inline QStringList NumbersInUserLocale(const QStringList& english) {
  QStringList texts;
  for (const QString& text : english) {
    texts << NumbersInUserLocale(text);
  }
  return texts;
}
