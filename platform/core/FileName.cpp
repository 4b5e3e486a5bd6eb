/*
 * Converts file names between raw bytes and QString without losing a byte, and makes forms for
 * display. FromBytes decodes valid UTF-8 and turns each other byte into a lone low surrogate,
 * which ToBytes recognises and turns back; both rely on the same kEscapeBase. ForDisplay replaces
 * those surrogates and the isolating functions add or drop marks, so their results must not be
 * passed to ToBytes to reach a file.
 */
#include "FileName.h"

namespace {
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when the bytes there are not one.
int ValidSequence(const unsigned char* p, qsizetype left, char32_t& code) {
  const unsigned char b0 = p[0];
  int length = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    code = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, code = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, code = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the name is rejected before its missing bytes are read.
  if (left < length) {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9. C0
    // 80 would give 0, below the two-byte minimum 0x80, and is refused below.
    code = (code << 6) | (p[i] & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}
}  // namespace

QString FileName::FromBytes(const char* bytes, qsizetype length) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  bool ascii = true;
  for (qsizetype i = 0; i < length && ascii; ++i) {
    ascii = p[i] < 0x80;
  }
  if (ascii) {
    return QString::fromLatin1(bytes, length);
  }
  QString out;
  out.reserve(length);
  qsizetype i = 0;
  while (i < length) {
    char32_t code = 0;
    const int n = ValidSequence(p + i, length - i, code);
    if (n == 0) {
      // ASCII bytes are always valid, so p[i] is at least 0x80 here and the escape falls in U+DC80
      // to U+DCFF. Only one byte is used up, so decoding can resume at the very next one.
      out.append(QChar(static_cast<char16_t>(kEscapeBase + p[i])));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      out.append(QChar(QChar::highSurrogate(code)));
      out.append(QChar(QChar::lowSurrogate(code)));
    } else {
      out.append(QChar(static_cast<char16_t>(code)));
    }
    i += n;
  }
  return out;
}

QByteArray FileName::ToBytes(const QString& name) {
  // Without escaped bytes (or any lone surrogate) the name is plain UTF-16: Qt's own
  // encoder gives the same bytes, much faster.
  bool plain = true;
  for (const QChar c : name) {
    if (c.isSurrogate()) {
      plain = false;
      break;
    }
  }
  if (plain) {
    return name.toUtf8();
  }
  QByteArray out;
  out.reserve(name.size());
  const qsizetype n = name.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = name.at(i).unicode();
    char32_t code = u;
    // Pairs must be tested before escapes, as the low half of a real pair can look like one:
    // U+1F480 is D83D DC80, and its second unit alone would become the byte 0x80.
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
      code = QChar::surrogateToUcs4(u, name.at(i + 1).unicode());
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out.append(static_cast<char>(u - kEscapeBase));
      continue;
    }
    if (code < 0x80) {
      out.append(static_cast<char>(code));
    } else if (code < 0x800) {
      out.append(static_cast<char>(0xC0 | (code >> 6)));
      out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      // A lone surrogate outside the escape range, which FromBytes never produces, is also written
      // here as three bytes.
      out.append(static_cast<char>(0xE0 | (code >> 12)));
      out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.append(static_cast<char>(0xF0 | (code >> 18)));
      out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.append(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

QString FileName::ForDisplay(const QString& name) {
  QString out = name;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const char16_t u = out.at(i).unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < out.size() && QChar::isLowSurrogate(out.at(i + 1).unicode())) {
      // Steps over the low half, so a valid pair is kept whole.
      ++i;
    } else if (QChar::isSurrogate(u)) {
      out[i] = QChar::ReplacementCharacter;
    }
  }
  return out;
}

QString FileName::Isolated(const QString& name) {
  QString text;
  text.reserve(name.size() + 2);
  AppendIsolated(text, name);
  return text;
}

void FileName::AppendIsolated(QString& text, QStringView name) {
  constexpr char16_t kFirstStrongIsolate = u'\u2068';
  constexpr char16_t kPopDirectionalIsolate = u'\u2069';
  text.append(QChar(kFirstStrongIsolate));
  int open = 0;
  qsizetype plain = 0;  // the start of the run of characters not yet appended
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    if (u >= u'\u2066' && u <= kFirstStrongIsolate) {
      // Counts the name's own openers, U+2066 to U+2068, that are still unclosed.
      ++open;
    } else if (u == kPopDirectionalIsolate) {
      if (open == 0) {
        // A closing mark without its opener is left out.
        text.append(name.mid(plain, i - plain));
        // The next run starts after the dropped mark.
        plain = i + 1;
        continue;
      }
      --open;
    }
  }
  text.append(name.mid(plain));
  // One mark more than open, for the isolate added here: two unclosed openers get three closing
  // marks.
  for (int i = 0; i <= open; ++i) {
    text.append(QChar(kPopDirectionalIsolate));
  }
}
