/*
 * Checks how a Command is saved to a PropertyBag and restored from one. The usual path is a source
 * button changed through its setters, WriteProperties into a bag, and ReadProperties on a second,
 * fresh button whose fields are then compared. Other tests fill the bag by hand or parse it from
 * text or a file to reach values that a button would not write. Values equal to their write
 * default are left out of the bag, and the read side supplies its own default for a missing name.
 */
#include <gtest/gtest.h>

#include <QFont>

#include "CommandFixture.h"

namespace {

PropertyBag Saved(Command& button) {
  PropertyBag bag;
  button.WriteProperties(bag);
  return bag;
}

TEST(CommandProperties, EmptyStoreGivesTheReadDefaults) {
  ButtonHost host;
  // Must be set before ReadProperties, which takes the family from here. The size of 14 is not
  // taken over: the button keeps 9.75.
  host.window.setFont(QFont(QStringLiteral("IPAPGothic"), 14));
  Command& button = *host.button;
  button.ReadProperties(PropertyBag());
  EXPECT_EQ(button.bEnabled, Command::kTrue);
  EXPECT_EQ(button.Caption(), QStringLiteral("Command1"));
  EXPECT_EQ(button.Font().family(), QStringLiteral("IPAPGothic"));  // the ambient font's name
  EXPECT_DOUBLE_EQ(button.Font().pointSizeF(), 9.75);
  EXPECT_EQ(button.bytFirstRun, 1);
  EXPECT_EQ(button.FontColour(), 0u);
  EXPECT_EQ(button.BackStyle(), 1);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Normal);
}

TEST(CommandProperties, CaptionRoundTrips) {
  struct Case {
    QString written;
    bool stored;
    QString read;
  };
  // The write default is "Command" but the read default is "Command1". So "Command" is left out
  // and comes back as "Command1", while "Command1" differs from the write default and is stored.
  for (const Case& c : {Case{"Command", false, "Command1"}, Case{"Command1", true, "Command1"},
                        Case{"ﾌｫﾙﾀﾞ", true, "ﾌｫﾙﾀﾞ"}, Case{"", true, ""}}) {
    ButtonHost source;
    source.Start();
    source.button->SetCaption(c.written);
    const PropertyBag bag = Saved(*source.button);
    EXPECT_EQ(bag.Contains(QStringLiteral("Caption")), c.stored) << c.written.toStdString();
    ButtonHost target;
    target.button->ReadProperties(bag);
    EXPECT_EQ(target.button->Caption(), c.read);
  }
}

TEST(CommandProperties, WrittenInOrderAndDefaultsLeftOut) {
  ButtonHost host;
  host.Start();
  EXPECT_EQ(Saved(*host.button).Names(), (QStringList{"Caption", "Font"}));  // "Command1", 9.75 pt

  Command& button = *host.button;
  button.SetEnabled(false);
  button.bytFirstRun = 0;
  // The high bit is set, so the bag holds this colour as a negative 32-bit number, -2147483640,
  // which the check below gets by the same cast.
  button.SetFontColour(0x80000000u | 8u);
  button.SetVisible(0);
  const PropertyBag bag = Saved(button);
  EXPECT_EQ(bag.Names(), (QStringList{"Enabled", "Caption", "FirstRun", "Font", "FontColour", "Visible"}));
  EXPECT_EQ(bag.ReadProperty("Enabled", {}), QVariant(false));
  EXPECT_EQ(bag.ReadProperty("FirstRun", {}).toInt(), 0);
  EXPECT_EQ(bag.ReadProperty("FontColour", {}).toLongLong(), static_cast<std::int32_t>(0x80000008u));
  EXPECT_EQ(bag.ReadProperty("Visible", {}).toInt(), 0);
}

TEST(CommandProperties, EverythingComesBack) {
  ButtonHost source;
  source.Start();
  source.button->SetEnabled(false);
  source.button->SetFontColour(0x80000000u | 8u);
  source.button->SetVisible(0);
  ButtonHost target;
  target.button->ReadProperties(Saved(*source.button));
  EXPECT_EQ(target.button->bEnabled, Command::kFalse);
  // The value saved under "Visible" comes back as BackStyle.
  EXPECT_EQ(target.button->BackStyle(), 0);
  // FirstRun was 1 in the source and therefore not stored; the 1 here is the read default.
  EXPECT_EQ(target.button->bytFirstRun, 1);
  target.button->SetEnabled(true);
  EXPECT_EQ(target.button->FontColour(), 0x80000008u);
}

