/*
 * Puts the web page together in document order around the encoded rows. Without a history, both
 * its style rules and its section are left out.
 */
#include "scoreboard/board_page.h"

#include "scoreboard/history_page.h"
#include "screen/encoder.h"
#include "screen/html_page.h"

void WriteBoardPage(const BoardLines& lines, const History* history, ByteSink& sink) {
  const Text<64> title = BoardTitle(lines);
  PageHead head;
  head.title = title.CStr();
  if (history != nullptr) head.styleRules = HistoryStyleRules();
  PutPageHead(head, sink);
  EncodeScreen(OutputStyle::kHtml, lines.screen, sink);
  if (history != nullptr) PutHistorySection(*history, sink);
  PutPageEnd(sink);
}
