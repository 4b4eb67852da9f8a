// Positions in laid-out text over the arithmetic analysis (10 px per character, lines 10 px high,
// font ascent 8 and descent 2): clicks by the halves of characters and their mirror under rtl,
// clicks beside, above and below the lines, an inline image by its half, caret geometry (the caret
// after a line feed on the next line), the navigation commands, and clusters of several glyphs
// mapped back through the cluster map.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "html/dom/text.h"
#include "html/layout/text_positions.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::bookmark;
using html::text_block;
namespace tf = html::tflow;
using layout_test::text_page;

std::string p_with(const std::string& style, const std::string& inner) {
  return "<p id=p style=\"margin:0;padding:0;font:10px x;" + style + "\">" + inner + "</p>";
}

// A page of one paragraph laid out at a width.
struct para : text_page {
  html::element* p;
  para(const std::string& style, const std::string& inner, int width = 200) : text_page(p_with(style, inner)) {
    p = find("p");
    width_pass("p", width);
    html::current_view_scope scope(view());
    p->layout_height(view(), flow("p")->min_content_height);
  }
  tf::text_flow& f() { return *flow("p"); }
  html::node* text(int i = 0) { return p->child(i); }
  bookmark at(int x, int y) { return tf::position_at(f(), view(), p, {x, y}); }
  // The flow index a position stands at (the after flag counted).
  int index(const bookmark& b) {
    bool rtl = false;
    return tf::text_index_of(f(), p, b, rtl, true);
  }
};

struct click_case {
  const char* name;
  int x, y;
  int pos;
  bool after;
};

TEST(TextPositions, ClicksByHalvesAndBesideTheLines) {
  para ltr("", "abcdef");
  click_case ltr_cases[] = {
      {"left half of b: before it", 14, 5, 1, false},
      {"right half of b: after it", 15, 5, 1, true},
      {"left of every run: before the first", -30, 5, 0, false},
      {"right of every run: after the last", 500, 5, 5, true},
      {"above the first line: the first line", 14, -40, 1, false},
      {"below the last line: the last line", 16, 400, 1, true},
  };
  for (const click_case& c : ltr_cases) {
    bookmark b = ltr.at(c.x, c.y);
    EXPECT_EQ(b.node.ptr(), ltr.text()) << c.name;
    EXPECT_EQ(b.pos, c.pos) << c.name;
    EXPECT_EQ(b.after, c.after) << c.name;
  }
  // Right to left: the text ends at the last column, 199, so "b" covers [179, 189); the halves swap.
  para rtl("direction:rtl", "abcdef");
  ASSERT_EQ(rtl.f().runs.size(), 1u);
  ASSERT_EQ(rtl.f().runs[0].x, 199.f);
  click_case rtl_cases[] = {
      {"right half of b: before it", 184, 5, 1, false},
      {"left half of b: after it", 183, 5, 1, true},
      {"left of every run: after the last", 20, 5, 5, true},
      {"right of every run: before the first", 260, 5, 0, false},
  };
  for (const click_case& c : rtl_cases) {
    bookmark b = rtl.at(c.x, c.y);
    EXPECT_EQ(b.pos, c.pos) << c.name;
    EXPECT_EQ(b.after, c.after) << c.name;
  }
}

TEST(TextPositions, InlineImageByItsHalfAndTheElementUnderAPoint) {
  para pg("", "ab<img id=i style='display:inline-block;width:20px;height:10px'>cd");
  html::element* img = pg.find("i");
  ASSERT_EQ(pg.f().text.size(), 5u);
  bookmark left = pg.at(24, 5), right = pg.at(35, 5);
  EXPECT_EQ(left.node.ptr(), img);
  EXPECT_FALSE(left.after);
  EXPECT_EQ(right.node.ptr(), img);
  EXPECT_TRUE(right.after);
  // The caret index of the image is its placeholder's.
  EXPECT_EQ(pg.index(left), 2);
  EXPECT_EQ(pg.index(right), 3);
  // After the image: 'c' starts at 40.
  EXPECT_EQ(pg.at(41, 5).node.ptr(), pg.text(2));
  EXPECT_EQ(tf::node_at(pg.f(), pg.view(), {5, 5}, false), pg.text(0));
  EXPECT_EQ(tf::node_at(pg.f(), pg.view(), {25, 5}, false), img);
  EXPECT_EQ(tf::node_at(pg.f(), pg.view(), {5, 50}, false), nullptr);
  EXPECT_EQ(tf::node_at(pg.f(), pg.view(), {95, 5}, false), nullptr);
}

