#include "scoreboard/board_encoding.h"

#include "common/number.h"
#include "scoreboard/cp437.h"
#include "scoreboard/history_page.h"
#include "scoreboard/styles.h"

namespace {

bool IsUtf8(OutputStyle style) {
  return style == OutputStyle::kUtf8 || style == OutputStyle::kHtml;
}

// The Ansi codes serve the UTF-8 board too; it differs in its characters.
OutputStyle CodeStyle(OutputStyle style) {
  return style == OutputStyle::kUtf8 ? OutputStyle::kAnsi : style;
}

// Synchronet: Ctrl-A, then N (normal: grey on black, not bright), H
// (bright), a foreground letter, a background digit. Starting each change
// from N makes it mean the same whatever came before.
Text<12> CtrlACodes(int attribute) {
  static const char kLetters[] = "KBGCRMYW";  // by the PC's colour numbers
  static const char kDigits[] = "04261537";   // the background's, as ANSI numbers them
  Text<12> codes("\x01N");
  if (attribute == ColourAttribute(Colour::ResetColour)) return codes;
  if (attribute & 8) codes.Append("\x01H");
  codes.Append('\x01').Append(kLetters[attribute & 7]);
  return codes.Append('\x01').Append(kDigits[attribute >> 4 & 7]);
}

// Mystic and WWIV: |00 to |15 the foreground, |16 to |23 the background.
Text<8> PipeCodes(int attribute) {
  Text<8> codes;
  const int numbers[2] = {attribute & 15, 16 + (attribute >> 4 & 7)};
  for (int code : numbers) {
    codes.Append('|')
        .Append(static_cast<char>('0' + code / 10))
        .Append(static_cast<char>('0' + code % 10));
  }
  return codes;
}

void PutCharacter(OutputStyle style, unsigned char c, ByteSink& sink) {
  if (style == OutputStyle::kHtml) {
    if (c == '&') return sink.Put("&amp;");
    if (c == '<') return sink.Put("&lt;");
    if (c == '>') return sink.Put("&gt;");
  }
  if (IsUtf8(style)) return sink.Put(Utf8OfCp437(c));
  sink.Put(static_cast<char>(c));
}

// A page's run of one colour: a span, opened at the run's first character
// and closed before the next colour's or at the row's end.
struct HtmlRun {
  int pending = -1;  // the attribute of the characters to come
  int open = -1;     // the attribute of the open span; -1 when none

