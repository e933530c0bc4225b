#include "screen/encoder.h"

#include "common/number.h"
#include "screen/colours.h"
#include "screen/cp437.h"

namespace {

bool IsUtf8(OutputStyle style) {
  return style == OutputStyle::kUtf8 || style == OutputStyle::kHtml;
}

// The Ansi codes serve the UTF-8 screen too; it differs in its characters.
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

void PutShown(OutputStyle style, const ScreenRow& row, const Segment& segment, HtmlRun& run,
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

}  // namespace

void EncodeRow(OutputStyle style, const ScreenRow& row, ByteSink& sink) {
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

void EncodeScreen(OutputStyle style, const Screen& screen, ByteSink& sink) {
  const bool html = style == OutputStyle::kHtml;
  // The first row right after the tag: a line end there would be dropped
  // by browsers but not by every parser.
  if (html) sink.Put("<pre class=\"board\">");
  const bool placed = style == OutputStyle::kAnsi || style == OutputStyle::kUtf8;
  const int rows = screen.rowCount < kMostScreenRows ? screen.rowCount : kMostScreenRows;
  for (int row = 1; row <= rows; ++row) {
    EncodeRow(style, screen.Row(row), sink);
    if (html) {
      sink.Put('\n');
    } else if (!placed || screen.Row(row).ansiLineEnd) {
      sink.Put("\r\n");
    }
  }
  if (html) sink.Put("</pre>\n");
}
