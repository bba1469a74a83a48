// The terminal console's input and output edges: typed lines assembled from chunks
// of any size with a cap on a line's length, and outside text made printable.
#include "console_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/printable.h"

namespace {

constexpr size_t kCap = ConsoleLines::kMaxLineBytes;

// Feeds `chunks` and records what the console would see; "<too long>" for a line
// that was dropped.
std::vector<std::string> Lines(const std::vector<std::string>& chunks, bool finish = true,
                               size_t* mostBuffered = nullptr) {
  std::vector<std::string> seen;
  ConsoleLines lines(
      [&](const std::string& line) {
        seen.push_back(line);
        return line != "quit";
      },
      [&] {
        seen.push_back("<too long>");
        return true;
      });
  for (const std::string& chunk : chunks) {
    lines.Add(chunk);
    if (mostBuffered) *mostBuffered = std::max(*mostBuffered, lines.Buffered());
  }
  if (finish) lines.Finish();
  return seen;
}

using Seen = std::vector<std::string>;

TEST(ConsoleLines, SplitsAtLineFeedsWhateverTheChunks) {
  EXPECT_EQ(Lines({"link\nne", "xt\n\n-\r\n", "power"}),
            (Seen{"link", "next", "", "-\r", "power"}));
  EXPECT_EQ(Lines({"power"}, false), Seen{});  // no line feed yet, input not ended
  // After a line that ends the session, nothing more is delivered.
  EXPECT_EQ(Lines({"next\nquit\nlink\n", "power\n"}), (Seen{"next", "quit"}));
}

TEST(ConsoleLines, ALineBeyondTheCapIsDroppedAndReportedOnce) {
  size_t mostBuffered = 0;
  std::vector<std::string> chunks(100, std::string(1000, 'x'));  // 100 kB, one line
  chunks.push_back("x\nlink\n");
  EXPECT_EQ(Lines(chunks, true, &mostBuffered), (Seen{"<too long>", "link"}));
  EXPECT_LE(mostBuffered, kCap);

  EXPECT_EQ(Lines({std::string(kCap, 'a') + "\n"}), Seen{std::string(kCap, 'a')});
  EXPECT_EQ(Lines({std::string(kCap, 'a'), "b\nquit\n"}), (Seen{"<too long>", "quit"}));
  EXPECT_EQ(Lines({std::string(kCap + 1, 'a')}), Seen{"<too long>"});  // at the end of input
}

TEST(PrintableText, ControlCharactersShowAsQuestionMarks) {
  struct Case {
    const char* in;
    const char* shown;
  };
  const Case cases[] = {
      {"EGLL", "EGLL"},
      {"\x1b]0;owned\x07", "?]0;owned?"},        // window title
      {"A\x1b[2JB\x7f", "A?[2JB?"},              // clear screen, DEL
      {"N 47\xC2\xBA 27'", "N 47\xC2\xBA 27'"},  // the degree sign stays
      {"\xC2\x9B"
       "2J",
       "?2J"},  // C1 CSI written as UTF-8
      {"\x9B"
       "2J\xC3",
       "?2J?"},  // stray bytes
      {"a\nb\tc", "a?b?c"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::Printable(c.in), c.shown) << c.in;
  EXPECT_EQ(text::Printable("one\ntwo\x1b", true), "one\ntwo?");
}

}  // namespace