TEST(TextPositions, CaretGeometry) {
  para pg("white-space:pre", "ab\ncd");
  ASSERT_EQ(pg.f().lines.size(), 2u);
  html::caret_metrics c;
  ASSERT_TRUE(tf::caret_metrics_of(pg.f(), pg.view(), pg.p, bookmark(pg.text(), 1, false), c));
  EXPECT_EQ(c.x, 10.f);
  EXPECT_EQ(c.x_far, 19.f);
  EXPECT_EQ(c.line_top, 0);
  EXPECT_EQ(c.line_bottom, 9);
  EXPECT_EQ(c.top, 0);
  EXPECT_EQ(c.bottom, 9);  // baseline 8 + descent 2 lies below the line: its last row
  EXPECT_EQ(c.line, 0u);
  EXPECT_EQ(c.box_left, 10);
  EXPECT_EQ(c.box_right, 19);
  EXPECT_EQ(c.box_bottom, 8);
  // After the line feed: the start of the next line, no glyph box, not after.
  ASSERT_TRUE(tf::caret_metrics_of(pg.f(), pg.view(), pg.p, bookmark(pg.text(), 2, true), c));
  EXPECT_EQ(c.line, 1u);
  EXPECT_EQ(c.x, 0.f);
  EXPECT_EQ(c.line_top, 10);
  EXPECT_EQ(c.after, 0);
  // Past the last glyph the caret stands after it.
  ASSERT_TRUE(tf::glyph_caret(pg.f(), 99, c));
  EXPECT_EQ(c.x, c.x_far);
  // A node with no span here cannot be placed.
  tool::handle<html::text> stray(new html::text(tool::wchars(u"zz", 2)));
  EXPECT_FALSE(tf::caret_metrics_of(pg.f(), pg.view(), pg.p, bookmark(stray.ptr(), 0, false), c));

  para rtl("direction:rtl", "abc");
  ASSERT_TRUE(tf::glyph_caret(rtl.f(), 1, c));
  EXPECT_EQ(c.x, 189.f);
  EXPECT_EQ(c.x_far, 178.f);  // max(0, x - advance) - 1
}

TEST(TextPositions, IndexOfPositionsAndBack) {
  para pg("", "ab<b id=b>cd</b>ef");
  html::node* cd = pg.find("b")->child(0);
  bool rtl = true;
  EXPECT_EQ(tf::text_index_of(pg.f(), pg.p, bookmark(cd, 1, false), rtl, false), 3);
  EXPECT_FALSE(rtl);
  EXPECT_EQ(tf::text_index_of(pg.f(), pg.p, bookmark(cd, 1, true), rtl, true), 4);
  // An offset beyond the node's span: the nearest span boundary.
  EXPECT_EQ(tf::text_index_of(pg.f(), pg.p, bookmark(cd, 7, false), rtl, false), 4);
  tool::handle<html::text> stray(new html::text(tool::wchars(u"x", 1)));
  EXPECT_EQ(tf::text_index_of(pg.f(), pg.p, bookmark(stray.ptr(), 0, false), rtl, false), -1);
  EXPECT_EQ(tf::bookmark_at(pg.f(), 3), bookmark(cd, 1, false));
  EXPECT_EQ(tf::bookmark_at(pg.f(), 6), bookmark(pg.text(2), 1, true));  // the end: after the last
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pg.index(tf::bookmark_at(pg.f(), i)), i) << i;
}

