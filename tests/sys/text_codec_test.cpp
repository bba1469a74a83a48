// Windows-1252 to UTF-8 and back, at the edges where texts leave the system.
#include "sys/text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextCodecTest, BothWays) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  } const cases[] = {
      {"N 50\xBA 12'", "N 50\xC2\xBA 12'"},  // the degree sign of coordinate texts
      {"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(sys::Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
  }
}

TEST(TextCodecTest, WhatHasNoByteBecomesAQuestionMark) {
  EXPECT_EQ(sys::Utf8ToCp1252("\xE2\x86\x92"), "?");        // an arrow
  EXPECT_EQ(sys::Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!");  // outside the BMP
  EXPECT_EQ(sys::Utf8ToCp1252("a\xC3"), "a?");              // cut short
  EXPECT_EQ(sys::Utf8ToCp1252("\xFF"), "?");
  // The C1 controls U+0080..U+009F have no byte: passed as raw bytes they would read
  // back as the euro sign, the ellipsis and so on.
  for (const char* c1 : {"\xC2\x80", "\xC2\x85", "\xC2\x8D", "\xC2\x9F"})
    EXPECT_EQ(sys::Utf8ToCp1252(std::string("<") + c1 + ">"), "<?>") << int(c1[1] & 0xFF);
  // Malformed forms are refused byte by byte: an overlong NUL must not cut the text,
  // nor an overlong letter pass as the letter; surrogates and code points past
  // U+10FFFF are no characters.
  struct Malformed {
    const char* utf8;
    const char* cp1252;
  };
  for (const Malformed& m :
       {Malformed{"[\xC0\x80]", "[??]"}, Malformed{"[\xC1\x81]", "[??]"},
        Malformed{"[\xE0\x81\x81]", "[???]"}, Malformed{"[\xF0\x80\x81\x81]", "[????]"},
        Malformed{"[\xED\xA0\x80]", "[???]"}, Malformed{"[\xF4\x90\x80\x80]", "[????]"}})
    EXPECT_EQ(sys::Utf8ToCp1252(m.utf8), m.cp1252) << m.cp1252;
  // Bytes Windows-1252 leaves unused still give valid UTF-8.
  EXPECT_EQ(sys::Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}

}  // namespace
