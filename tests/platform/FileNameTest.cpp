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

// Between FSI (U+2068) and PDI (U+2069), with the name's own isolate marks balanced so that
// the name can neither close the isolate early nor leave it open.
TEST(FileName, IsolatedWrapsTheNameAndBalancesItsMarks) {
  const struct {
    const char16_t* name;
    const char16_t* shown;
  } cases[] = {
      {u"", u"\u2068\u2069"},
      {u"Music", u"\u2068Music\u2069"},
      {u"ltr\u202Ebytes", u"\u2068ltr\u202Ebytes\u2069"},
      {u"a\u2069\u202Eb", u"\u2068a\u202Eb\u2069"},          // a stray close is left out
      {u"\u2067x", u"\u2068\u2067x\u2069\u2069"},               // an open isolate is closed
      {u"\u2066x\u2069y\u2069", u"\u2068\u2066x\u2069y\u2069"},  // its own pair stays
      {u"FILLER", u"\u2068FILLER\u2069"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileName::Isolated(QString::fromUtf16(c.name)), QString::fromUtf16(c.shown));
  }
}

}  // namespace