TEST(CommandProperties, FirstRunZeroForcesBlackOnRead) {
  ButtonHost source;
  source.Start();
  source.button->SetFontColour(0x0000FF);
  source.button->bytFirstRun = 0;
  const PropertyBag bag = Saved(*source.button);
  // WriteProperties stores the colour as set, so the black seen in the target comes from reading
  // FirstRun 0, not from saving.
  EXPECT_EQ(bag.ReadProperty("FontColour", {}).toInt(), 0x0000FF);  // saved before the refresh
  ButtonHost target;
  target.button->ReadProperties(bag);
  EXPECT_EQ(target.button->bytFirstRun, 0);
  EXPECT_EQ(target.button->bEnabled, Command::kTrue);
  EXPECT_EQ(target.button->FontColour(), 0u);
}

TEST(CommandProperties, FontReadChangesOnlyTheName) {
  PropertyBag bag;
  // Differs from the button's font in family, size, weight and slant, so each attribute that must
  // not be taken over has its own check.
  QFont stored(QStringLiteral("IPAMincho"), 20, QFont::Bold, true);
  bag.WriteProperty("Font", stored, QFont());
  ButtonHost host;
  host.button->ReadProperties(bag);
  const QFont font = host.button->Font();
  EXPECT_EQ(font.family(), QStringLiteral("IPAMincho"));
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
  EXPECT_EQ(font.weight(), QFont::Normal);
  EXPECT_FALSE(font.italic());
}

TEST(CommandProperties, NamesMatchInAnyCase) {
  // The section name in brackets becomes the key under which the bag is found.
  const auto instances = PropertyBag::FromText(
      "[b]\ncaption = \"Open\"\nENABLED = false\nvisible = 0\nfontcolour = 255\n");
  ButtonHost host;
  host.button->ReadProperties(instances.value("b"));
  EXPECT_EQ(host.button->Caption(), QStringLiteral("Open"));
  EXPECT_EQ(host.button->bEnabled, Command::kFalse);
  EXPECT_EQ(host.button->BackStyle(), 0);
  host.button->SetEnabled(true);
  EXPECT_EQ(host.button->FontColour(), 255u);
}

TEST(CommandProperties, AFailedStepIsSkippedAndTheRestRuns) {
  // Each entry but the caption holds a value its step rejects. The caption sits between bad
  // entries, so "Go" arriving shows that the failure before it did not end the read.
  PropertyBag bag;
  bag.WriteProperty("Enabled", "perhaps", true);
  bag.WriteProperty("Caption", "Go", "Command");
  bag.WriteProperty("Font", "not a font", QFont());
  bag.WriteProperty("FirstRun", 300, "1");
  bag.WriteProperty("FontColour", 0x01000000, "0");
  bag.WriteProperty("Visible", 2, "1");
  ButtonHost host;
  const QString family = host.button->Font().family();
  host.button->ReadProperties(bag);
  EXPECT_EQ(host.button->bEnabled, Command::kFalse);  // as a new instance
  EXPECT_EQ(host.button->Caption(), QStringLiteral("Go"));
  EXPECT_EQ(host.button->Font().family(), family);
  // A rejected value leaves the field as it was, here 0. It gives neither the read default 1 nor
  // 300 cut to a byte, which would be 44.
  EXPECT_EQ(host.button->bytFirstRun, 0);
  EXPECT_EQ(host.button->BackStyle(), 1);
  // Enabled() and bEnabled are separate values: here one is true while the other is still kFalse.
  EXPECT_EQ(host.button->Enabled(), true);
  EXPECT_EQ(host.button->FontColour(), 0u);
}

TEST(CommandProperties, MainWindowButtonsFromTheWindowDefinition) {
  const auto instances = PropertyBag::FromFile(kMainWindowDefinition);
  ASSERT_EQ(instances.size(), 2);
  for (const auto& [name, caption] : {std::pair{"Cmd_Folder", "ﾌｫﾙﾀﾞ"}, std::pair{"Cmd_Exit", "Exit"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(instances.contains(name));
    ButtonHost host;
    host.button->ReadProperties(instances.value(name));
    const Command& button = *host.button;
    EXPECT_EQ(button.Caption(), QString::fromUtf8(caption));
    EXPECT_EQ(button.Font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_DOUBLE_EQ(button.Font().pointSizeF(), 9.75);
    EXPECT_EQ(button.bEnabled, Command::kTrue);
    EXPECT_EQ(button.bytFirstRun, 1);
    EXPECT_EQ(button.BackStyle(), 1);
    EXPECT_EQ(FaceOf(button.FaceImage()), Face::Normal);
    // ReadProperties takes only the family from a stored font, so the button's 9.75 says nothing
    // about the file. The stored size and weight are therefore read from the bag itself.
    const QFont stored = instances.value(name).ReadProperty("font", {}).value<QFont>();
    EXPECT_DOUBLE_EQ(stored.pointSizeF(), 9.75);
    EXPECT_EQ(stored.weight(), QFont::Normal);
  }
}

}  // namespace
