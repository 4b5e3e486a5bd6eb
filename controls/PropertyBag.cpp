/*
 * Keeps named values in an ordered list and builds such lists from a window-definition text.
 * FromFile reads the text and passes it to FromText, which follows the current instance from
 * header to header and lets ParseValue turn each right-hand side into a QVariant. Reading, writing
 * and parsing all look names up through IndexOf, which keeps a name to one entry whatever its
 * letter case. Parsed entries skip the comparison with a default that WriteProperty makes.
 */
#include "PropertyBag.h"

#include <QFile>
#include <QFont>
#include <QRegularExpression>

#include <optional>

#include "ControlResources.h"
#include "ValueConversion.h"

namespace {

bool Storable(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QFont:
      return true;
    default:
      return false;
  }
}

// Expects `at` on the opening quote and, on success, leaves it just past the closing one. Callers
// compare it with the text's size to refuse anything that follows the quote.
std::optional<QString> ParseQuoted(const QString& text, qsizetype& at) {
  if (at >= text.size() || text[at] != QLatin1Char('"')) {
    return std::nullopt;
  }
  QString result;
  for (++at; at < text.size(); ++at) {
    if (text[at] == QLatin1Char('"')) {
      ++at;
      return result;
    }
    if (text[at] == QLatin1Char('\\') && at + 1 < text.size()) {
      ++at;  // the escaped character stands for itself
    }
    result += text[at];
  }
  return std::nullopt;  // no closing quote
}

std::optional<QVariant> ParseFont(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^font\(\s*(".*")\s*,\s*([0-9.]+)\s*,\s*([0-9]+)\s*,\s*([0-9]+)\s*\)$)"));
  // The quoted group is greedy and may take in inner quotes; ParseQuoted below must then use up
  // the whole group, so a family name with an unescaped quote is refused.
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  const QString quoted = match.captured(1);
  qsizetype at = 0;
  const std::optional<QString> family = ParseQuoted(quoted, at);
  bool sizeOk = false;
  bool weightOk = false;
  const double points = match.captured(2).toDouble(&sizeOk);
  const int weight = match.captured(3).toInt(&weightOk);
  if (!family || at != quoted.size() || !sizeOk || points <= 0 || !weightOk || weight < 1 ||
      weight > 1000) {
    return std::nullopt;
  }
  QFont font(*family);
  font.setPointSizeF(points);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return QVariant(font);
}

// The order decides the type: "12" in quotes stays text, a bare 12 becomes a 64-bit integer and
// 9.75 a double. Bare true and false must be in lower case.
std::optional<QVariant> ParseValue(const QString& text) {
  if (text.startsWith(QLatin1Char('"'))) {
    qsizetype at = 0;
    const std::optional<QString> quoted = ParseQuoted(text, at);
    if (!quoted || at != text.size()) {
      return std::nullopt;
    }
    return QVariant(*quoted);
  }
  if (text == QLatin1String("true") || text == QLatin1String("false")) {
    return QVariant(text == QLatin1String("true"));
  }
  if (text.startsWith(QLatin1String("font("))) {
    return ParseFont(text);
  }
  bool ok = false;
  const qlonglong whole = text.toLongLong(&ok);
  if (ok) {
    return QVariant(whole);
  }
  const double number = text.toDouble(&ok);
  return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
}

}  // namespace

qsizetype PropertyBag::IndexOf(const QString& name) const {
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& readDefault) const {
  const qsizetype at = IndexOf(name);
  return at < 0 ? readDefault : entries_[at].second;
}

bool PropertyBag::WriteProperty(const QString& name, const QVariant& value,
                                const QVariant& writeDefault) {
  // Checked before the lookup, so a refused value leaves an existing entry as it was.
  if (!Storable(value)) {
    return false;
  }
  const qsizetype at = IndexOf(name);
  // Writing true with default true therefore removes an earlier false, which would otherwise still
  // be read back.
  if (SameStoredValue(value, writeDefault)) {
    if (at >= 0) {
      entries_.removeAt(at);
    }
  } else if (at >= 0) {
    // Only the value changes; the entry keeps its place and the spelling of its first write.
    entries_[at].second = value;
  } else {
    entries_.append({name, value});
  }
  return true;
}

bool PropertyBag::Contains(const QString& name) const { return IndexOf(name) >= 0; }

QStringList PropertyBag::Names() const {
  QStringList names;
  for (const auto& entry : entries_) {
    names << entry.first;
  }
  return names;
}

QHash<QString, PropertyBag> PropertyBag::FromText(const QString& text) {
  static const QRegularExpression header(QStringLiteral(R"(^\[\s*([^\]\s]+)\s*\]$)"));
  static const QRegularExpression entry(QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)$)"));
  QHash<QString, PropertyBag> instances;
  PropertyBag* current = nullptr;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    // Trimming also drops the carriage return left by Windows line ends.
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      continue;
    }
    if (const QRegularExpressionMatch match = header.match(line); match.hasMatch()) {
      // Inserting may move the hash's contents, but this is the only insertion and it sets the
      // pointer anew. A repeated header goes on filling the same bag; unlike property names,
      // instance names are case-sensitive.
      current = &instances[match.captured(1)];
      continue;
    }
    const QRegularExpressionMatch match = entry.match(line);
    // Entries ahead of the first header belong to no instance and are dropped.
    if (current == nullptr || !match.hasMatch()) {
      continue;
    }
    if (const std::optional<QVariant> value = ParseValue(match.captured(2).trimmed())) {
      // Kept as spelled out, even when it equals a default; a later line of the same name wins.
      const qsizetype at = current->IndexOf(match.captured(1));
      if (at >= 0) {
        current->entries_[at].second = *value;
      } else {
        current->entries_.append({match.captured(1), *value});
      }
    }
  }
  return instances;
}

QHash<QString, PropertyBag> PropertyBag::FromFile(const QString& path) {
  // Must come before the open: a ":/" path is found only once its resource is registered.
  EnsureControlResources();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return FromText(QString::fromUtf8(file.readAll()));
}
