// The run list: seeking a character, splitting at a character, and walking by counts, with runs
// read back in text order through the links.
#include "html/layout/text_run_cursor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "html/layout/text_analysis.h"
#include "tests/html/layout/counted.h"

using html::text_run_cursor;
using html::tflow::text_span;

namespace {
// Runs [0,5) [5,10) [10,12), each with its own script so splits show whose part they are.
text_run_cursor three_runs(gool::font* font = nullptr) {
  text_run_cursor c;
  const int bounds[][2] = {{0, 5}, {5, 10}, {10, 12}};
  uint16_t script = 1;
  for (auto& b : bounds) {
    text_span s;
    s.start = b[0];
    s.length = b[1] - b[0];
    s.script = script++;
    s.font = font;
    c.append(s);
  }
  return c;
}
// (start, end, script) of every run in text order.
std::vector<std::vector<int>> in_text_order(const text_run_cursor& c) {
  std::vector<std::vector<int>> out;
  for (int32_t k = c.size() ? 0 : -1; k >= 0; k = c.next_of(k))
    out.push_back({c.at(k).start, c.at(k).end(), c.at(k).script});
  return out;
}
}  // namespace

TEST(TextRunCursor, SeekFindsTheRunHoldingTheCharacter) {
  text_run_cursor c = three_runs();
  const std::pair<int, int> cases[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {11, 2}, {12, 0}, {-1, 0}};
  for (auto [index, run] : cases) {
    c.seek(2 == run ? 0 : 11);  // start elsewhere so a stale cursor shows
    c.seek(index);
    EXPECT_EQ(c.current(), run) << "index " << index;
  }
  EXPECT_EQ(c.at(7).length, 0);  // out of range: the shared empty run
}

TEST(TextRunCursor, SplitCutsInsideTheRunAndMovesToTheTail) {
  tool::handle<layout_test::counted_font> font(new layout_test::counted_font);
  text_run_cursor c = three_runs(font.ptr());
  c.run(1)->node_offset = 20;
  c.seek(7);
  EXPECT_EQ(c.split(7), 2);  // the run that followed the one split
  text_span* tail = c.current_run();
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->start, 7);
  EXPECT_EQ(tail->length, 3);
  EXPECT_EQ(tail->node_offset, 22);  // moved on with the start
  EXPECT_EQ(c.at(1).node_offset, 20);
  EXPECT_EQ(tail->font.ptr(), font.ptr());
  EXPECT_EQ(font->refs(), 5);  // the tail holds a reference of its own
  EXPECT_EQ(c.current(), 3);
  EXPECT_EQ(in_text_order(c), (std::vector<std::vector<int>>{
                                  {0, 5, 1}, {5, 7, 2}, {7, 10, 2}, {10, 12, 3}}));
  // At a run's start or outside it nothing splits: the current run is answered.
  c.seek(10);
  EXPECT_EQ(c.split(10), 2);
  EXPECT_EQ(c.split(3), 2);
  EXPECT_EQ(c.split(12), 2);
  EXPECT_EQ(c.current_run()->start, 10);
  EXPECT_EQ(c.size(), 4u);
}

TEST(TextRunCursor, AdvanceConsumesRunsAndSplitsWhereTheCountEnds) {
  text_run_cursor c = three_runs();
  int32_t count = 7;
  text_span* r = c.advance(count);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ((std::vector<int>{r->start, r->end()}), (std::vector<int>{0, 5}));
  EXPECT_EQ(count, 2);
  r = c.advance(count);
  EXPECT_EQ((std::vector<int>{r->start, r->end()}), (std::vector<int>{5, 7}));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(c.current_run()->start, 7);  // the cursor is on the split-off tail
  r = c.advance(count);  // nothing left to take: the run is answered, the cursor stays
  EXPECT_EQ(r->start, 7);
  EXPECT_EQ(c.current_run()->start, 7);
  count = 100;
  c.advance(count);
  c.advance(count);
  EXPECT_EQ(count, 95);
  EXPECT_EQ(c.advance(count), nullptr);  // past the last run
  EXPECT_EQ(c.current_run(), nullptr);
  EXPECT_EQ(in_text_order(c), (std::vector<std::vector<int>>{
                                  {0, 5, 1}, {5, 7, 2}, {7, 10, 2}, {10, 12, 3}}));
  // Appending after a split still links at the end of the text.
  text_span s;
  s.start = 12;
  s.length = 1;
  c.append(s);
  EXPECT_EQ(in_text_order(c).back(), (std::vector<int>{12, 13, 0}));
}

TEST(TextRunCursor, EmptyListAnswersNoRun) {
  text_run_cursor c;
  int32_t count = 3;
  c.seek(1);
  EXPECT_EQ(c.split(1), 0);
  EXPECT_EQ(c.current_run(), nullptr);
  EXPECT_EQ(c.advance(count), nullptr);
  EXPECT_EQ(count, 3);
}

TEST(TextAnalysis, DestructionReleasesTheRunsReferences) {
  tool::handle<layout_test::counted_font> font(new layout_test::counted_font);
  const char16_t text[] = u"abc";
  auto* a = new html::tflow::text_analysis(tool::wchars(text, 3), 1);
  text_span s;
  s.length = 3;
  s.font = font.ptr();
  a->runs.append(s);
  a->breaks.size(3);
  EXPECT_TRUE(a->is_rtl());
  EXPECT_EQ(font->refs(), 3);
  delete a;
  EXPECT_EQ(font->refs(), 2);  // the local span still holds one
}
