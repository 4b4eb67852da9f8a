// Positions in text shaped by the default backend: clicks by the halves of Latin (DejaVu Sans),
// Hebrew and Arabic characters (the halves mirrored right to left), clicks over clusters of
// several characters or glyphs (a Devanagari conjunct, a letter with two combining marks, an
// emoji ZWJ sequence) landing on cluster boundaries with the characters after them exact, and the
// caret steps of a mixed-direction paragraph there and back.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "html/layout/text_block.h"
#include "html/layout/text_positions.h"
#include "html/view/view.h"
#include "tests/gool/d2d/shape_fixture.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using html::bookmark;
namespace tf = html::tflow;

struct font_para {
  layout_test::page page;
  html::element* p = nullptr;
  font_para(const std::string& style, const std::string& text)
      : page("<p id=p style=\"margin:0;font:20px 'DejaVu Sans';" + style + "\">" + text + "</p>") {
    page.view()->graphics_app = &shape_test::app();
    page.lay_out();
    p = page.find("p");
    html::current_view_scope scope(page.view());
    p->layout_width(page.view(), 400);
  }
  tf::text_flow& f() { return *html::text_block::data_of(p); }
  html::node* text() { return p->child(0); }
  bookmark at(float x) { return tf::position_at(f(), page.view(), p, {int(std::floor(x)), 5}); }
  int index(const bookmark& b) {
    bool rtl = false;
    return tf::text_index_of(f(), p, b, rtl, true);
  }
  // The horizontal extent [left, right) of the glyph of a character.
  void extent(int i, float& left, float& right) {
    html::caret_metrics c;
    ASSERT_TRUE(tf::glyph_caret(f(), tf::glyph_of(f(), i), c));
    left = std::min(c.x, c.x_far + 1);
    right = std::max(c.x, c.x_far + 1);
  }
};

struct script_case {
  const char* name;
  const char* style;
  const char* text;
  bool rtl;
};

TEST(TextPositionsFont, HalvesOfCharacters) {
  script_case cases[] = {
      {"Latin", "", "abc", false},
      {"Hebrew", "direction:rtl", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},
      {"Arabic", "direction:rtl;font-family:'Noto Sans Arabic'", "\xD8\xA8\xD9\x83\xD9\x85", true},
  };
  for (const script_case& c : cases) {
    font_para pg(c.style, c.text);
    ASSERT_FALSE(pg.f().lines.is_empty()) << c.name;
    int n = int(pg.f().text.size());
    for (int i = 0; i < n; ++i) {
      float left = 0, right = 0;
      pg.extent(i, left, right);
      ASSERT_GT(right - left, 3.f) << c.name << " " << i;
      float leading = c.rtl ? right - 1.5f : left + 1.5f;
      float trailing = c.rtl ? left + 1.5f : right - 1.5f;
      bookmark before = pg.at(leading), after = pg.at(trailing);
      EXPECT_EQ(before, bookmark(pg.text(), i, false)) << c.name << " leading half of " << i;
      EXPECT_EQ(after, bookmark(pg.text(), i, true)) << c.name << " trailing half of " << i;
    }
  }
}

TEST(TextPositionsFont, ClustersLandOnBoundaries) {
  // x, KA VIRAMA SSA, y, e with acute and dot below, z, woman ZWJ woman ZWJ girl, w.
  font_para pg("", "x\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7y" "e\xCC\x81\xCC\xA3z"
                   "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7w");
  ASSERT_EQ(pg.f().text.size(), 18u);
  const std::set<int> boundaries{0, 1, 4, 5, 8, 9, 17, 18};
  // The combining marks give their cluster more than one glyph.
  EXPECT_GT(tf::glyph_of(pg.f(), 8) - tf::glyph_of(pg.f(), 5), 1);
  float left = 0, right = 0;
  pg.extent(17, left, right);
  for (float x = -3; x < right + 5; x += 1) {
    bookmark b = pg.at(x);
    ASSERT_EQ(b.node.ptr(), pg.text()) << x;
    EXPECT_TRUE(boundaries.count(pg.index(b))) << "x " << x << " index " << pg.index(b);
  }
  // The characters after the clusters are exact.
  for (int i : {4, 8, 17}) {
    pg.extent(i, left, right);
    EXPECT_EQ(pg.at(left + 1), bookmark(pg.text(), i, false)) << i;
    EXPECT_EQ(pg.at(right - 1), bookmark(pg.text(), i, true)) << i;
  }
  // Cluster steps visit the boundaries and nothing between them.
  std::set<int> steps{0};
  for (int i = 0; tf::next_position(pg.f(), i);) steps.insert(i);
  EXPECT_EQ(steps, boundaries);
}

TEST(TextPositionsFont, MixedDirectionCaretStepsAndEnds) {
  font_para pg("", "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd");
  const int length = int(pg.f().text.size());
  std::set<int> seen;
  bookmark b = tf::bookmark_at(pg.f(), 0);
  for (int guard = 0; guard < 4 * length; ++guard) {
    int here = pg.index(b);
    seen.insert(here);
    bool rtl = false;
    tf::text_index_of(pg.f(), pg.p, b, rtl, true);
    bookmark next = b;
    if (!tf::move(pg.f(), pg.page.view(), pg.p, next, rtl ? tf::move_prev_caret : tf::move_next_caret, nullptr) ||
        !next.node || !next.node->is_text() || pg.index(next) <= here)
      break;
    // And back again.
    bookmark back = next;
    tf::text_index_of(pg.f(), pg.p, next, rtl, true);
    tf::move(pg.f(), pg.page.view(), pg.p, back, rtl ? tf::move_next_caret : tf::move_prev_caret, nullptr);
    EXPECT_EQ(pg.index(back), here);
    b = next;
  }
  EXPECT_EQ(int(seen.size()), length + 1);
  bookmark start(pg.text(), 5, false), end(pg.text(), 5, false);
  tf::move(pg.f(), pg.page.view(), pg.p, start, tf::move_flow_start, nullptr);
  tf::move(pg.f(), pg.page.view(), pg.p, end, tf::move_flow_end, nullptr);
  EXPECT_EQ(start, bookmark(pg.text(), 0, false));
  EXPECT_EQ(end, bookmark(pg.text(), length - 1, true));
}

}  // namespace
