#include "scoreboard/board_encoding.h"

#include "scoreboard/styles.h"

namespace {

void EncodeCharacters(OutputStyle style, const BoardRow& row, const Segment& segment,
                      ByteSink& sink) {
  const char* shown = row.shown.Data() + segment.start;
  if (segment.kind == SegmentKind::kText) return sink.Put(shown, segment.length);
  // The fill stands where the style has colour; plain text keeps blanks.
  const char fill = style == OutputStyle::kText ? ' ' : cp437::kBullet;
  for (std::size_t i = 0; i < segment.length; ++i) sink.Put(fill);
}

bool LineEndsAfter(OutputStyle style, int row) {
  // Ansi display files usually hold a few rows a line.
  if (style == OutputStyle::kAnsi) {
    return row == 3 || row == 6 || row == 14 || row == 17 || row == 21;
  }
  return true;
}

}  // namespace

void EncodeRow(OutputStyle style, const BoardRow& row, ByteSink& sink) {
  for (int i = 0; i < row.segmentCount; ++i) {
    const Segment& segment = row.segments[i];
    switch (segment.kind) {
      case SegmentKind::kCursor:
        sink.Put(CursorCode(style, row.number));
        break;
      case SegmentKind::kClear:
        sink.Put(ClearCodes(style));
        break;
      case SegmentKind::kColour:
        sink.Put(Colours(style, segment.colour));
        break;
      case SegmentKind::kText:
      case SegmentKind::kFill:
        EncodeCharacters(style, row, segment, sink);
        break;
    }
  }
}

void EncodeBoard(OutputStyle style, const BoardLines& lines, ByteSink& sink) {
  for (int row = 1; row <= kBoardRows; ++row) {
    EncodeRow(style, lines.Row(row), sink);
    if (LineEndsAfter(style, row)) sink.Put("\r\n");
  }
}