// Runs a command on a copy and answers it.
bookmark moved(para& pg, bookmark b, int command, html::text_buffer* out = nullptr) {
  tf::move(pg.f(), pg.view(), pg.p, b, command, out);
  return b;
}

TEST(TextPositions, CharacterAndEndCommands) {
  para abc("", "abc");
  html::node* t = abc.text();
  // One code point back from the end lands before "c"; at the start the block's start stands.
  EXPECT_EQ(moved(abc, bookmark(t, 2, true), tf::move_prev_char), bookmark(t, 2, false));
  EXPECT_EQ(moved(abc, bookmark(t, 1, false), tf::move_prev_char), bookmark(t, 0, false));
  EXPECT_EQ(moved(abc, bookmark(t, 0, false), tf::move_prev_char), abc.p->start_position());
  EXPECT_EQ(moved(abc, bookmark(t, 0, false), tf::move_next_char), bookmark(t, 0, true));
  EXPECT_EQ(moved(abc, bookmark(t, 2, true), tf::move_flow_start), bookmark(t, 0, false));
  EXPECT_EQ(moved(abc, bookmark(t, 0, false), tf::move_flow_end), bookmark(t, 2, true));

  // In right-to-left text the step back keeps the span's side and still moves one code point.
  para rtl("direction:rtl", "abc");
  EXPECT_EQ(rtl.index(moved(rtl, bookmark(rtl.text(), 2, true), tf::move_prev_char)), 2);
  EXPECT_EQ(moved(rtl, bookmark(rtl.text(), 2, true), tf::move_prev_char), bookmark(rtl.text(), 1, true));

  // A surrogate pair is one code point, collected whole.
  para pair("", "a\xF0\x9F\x98\x80z");
  html::text_buffer out;
  bookmark b = moved(pair, bookmark(pair.text(), 0, true), tf::move_next_char, &out);
  EXPECT_EQ(b, bookmark(pair.text(), 3, false));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], char16_t(0xD83D));
  EXPECT_EQ(out[1], char16_t(0xDE00));
  EXPECT_EQ(moved(pair, bookmark(pair.text(), 3, false), tf::move_prev_char), bookmark(pair.text(), 1, false));

  // The end of a text with a line feed inside it is after its last character.
  para lf("white-space:pre", "ab\ncd");
  EXPECT_EQ(moved(lf, bookmark(lf.text(), 0, false), tf::move_flow_end), bookmark(lf.text(), 4, true));
  para trailing("white-space:pre", "ab\n");
  EXPECT_EQ(moved(trailing, bookmark(trailing.text(), 0, false), tf::move_flow_end), bookmark(trailing.text(), 1, true));
}

TEST(TextPositions, LineStartAndEnd) {
  // "abc def" at 40 px: lines "abc " and "def".
  para ltr("", "abc def", 40);
  ASSERT_EQ(ltr.f().lines.size(), 2u);
  html::node* t = ltr.text();
  EXPECT_EQ(moved(ltr, bookmark(t, 5, false), tf::move_line_start), bookmark(t, 4, false));
  EXPECT_EQ(moved(ltr, bookmark(t, 5, false), tf::move_line_end), bookmark(t, 6, true));
  EXPECT_EQ(moved(ltr, bookmark(t, 1, false), tf::move_line_end), bookmark(t, 3, true));
  // Home on the second line of a wrapped right-to-left paragraph stays on that line: before "d".
  para rtl("direction:rtl", "abc def", 40);
  ASSERT_EQ(rtl.f().lines.size(), 2u);
  bookmark home = moved(rtl, bookmark(rtl.text(), 5, false), tf::move_line_start);
  EXPECT_EQ(home, bookmark(rtl.text(), 4, false));
  bookmark end = moved(rtl, bookmark(rtl.text(), 5, false), tf::move_line_end);
  EXPECT_EQ(end, bookmark(rtl.text(), 6, true));
}

