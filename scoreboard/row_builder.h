// The builder of a screen row that the board and the door's overview
// share: segments in the frame's order, texts that follow each other as
// one segment.
#pragma once

#include <cstddef>

#include "common/text.h"
#include "screen/cp437.h"
#include "screen/screen.h"

// Appends the segments of one row in the fixed order of the row pattern:
// opening, edges, colour-led content, closing. Texts that follow each
// other make one segment; no style writes anything between them.
class RowBuilder {
 public:
  explicit RowBuilder(ScreenRow& row) : row_(row) {}

  RowBuilder& Add(const char* text) { return Add(LineText(text)); }
  template <std::size_t N>
  RowBuilder& Add(const Text<N>& text) {
    return AddShown(SegmentKind::kText, text.Data(), text.Length());
  }
  RowBuilder& Add(char c, std::size_t count = 1) {
    LineText text;
    text.AppendRepeated(c, count);
    return Add(text);
  }
  RowBuilder& Add(Colour colour) {
    Segment segment;
    segment.kind = SegmentKind::kColour;
    segment.colour = colour;
    return Append(segment);
  }
  // `count` places of the bullet fill.
  RowBuilder& Fill(std::size_t count) {
    LineText blanks;
    blanks.AppendRepeated(' ', count);
    return AddShown(SegmentKind::kFill, blanks.Data(), blanks.Length());
  }

  // The cursor step and BlackOnBlue; row 1 carries the clear step between.
  RowBuilder& Open(int row) {
    row_.number = row;
    // The Ansi board's five lines: rows 1 to 3, 4 to 6, 7 to 14, 15 to 17
    // and 18 to 21.
    row_.ansiLineEnd = row == 3 || row == 6 || row == 14 || row == 17 || row == 21;
    Segment step;
    step.kind = SegmentKind::kCursor;
    Append(step);
    if (row == 1) {
      step.kind = SegmentKind::kClear;
      Append(step);
    }
    return Add(Colour::BlackOnBlue);
  }
  // " │" followed by `blanks` blanks.
  RowBuilder& LeftEdge(std::size_t blanks) {
    return Add(' ').Add(cp437::kVertical).Add(' ', blanks);
  }
  // BrightBlueOnBlue, `blanks` blanks, "│ ", ResetColour.
  void Close(std::size_t blanks) {
    Add(Colour::BrightBlueOnBlue).Add(' ', blanks).Add(cp437::kVertical).Add(' ');
    Add(Colour::ResetColour);
  }

 private:
  RowBuilder& Append(const Segment& segment) {
    if (row_.segmentCount < ScreenRow::kMaxSegments) row_.segments[row_.segmentCount++] = segment;
    return *this;
  }
  RowBuilder& AddShown(SegmentKind kind, const char* text, std::size_t count) {
    const std::size_t start = row_.shown.Length();
    row_.shown.Append(text, count);
    const std::size_t length = row_.shown.Length() - start;
    if (length == 0) return *this;
    Segment* last = row_.segmentCount > 0 ? &row_.segments[row_.segmentCount - 1] : nullptr;
    if (last != nullptr && last->kind == kind && last->start + last->length == start) {
      last->length = static_cast<std::uint16_t>(last->length + length);
      return *this;
    }
    Segment segment;
    segment.kind = kind;
    segment.start = static_cast<std::uint16_t>(start);
    segment.length = static_cast<std::uint16_t>(length);
    return Append(segment);
  }

  ScreenRow& row_;
};

// The frame's top and bottom edges, 75 lines between their corners.
inline void BuildTopEdge(int row, ScreenRow& line) {
  RowBuilder(line)
      .Open(row)
      .Add(' ')
      .Add(cp437::kTopLeft)
      .Add(cp437::kHorizontal, 75)
      .Add(Colour::BrightBlueOnBlue)
      .Add(cp437::kTopRight)
      .Add(' ')
      .Add(Colour::ResetColour);
}

inline void BuildBottomEdge(int row, ScreenRow& line) {
  RowBuilder(line)
      .Open(row)
      .Add(' ')
      .Add(cp437::kBottomLeft)
      .Add(Colour::BrightBlueOnBlue)
      .Add(cp437::kHorizontal, 75)
      .Add(cp437::kBottomRight)
      .Add(' ')
      .Add(Colour::ResetColour);
}
