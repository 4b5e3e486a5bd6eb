#include <gtest/gtest.h>

#include "ShellQuote.h"

namespace {

// The forms `ls --quoting-style=shell-escape` writes for these names (GNU coreutils, in a
// UTF-8 locale); what needs no escape is the path itself.
TEST(ShellQuote, WritesWhatAShellReadsBackAsThePath) {
  const struct {
    QByteArray path;
    const char* text;
  } cases[] = {
      {"/tmp/plain", "/tmp/plain"},
      {"/tmp/a b/it's/日本", "/tmp/a b/it's/日本"},
      {"/tmp/\xE2\x80\xAErlo", "/tmp/\xE2\x80\xAErlo"},  // a direction mark is no control
      {"new\nline", "'new'$'\\n''line'"},
      {"tab\there", "'tab'$'\\t''here'"},
      {"esc\x1bx", "'esc'$'\\033''x'"},
      {"del\x7fx", "'del'$'\\177''x'"},
      {"bad\xff\xfeutf8", "'bad'$'\\377\\376''utf8'"},
      {"\xC2\x85nel", "''$'\\302\\205''nel'"},  // U+0085, a C1 control
      {"\n", "''$'\\n'"},
      {"x\n", "'x'$'\\n'"},
      {"it's\nx", "'it'\\''s'$'\\n''x'"},
      {"a\x0b" "b\x0c" "c\x08", "'a'$'\\v''b'$'\\f''c'$'\\b'"},
      {"a\x01" "b", "'a'$'\\001''b'"},
      {"/tmp/caf\xE9", "'/tmp/caf'$'\\351'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(ShellQuote::ForPaste(c.path), QString::fromUtf8(c.text));
  }
}

}  // namespace