  void Before(ByteSink& sink) {
    if (open == pending) return;
    Close(sink);
    sink.Put("<span class=\"f");
    sink.Put(NumberText(pending & 15));
    sink.Put(" b");
    sink.Put(NumberText(pending >> 4 & 7));
    sink.Put("\">");
    open = pending;
  }
  void Close(ByteSink& sink) {
    if (open >= 0) sink.Put("</span>");
    open = -1;
  }
};

void PutColour(OutputStyle style, Colour slot, HtmlRun& run, ByteSink& sink) {
  switch (style) {
    case OutputStyle::kSync:
      return sink.Put(CtrlACodes(ColourAttribute(slot)));
    case OutputStyle::kPipe:
      return sink.Put(PipeCodes(ColourAttribute(slot)));
    case OutputStyle::kHtml:
      run.pending = ColourAttribute(slot);
      return;
    default:
      return sink.Put(Colours(CodeStyle(style), slot));
  }
}

void PutClear(OutputStyle style, ByteSink& sink) {
  if (style == OutputStyle::kSync) return sink.Put("\x01L");
  if (style == OutputStyle::kPipe) return sink.Put("|CL");
  // A page starts empty.
  if (style != OutputStyle::kHtml) sink.Put(ClearCodes(CodeStyle(style)));
}

void PutShown(OutputStyle style, const BoardRow& row, const Segment& segment, HtmlRun& run,
              ByteSink& sink) {
  if (segment.length == 0) return;
  if (style == OutputStyle::kHtml) run.Before(sink);
  // The fill stands where the style has colour; plain text keeps blanks.
  const unsigned char fill =
      style == OutputStyle::kText ? ' ' : static_cast<unsigned char>(cp437::kBullet);
  for (std::size_t i = segment.start; i < segment.start + segment.length; ++i) {
    PutCharacter(style, segment.kind == SegmentKind::kFill ? fill : row.shown[i], sink);
  }
}

// Ansi display files usually hold a few rows a line; the Ansi board and
// its UTF-8 form place each row with its cursor code.
bool LineEndsAfter(OutputStyle style, int row) {
  if (style == OutputStyle::kAnsi || style == OutputStyle::kUtf8) {
    return row == 3 || row == 6 || row == 14 || row == 17 || row == 21;
  }
  return true;
}

void PutPageHead(const BoardLines& lines, bool history, ByteSink& sink) {
  Text<64> title("VGA Planets Game ");
  title.Append(NumberText(lines.gameNumber)).Append(" Turn ").Append(NumberText(lines.turnNumber));
  sink.Put(
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n"
      "<title>");
  sink.Put(title);
  sink.Put(
      "</title>\n"
      "<style>\n"
      "body { background: #000; color: #aaa; margin: 1em; }\n"
      "pre.board { margin: 0; font-family: \"DejaVu Sans Mono\", Consolas, \"Courier New\", "
      "monospace; line-height: 1.17; }\n");
  // The VGA text palette, numbered as the PC's text attribute numbers it.
  static const char* const kPalette[16] = {
      "#000", "#00a", "#0a0", "#0aa", "#a00", "#a0a", "#a50", "#aaa",
      "#555", "#55f", "#5f5", "#5ff", "#f55", "#f5f", "#ff5", "#fff",
  };
  for (int i = 0; i < 16; ++i) {
    sink.Put(".f");
    sink.Put(NumberText(i));
    sink.Put(" { color: ");
    sink.Put(kPalette[i]);
    sink.Put("; }\n");
  }
  for (int i = 0; i < 8; ++i) {
    sink.Put(".b");
    sink.Put(NumberText(i));
    sink.Put(" { background: ");
    sink.Put(kPalette[i]);
    sink.Put("; }\n");
  }
  if (history) PutHistoryStyle(sink);
  sink.Put(
      "</style>\n"
      "</head>\n"
      "<body>\n"
      // The first row right after the tag: a line end there would be
      // dropped by browsers but not by every parser.
      "<pre class=\"board\">");
}

}  // namespace

void EncodeRow(OutputStyle style, const BoardRow& row, ByteSink& sink) {
  HtmlRun run;
  for (int i = 0; i < row.segmentCount; ++i) {
    const Segment& segment = row.segments[i];
    switch (segment.kind) {
      case SegmentKind::kCursor:
        // The other styles place their rows by their line ends alone.
        sink.Put(CursorCode(CodeStyle(style), row.number));
        break;
      case SegmentKind::kClear:
        PutClear(style, sink);
        break;
      case SegmentKind::kColour:
        PutColour(style, segment.colour, run, sink);
        break;
      case SegmentKind::kText:
      case SegmentKind::kFill:
        PutShown(style, row, segment, run, sink);
        break;
    }
  }
  run.Close(sink);
}

void EncodeBoard(OutputStyle style, const BoardLines& lines, ByteSink& sink,
                 const History* history) {
  if (style == OutputStyle::kHtml) PutPageHead(lines, history != nullptr, sink);
  for (int row = 1; row <= kBoardRows; ++row) {
    EncodeRow(style, lines.Row(row), sink);
    if (style == OutputStyle::kHtml) {
      sink.Put('\n');
    } else if (LineEndsAfter(style, row)) {
      sink.Put("\r\n");
    }
  }
  if (style != OutputStyle::kHtml) return;
  sink.Put("</pre>\n");
  if (history != nullptr) PutHistorySection(*history, sink);
  sink.Put("</body>\n</html>\n");
}
