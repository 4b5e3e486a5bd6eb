/*
 * Pins which properties a PropertyBag keeps and how its text form is parsed. A write goes into the
 * bag only when its value differs from the default given with it, and a read falls back to its own
 * default when nothing is stored. Names match case-blind throughout. FromText yields one bag per
 * bracketed section, keyed by section name, and drops lines it cannot use without giving up on the
 * rest.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QPoint>

#include "PropertyBag.h"

namespace {

TEST(PropertyBag, ValuesEqualToTheirDefaultAreLeftOut) {
  struct Case {
    const char* name;
    QVariant value;
    QVariant writeDefault;
    bool stored;
  };
  const Case cases[] = {
      {"boolean default", true, true, false},
      {"boolean other", false, true, true},
      {"number against numeric text", 1, "1", false},
      {"zero against \"0\"", 0, "0", false},
      {"number against other text", 2, "1", true},
      {"text default", "Command", "Command", false},
      {"text other", "Command1", "Command", true},
      {"text differs only in case", "command", "Command", true},
      {"font default", QFont("IPAGothic", 9), QFont("IPAGothic", 9), false},
      {"font other size", QFont("IPAGothic", 10), QFont("IPAGothic", 9), true},
  };
  for (const Case& c : cases) {
    PropertyBag bag;
    // True means the value was accepted, not that it was stored: it also comes back for values
    // left out as defaults.
    EXPECT_TRUE(bag.WriteProperty("P", c.value, c.writeDefault)) << c.name;
    EXPECT_EQ(bag.Contains("P"), c.stored) << c.name;
    // The read default differs from every write default, so a value left out shows up as "read
    // default" and not as the default it was written with.
    EXPECT_EQ(bag.ReadProperty("P", "read default"), c.stored ? c.value : QVariant("read default"))
        << c.name;
  }
}

TEST(PropertyBag, NamesMatchWithoutCase) {
  PropertyBag bag;
  bag.WriteProperty("Caption", "One", "Command");
  bag.WriteProperty("CAPTION", "Two", "Command");
  // The second write replaces the value but the name keeps its first spelling.
  EXPECT_EQ(bag.Names(), QStringList{"Caption"});
  EXPECT_EQ(bag.ReadProperty("caption", {}), QVariant("Two"));
  bag.WriteProperty("caption", "Command", "Command");  // back to its default: dropped
  EXPECT_FALSE(bag.Contains("Caption"));
}

TEST(PropertyBag, RefusesValuesItCannotKeep) {
  PropertyBag bag;
  EXPECT_FALSE(bag.WriteProperty("A", QVariant(), 0));
  EXPECT_FALSE(bag.WriteProperty("B", QPoint(1, 2), 0));
  EXPECT_TRUE(bag.Names().isEmpty());
}

TEST(PropertyBag, ParsesWindowDefinitions) {
  const QString text = QStringLiteral(
      "# a comment\n"
      "orphan = 1\n"
      "[One]\n"
      "text = \"say \\\"hi\\\" \\\\ there\"\n"
      "flag = false\n"
      "count = -12\n"
      "share = 9.75\n"
      "font = font(\"ＭＳ Ｐゴシック\", 9.75, 700, 128)\n"
      "broken = \"no end\n"
      "also broken = 1\n"
      "badfont = font(\"x\", big, 400, 0)\n"
      "  [ Two ]  \n"
      "Text = \"second\"\n"
      "text = \"wins\"\n");
  const QHash<QString, PropertyBag> instances = PropertyBag::FromText(text);
  ASSERT_EQ(instances.size(), 2);
  const PropertyBag one = instances.value("One");
  // Missing here are "orphan", which precedes any section, both "broken" lines and "badfont",
  // whose size is no number. The rest keep the order of the text.
  EXPECT_EQ(one.Names(), (QStringList{"text", "flag", "count", "share", "font"}));
  EXPECT_EQ(one.ReadProperty("text", {}), QVariant(QStringLiteral("say \"hi\" \\ there")));
  EXPECT_EQ(one.ReadProperty("flag", {}), QVariant(false));
  // Compared through toInt, so the numeric type the parser picks stays open.
  EXPECT_EQ(one.ReadProperty("count", {}).toInt(), -12);
  EXPECT_DOUBLE_EQ(one.ReadProperty("share", {}).toDouble(), 9.75);
  const QFont font = one.ReadProperty("font", {}).value<QFont>();
  EXPECT_EQ(font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
  EXPECT_EQ(font.weight(), QFont::Bold);
  // "Text" and "text" are one property, and the later line wins.
  EXPECT_EQ(instances.value("Two").ReadProperty("TEXT", {}), QVariant("wins"));
}

TEST(PropertyBag, UnreadableFileGivesNoInstances) {
  EXPECT_TRUE(PropertyBag::FromFile("/nonexistent/Rizuroz_m.props").isEmpty());
}

}  // namespace