TEST(TextPositions, CaretStepsThereAndBack) {
  struct step_case {
    const char* name;
    const char* style;
    const char* inner;
  } cases[] = {
      {"left to right", "", "ab cd"},
      {"right to left", "direction:rtl", "ab cd"},
      {"mixed", "", "ab <span style='direction:rtl'>cd</span> ef"},
  };
  for (const step_case& c : cases) {
    para pg(c.style, c.inner);
    const int length = int(pg.f().text.size());
    // Every index from 0 to the end is reached once going one way, and the steps retrace back.
    std::vector<int> forward;
    bookmark b = tf::bookmark_at(pg.f(), 0);
    int guard = 0;
    while (guard++ < 64) {
      forward.push_back(pg.index(b));
      bookmark before = b;
      bool rtl = false;
      tf::text_index_of(pg.f(), pg.p, b, rtl, true);
      int command = rtl ? tf::move_prev_caret : tf::move_next_caret;
      if (!tf::move(pg.f(), pg.view(), pg.p, b, command, nullptr) || !b.node || !b.node->is_text() ||
          pg.index(b) <= pg.index(before))
        break;
      bookmark back = b;
      tf::text_index_of(pg.f(), pg.p, b, rtl, true);
      tf::move(pg.f(), pg.view(), pg.p, back, rtl ? tf::move_next_caret : tf::move_prev_caret, nullptr);
      EXPECT_EQ(pg.index(back), pg.index(before)) << c.name << " back from " << pg.index(b);
    }
    std::set<int> seen(forward.begin(), forward.end());
    EXPECT_EQ(int(seen.size()), length + 1) << c.name;
    EXPECT_EQ(forward.size(), seen.size()) << c.name;
  }
}

TEST(TextPositions, SelectionBeforeToAfterCoversEveryGlyph) {
  text_page pg("<div id=a>x</div>" + p_with("", "ab<b id=b>cd</b>") + "<div id=z>y</div>");
  pg.width_pass("p", 200);
  html::element* p = pg.find("p");
  tf::text_flow& f = *pg.flow("p");
  int32_t s = -1, e = -1;
  bookmark before(pg.find("a")->child(0), 0, false), after(pg.find("z")->child(0), 0, true);
  ASSERT_TRUE(tf::selected_glyphs(f, p, after, before, s, e));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 4);
  // From inside to beyond, and within.
  ASSERT_TRUE(tf::selected_glyphs(f, p, bookmark(p->child(0), 1, false), after, s, e));
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 4);
  ASSERT_TRUE(tf::selected_glyphs(f, p, bookmark(p->child(0), 0, true), bookmark(pg.find("b")->child(0), 0, true), s, e));
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 3);
  // Both ends before the block: nothing.
  EXPECT_FALSE(tf::selected_glyphs(f, p, before, bookmark(pg.find("a")->child(0), 0, true), s, e));
}

TEST(TextPositions, ElementPositionEndsSelectOnlyTheirRange) {
  text_page pg(p_with("", "ab<b id=b>cd</b>ef<i id=i>gh</i>"));
  pg.width_pass("p", 200);
  html::element* p = pg.find("p");
  html::element* b = pg.find("b");
  tf::text_flow& f = *pg.flow("p");
  struct row {
    const char* name;
    bookmark from, to;
    int start, end;
  } rows[] = {
      {"before and after the bold element", bookmark(p, 1, false), bookmark(p, 1, true), 2, 4},
      {"inside the bold element, around its text", bookmark(b, 0, false), bookmark(b, 0, true), 2, 4},
      {"from the paragraph's start to before the italic", bookmark(p, 0, false), bookmark(p, 3, false), 0, 6},
      {"from text to after the last child", bookmark(p->child(2), 1, false), bookmark(p, 3, true), 5, 8},
      {"reversed ends", bookmark(p, 2, true), bookmark(p, 1, false), 2, 6},
  };
  for (const row& r : rows) {
    int32_t s = -1, e = -1;
    ASSERT_TRUE(tf::selected_glyphs(f, p, r.from, r.to, s, e)) << r.name;
    EXPECT_EQ(s, r.start) << r.name;
    EXPECT_EQ(e, r.end) << r.name;
  }
}

