/*
 * Turns a path's raw bytes into text for pasting. The bytes are first cut into pieces, each
 * holding either text or bytes, and that split alone decides what is escaped: one pass over the
 * pieces builds the quoted form, and the same cut tells whether that form is needed. A path with
 * nothing to escape comes back unquoted, even with spaces or quotes in it.
 */
#include "ShellQuote.h"

#include <QStringDecoder>

#include <vector>

namespace {
// One piece of the path: a character shown as it is, or the bytes of one that is not.
struct Piece {
  QString text;     // shown as it is
  QByteArray bytes;  // escaped
};

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The path cut into characters; a byte that is not part of valid UTF-8 is one piece of its own.
std::vector<Piece> Pieces(const QByteArray& path) {
  std::vector<Piece> pieces;
  qsizetype i = 0;
  while (i < path.size()) {
    const auto lead = static_cast<unsigned char>(path[i]);
    // The lead byte gives the sequence length: 0xE3 >> 4 is 0xE, so three bytes. A continuation
    // byte such as 0x85 matches no pattern, gets 0 and is escaped alone.
    const qsizetype length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length > 0 && i + length <= path.size()) {
      QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      const QByteArray bytes = path.mid(i, length);
      const QString text = strict.decode(bytes);
      if (!strict.hasError() && !text.contains(QChar::ReplacementCharacter) && !text.isEmpty()) {
        const char32_t c = text.at(0).isHighSurrogate() ? QChar::surrogateToUcs4(text.at(0), text.at(1)) : text.at(0).unicode();
        pieces.push_back(IsControl(c) ? Piece{QString(), bytes} : Piece{text, QByteArray()});
        i += length;
        continue;
      }
    }
    pieces.push_back(Piece{QString(), path.mid(i, 1)});
    ++i;
  }
  return pieces;
}

void AppendEscaped(QString& out, unsigned char byte) {
  static const char* const kNamed[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       "\\a", "\\b", "\\t", "\\n", "\\v", "\\f", "\\r"};
  if (byte < std::size(kNamed) && kNamed[byte] != nullptr) {
    out += QLatin1String(kNamed[byte]);
    return;
  }
  out += QLatin1Char('\\');
  for (const int shift : {6, 3, 0}) {
    // Byte 0x1B gives the digits 0, 3, 3, so \033.
    out += QLatin1Char(static_cast<char>('0' + ((byte >> shift) & 7)));
  }
}
}  // namespace

bool ShellQuote::NeedsEscape(const QByteArray& path) {
  for (const Piece& piece : Pieces(path)) {
    if (!piece.bytes.isEmpty()) {
      return true;
    }
  }
  return false;
}

// The name a, newline, b becomes 'a'$'\n''b'.
QString ShellQuote::ForPaste(const QByteArray& path) {
  const std::vector<Piece> pieces = Pieces(path);
  QString out = QStringLiteral("'");
  bool quoted = true;  // inside '...'
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].bytes.isEmpty()) {
      if (!quoted) {
        out += QLatin1Char('\'');
        quoted = true;
      }
      // A quote cannot stand inside '...', so the string is closed, \' added and the string
      // reopened.
      out += pieces[i].text == QLatin1String("'") ? QStringLiteral("'\\''") : pieces[i].text;
      continue;
    }
    // A run of escaped pieces in one $'...'.
    out += quoted ? QStringLiteral("'$'") : QStringLiteral("$'");
    for (; i < pieces.size() && !pieces[i].bytes.isEmpty(); ++i) {
      for (const char byte : pieces[i].bytes) {
        AppendEscaped(out, static_cast<unsigned char>(byte));
      }
    }
    // The inner loop stops on the first piece shown as it is; stepping back lets the outer ++i
    // land on it instead of skipping it.
    --i;
    out += QLatin1Char('\'');
    quoted = false;
  }
  if (quoted) {
    out += QLatin1Char('\'');
  }
  return NeedsEscape(path) ? out : QString::fromUtf8(path);
}
