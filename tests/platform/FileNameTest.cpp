#include <gtest/gtest.h>

#include "FileName.h"

namespace {

TEST(FileName, BytesSurviveTheRoundTrip) {
  const QByteArray cases[] = {
      "plain", "caf\xc3\xa9", "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab", "\xf0\x9f\x8e\xb5",
      "bad\xff", "\xc3", "\xed\xa0\x80", "\xc0\xaf", "a\\b", "\x80\x81\xfe",
  };
  for (const QByteArray& bytes : cases) {
    const QString name = FileName::FromBytes(bytes);
    EXPECT_EQ(FileName::ToBytes(name), bytes) << bytes.toHex().constData();
  }
  EXPECT_EQ(FileName::FromBytes(QByteArray("caf\xc3\xa9")), QString::fromUtf8("caf\u00e9"));
}

TEST(FileName, DisplayReplacesOnlyUndecodableBytes) {
  EXPECT_EQ(FileName::ForDisplay(FileName::FromBytes(QByteArray("bad\xff\xf0\x9f\x8e\xb5"))),
            QString::fromUtf8("bad\uFFFD\U0001F3B5"));
}

}  // namespace
