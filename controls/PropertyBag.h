#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The host's store of one control instance's named property values. Names are matched
// without regard to letter case; values are numbers, booleans, texts or fonts (QFont).
class PropertyBag {
 public:
  // The stored value of `name`, or `readDefault` when the bag holds none.
  QVariant ReadProperty(const QString& name, const QVariant& readDefault) const;
  // Stores `value` under `name`, replacing an entry of any letter case. A value equal to
  // `writeDefault` is left out (an entry already there is removed), so that reading falls
  // back to the read default. Returns false, storing nothing, for a value of a kind the bag
  // cannot keep (invalid, or not a number, boolean, text or font).
  bool WriteProperty(const QString& name, const QVariant& value, const QVariant& writeDefault);
  bool Contains(const QString& name) const;
  // The stored names, in the order they were first written.
  QStringList Names() const;

  // Parses a window-definition text into one bag per instance, keyed by instance name.
  // The text holds "[Instance]" headers and "name = value" lines; a value is a quoted text
  // ("\"" and "\\" escaped), true or false, a number, or font("family", points, weight,
  // charset). Blank lines and lines starting with "#" are ignored; malformed lines are
  // skipped. The charset is accepted but not kept: Qt picks glyphs by script.
  static QHash<QString, PropertyBag> FromText(const QString& text);
  // FromText over a UTF-8 file (a ":/" resource path works too); empty when unreadable.
  static QHash<QString, PropertyBag> FromFile(const QString& path);

 private:
  qsizetype IndexOf(const QString& name) const;

  QList<QPair<QString, QVariant>> entries_;
};

// The resource holding the main window's stored button instances ("Cmd_Folder", "Cmd_Exit").
inline constexpr char kMainWindowDefinition[] = ":/app/Rizuroz_m.props";
