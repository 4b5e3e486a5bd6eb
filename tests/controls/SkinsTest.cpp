#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "Command.h"

namespace {

const char* const kSkins[] = {"Normal", "HighLight", "HighLightSelect", "Selected", "Pressed", "Disable"};

QString PathOf(const char* skin) { return QStringLiteral(":/controls/skins/%1.bmp").arg(skin); }

TEST(Skins, AreTwentyFourBitPicturesOf64By25) {
  Command button;  // registers the embedded skins
  for (const char* skin : kSkins) {
    QFile file(PathOf(skin));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << skin;
    const QByteArray data = file.readAll();
    ASSERT_GE(data.size(), 54) << skin;
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 28), 24) << skin;  // bits per pixel
    EXPECT_EQ(QImage::fromData(data).size(), QSize(64, 25)) << skin;
  }
}

TEST(Skins, HighLightSelectIsHighLight) {
  const Command button;
  EXPECT_FALSE(button.HighLight.isNull());
  EXPECT_EQ(button.HighLightSelect, button.HighLight);
}

// The embedded skins are what the drawing script makes of its colour table: a change to
// either without the other fails here.
TEST(Skins, AreWhatTheScriptDraws) {
  Command button;  // registers the embedded skins
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QProcess script;
  script.start(QStringLiteral("python3"),
               {QStringLiteral(QT_TESTCASE_SOURCEDIR "/../controls/skins/make_skins.py"), out.path()});
  ASSERT_TRUE(script.waitForFinished(60000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  for (const char* skin : kSkins) {
    QFile embedded(PathOf(skin));
    QFile drawn(out.filePath(QString::fromLatin1(skin) + QStringLiteral(".bmp")));
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << skin;
    ASSERT_TRUE(drawn.open(QIODevice::ReadOnly)) << skin;
    EXPECT_TRUE(embedded.readAll() == drawn.readAll()) << skin;
  }
}

TEST(Skins, CornersCurveTheOutline) {
  const Command button;
  for (const QImage* skin : {&button.Normal, &button.Selected, &button.Disable}) {
    const QRgb outline = skin->pixel(30, 1);
    // Each corner's outline pixel nearest the corner is blended, not the outline colour.
    for (const QPoint corner : {QPoint(1, 1), QPoint(62, 1), QPoint(1, 23), QPoint(62, 23)}) {
      EXPECT_NE(skin->pixel(corner), outline);
    }
    EXPECT_EQ(skin->pixel(3, 1), outline);
    EXPECT_EQ(skin->pixel(1, 3), outline);
  }
}

}  // namespace
