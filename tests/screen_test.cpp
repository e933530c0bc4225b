// A screen's rows through the encoder of every style, and the frame of a
// web page around them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "screen/encoder.h"
#include "screen/html_page.h"
#include "screen/screen.h"
#include "tests/support/string_sink.h"

namespace {

// Takes the slot at segmentCount and then raises the count, so segments stay in the order of the
// calls. It leaves start and length alone; AddShown sets them for the kinds that show text.
void AddSegment(ScreenRow& row, SegmentKind kind, Colour colour = Colour::ResetColour) {
  Segment& segment = row.segments[row.segmentCount++];
  segment.kind = kind;
  segment.colour = colour;
}

// A segment holds no text itself, only an offset and a length into row.shown. In TwoRows "A&<"
// gets start 0 and length 3, and the fill after it start 3 and length 2.
void AddShown(ScreenRow& row, SegmentKind kind, const char* text) {
  AddSegment(row, kind);
  Segment& segment = row.segments[row.segmentCount - 1];
  // Must be read before the Append below: afterwards Length() is the end of the new text, not its
  // start.
  segment.start = static_cast<std::uint16_t>(row.shown.Length());
  segment.length = static_cast<std::uint16_t>(std::strlen(text));
  row.shown.Append(text);
}

// Row 1 clears the screen and shows "A&<" and two places of fill in bright
// cyan; row 2 the frame's vertical bar in grey, and ends an Ansi line.
Screen TwoRows() {
  Screen screen(2);
  ScreenRow& first = screen.Row(1);
  first.number = 1;
  AddSegment(first, SegmentKind::kCursor);
  AddSegment(first, SegmentKind::kClear);
  AddSegment(first, SegmentKind::kColour, Colour::BrightCyanOnBlue);
  AddShown(first, SegmentKind::kText, "A&<");
  // The fill is stored as two blanks. Text is expected to keep them, while Ansi turns each into
  // \xf9 and UTF-8 into the three bytes \xe2\x88\x99.
  AddShown(first, SegmentKind::kFill, "  ");
  AddSegment(first, SegmentKind::kColour, Colour::ResetColour);
  ScreenRow& second = screen.Row(2);
  second.number = 2;
  // Set on this row only, which is why the expected Ansi and UTF-8 bytes hold a single \r\n, after
  // row 2, while Text ends both rows.
  second.ansiLineEnd = true;
  AddSegment(second, SegmentKind::kCursor);
  AddSegment(second, SegmentKind::kColour, Colour::GreyOnBlue);
  AddShown(second, SegmentKind::kText, "\xb3");
  AddSegment(second, SegmentKind::kColour, Colour::ResetColour);
  return screen;
}

std::string Encoded(OutputStyle style, const Screen& screen) {
  StringSink sink;
  EncodeScreen(style, screen, sink);
  return sink.bytes;
}

TEST(EncodeScreen, SpellsTheSameSegmentsInEveryStyle) {
  struct Case {
    OutputStyle style;
    const char* name;
    // Some literals below are split after \x01 because a hex escape takes in every hex digit that
    // follows: \x01 directly before C or 4 would become a different escape. L, N, H and W are no
    // hex digits and need no split.
    std::string expected;
  } cases[] = {
      {OutputStyle::kText, "Text", "A&<  \r\n\xb3\r\n"},
      {OutputStyle::kAnsi, "Ansi",
       "\x1b[1;1H\x1b[2J\x1b[1;36;44mA&<\xf9\xf9\x1b[0m"
       "\x1b[2;1H\x1b[0;37;44m\xb3\x1b[0m\r\n"},
      {OutputStyle::kWildCat, "WildCat",
       "\x1b[1;1H@CLS@@NOPAUSE@@1B@A&<\xf9\xf9@07@\r\n"
       "\x1b[2;1H@17@\xb3@07@\r\n"},
      {OutputStyle::kUtf8, "UTF-8",
       "\x1b[1;1H\x1b[2J\x1b[1;36;44mA&<\xe2\x88\x99\xe2\x88\x99\x1b[0m"
       "\x1b[2;1H\x1b[0;37;44m\xe2\x94\x82\x1b[0m\r\n"},
      {OutputStyle::kSync, "Ctrl-A",
       "\x01L\x01N\x01H\x01"
       "C\x01"
       "4A&<\xf9\xf9\x01N\r\n"
       "\x01N\x01W\x01"
       "4\xb3\x01N\r\n"},
      {OutputStyle::kPipe, "pipe", "|CL|11|17A&<\xf9\xf9|07|16\r\n|07|17\xb3|07|16\r\n"},
      {OutputStyle::kHtml, "HTML",
       "<pre class=\"board\"><span class=\"f11 b1\">A&amp;&lt;\xe2\x88\x99\xe2\x88\x99</span>\n"
       "<span class=\"f7 b1\">\xe2\x94\x82</span>\n</pre>\n"},
  };
  const Screen screen = TwoRows();
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.style, screen), c.expected) << c.name;
}

TEST(EncodeScreen, WritesTheRowsItsBuilderGaveItUpToTwentyFive) {
  Screen screen;
  for (int row = 1; row <= kMostScreenRows; ++row) {
    screen.Row(row).number = row;
    AddShown(screen.Row(row), SegmentKind::kText, "r");
  }
  // All 25 rows are filled beforehand and only rowCount changes, so a row written beyond the count
  // would show up as an extra "r". A count of 26 is expected to stop at 25 lines.
  struct Case {
    int rowCount;
    std::size_t lines;
  } cases[] = {{0, 0}, {1, 1}, {24, 24}, {25, 25}, {26, 25}};
  for (const Case& c : cases) {
    screen.rowCount = c.rowCount;
    std::string expected;
    for (std::size_t i = 0; i < c.lines; ++i) expected += "r\r\n";
    EXPECT_EQ(Encoded(OutputStyle::kText, screen), expected) << c.rowCount << " rows";
  }
}

TEST(PageHead, TakesTheTitleAsTextAndTheRulesOfTheRestOfThePage) {
  PageHead head;
  head.title = "A&B <\"C\">";
  head.styleRules = "p.x { color: #fff; }\n";
  StringSink sink;
  PutPageHead(head, sink);
  PutPageEnd(sink);
  const std::string& page = sink.bytes;
  // With position 0, rfind can match only at the very start, so this checks a prefix.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n", 0), 0u);
  EXPECT_NE(page.find("<title>A&amp;B &lt;&quot;C&quot;&gt;</title>\n"), std::string::npos);
  // One unbroken string, so it also checks the order: the extra rules follow the built-in ones
  // inside the style element, unescaped, while the heading is escaped like the title.
  EXPECT_NE(page.find(".b7 { background: #aaa; }\np.x { color: #fff; }\n</style>\n"
                      "</head>\n<body>\n<h1>A&amp;B &lt;&quot;C&quot;&gt;</h1>\n</body>\n"
                      "</html>\n"),
            std::string::npos);
}

}  // namespace