// A hand-made flow: "a", a cluster of two characters shaped into three glyphs, "b".
struct cluster_flow {
  tf::text_flow f;
  tool::handle<html::text> node{new html::text(tool::wchars(u"aeeb", 4))};
  cluster_flow() {
    f.text = tool::array<char16_t>(u"aeeb", 4);
    tf::text_span s;
    s.start = 0;
    s.length = 4;
    s.first_glyph = 0;
    s.glyph_count = 5;
    s.node = node.ptr();
    f.spans.push(s);
    for (uint32_t m : {0u, 1u, 1u, 4u}) f.cluster_map.push(m);
    for (int g = 0; g < 5; ++g) f.advances.push(10.f), f.line_advances.push(10.f), f.glyph_indices.push(uint16_t(g));
    tf::glyph_run r;
    r.node = node.ptr();
    r.glyph_count = 5;
    f.runs.push(r);
    tf::line l;
    l.height = 10;
    l.text_end = 4;
    f.lines.push(l);
  }
};

TEST(TextPositions, ClustersOfSeveralGlyphs) {
  cluster_flow c;
  EXPECT_EQ(tf::glyph_of(c.f, 2), 1);
  EXPECT_EQ(tf::glyph_of(c.f, 3), 4);
  EXPECT_EQ(tf::cluster_char(c.f, 3, false), 1);
  EXPECT_EQ(tf::cluster_char(c.f, 3, true), 2);
  EXPECT_EQ(tf::cluster_char(c.f, 4, false), 3);
  // Every click lands on a cluster boundary: 0, 1, 3 or 4.
  for (int x = -5; x < 60; ++x) {
    bookmark b = tf::position_at(c.f, nullptr, nullptr, {x, 5});
    ASSERT_EQ(b.node.ptr(), c.node.ptr()) << x;
    int i = b.pos + (b.after ? 1 : 0);
    EXPECT_TRUE(i == 0 || i == 1 || i == 3 || i == 4) << "x " << x << " index " << i;
  }
  // The character after the cluster is exact.
  EXPECT_EQ(tf::position_at(c.f, nullptr, nullptr, {41, 5}), bookmark(c.node.ptr(), 3, false));
  EXPECT_EQ(tf::position_at(c.f, nullptr, nullptr, {46, 5}), bookmark(c.node.ptr(), 3, true));
  // Stepping by clusters.
  int i = 0;
  std::vector<int> stops{0};
  while (tf::next_position(c.f, i)) stops.push_back(i);
  EXPECT_EQ(stops, (std::vector<int>{0, 1, 3, 4}));
  std::vector<int> back{i};
  while (tf::prev_position(c.f, i)) back.push_back(i);
  EXPECT_EQ(back, (std::vector<int>{4, 3, 1, 0}));
  // The caret of the character after the cluster stands after all three glyphs.
  html::caret_metrics m;
  ASSERT_TRUE(tf::glyph_caret(c.f, tf::glyph_of(c.f, 3), m));
  EXPECT_EQ(m.x, 40.f);
}

TEST(TextPositions, NoLinesNoPosition) {
  tf::text_flow empty;
  bookmark b = tf::position_at(empty, nullptr, nullptr, {1, 1});
  EXPECT_EQ(b.node.ptr(), nullptr);
  EXPECT_EQ(b.pos, bookmark::unset);
  EXPECT_EQ(tf::node_at(empty, nullptr, {1, 1}, false), nullptr);
  html::caret_metrics m;
  EXPECT_FALSE(tf::glyph_caret(empty, 0, m));
  int i = 0;
  EXPECT_FALSE(tf::next_position(empty, i));
  EXPECT_FALSE(tf::prev_position(empty, i));
  EXPECT_EQ(tf::bookmark_at(empty, 0).node.ptr(), nullptr);
}

}  // namespace
