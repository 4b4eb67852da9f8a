// GDI+ paragraph analysis: the failure messages, breakpoints (line feeds keep their hard break),
// nowrap runs kept together, empty paragraphs and the lone thin space, spans a font cannot shape,
// right-to-left glyphs in text order, and the same glyphs and cluster maps as the default
// backend's shaping for the same fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/shape_text.h"
#include "gool/gdi/application.h"
#include "gool/gdi/text_analysis.h"
#include "html/css/style.h"
#include "html/dom/text.h"
#include "pal/text/analysis.h"
#include "tool/error.h"

namespace {

using html::tflow::text_span;
namespace pt = pal::text;

gdi::application& app() {
  static tool::handle<gdi::application> a = gdi::create_application();
  return *a;
}

// A paragraph built run by run, each run one style with its own properties.
struct paragraph {
  tool::handle<html::tflow::text_flow> flow{new html::tflow::text_flow()};
  html::tflow::run_records props;
  gdi::text_analysis analysis{app(), props};
  tool::handle<html::style> own{new html::style()};
  std::vector<tool::handle<html::style>> kept;

  explicit paragraph(const char16_t* family = u"DejaVu Sans", bool rtl = false) {
    if (rtl) own->direction = 1;
    props.by_key[own.ptr()].font = app().create_font(family, 16, 400, false, true);
  }
  html::style* style(const char16_t* family, int32_t white_space = 0) {
    kept.push_back(new html::style());
    html::tflow::run_properties& p = props.by_key[kept.back().ptr()];
    p.white_space = white_space;
    p.font = app().create_font(family, 16, 400, false, true);
    return kept.back().ptr();
  }
  void add(const std::u16string& s, html::style* st = nullptr) {
    text_span r;
    r.start = int32_t(flow->text.size());
    r.length = int32_t(s.size());
    r.style = st ? st : own.ptr();
    flow->text.append(s.data(), s.size());
    analysis.runs.append(r);
  }
  bool analyze() { return analysis.analyze(*flow, own.ptr(), u"en"); }
  uint8_t bp(size_t i) const { return flow->breaks[i]; }
};

TEST(gdi_text_analysis, failure_messages) {
  EXPECT_NO_THROW(gdi::text_analysis::check(0));
  EXPECT_NO_THROW(gdi::text_analysis::check(1));
  const struct {
    int32_t code;
    const char* message;
  } rows[] = {{pal::uniscribe::e_invalidarg, "invalid arg"},
              {pal::uniscribe::e_outofmemory, "out of memory"},
              {pal::uniscribe::usp_e_script_not_in_font, "script not in the font"},
              {int32_t(0x80004005u), "text_analysis failure 80004005"}};
  for (const auto& r : rows) {
    try {
      gdi::text_analysis::check(r.code);
      ADD_FAILURE() << r.message;
    } catch (const tool::error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

TEST(gdi_text_analysis, breakpoints) {
  {
    paragraph p;
    p.add(u"ab cd\nef");
    ASSERT_TRUE(p.analyze());
    ASSERT_EQ(p.flow->breaks.size(), 8u);
    EXPECT_EQ(pt::break_before(p.bp(0)), pt::can_break);  // a word starts
    EXPECT_EQ(pt::break_after(p.bp(0)), pt::may_not_break);
    EXPECT_EQ(pt::break_before(p.bp(1)), pt::may_not_break);
    EXPECT_TRUE(p.bp(2) & 0x10);  // the space is white space
    EXPECT_EQ(pt::break_after(p.bp(2)), pt::can_break);
    EXPECT_EQ(pt::break_before(p.bp(3)), pt::can_break);
    // The line feed is white space and keeps its hard break on both sides.
    EXPECT_TRUE(p.bp(5) & 0x10);
    EXPECT_EQ(pt::break_after(p.bp(5)), pt::must_break);
    EXPECT_EQ(pt::break_before(p.bp(6)), pt::must_break);
  }
  {
    // A line feed that ends the text breaks nothing after it.
    paragraph p;
    p.add(u"ab\n");
    ASSERT_TRUE(p.analyze());
    EXPECT_NE(pt::break_after(p.bp(2)), pt::must_break);
  }
}

TEST(gdi_text_analysis, nowrap_runs_keep_together) {
  // Han characters may break between each other unless their run must not wrap.
  for (int32_t ws : {0, 1, 2, 3}) {
    paragraph p(u"Noto Sans CJK SC");
    p.add(u"\u4E00\u4E8C ");
    p.add(u"\u4E2D\u6587\u5B57", p.style(u"Noto Sans CJK SC", ws));
    p.add(u" \u4E09");
    ASSERT_TRUE(p.analyze());
    const bool kept = ws == 1 || ws == 2;
    const uint8_t inside = kept ? pt::may_not_break : pt::can_break;
    EXPECT_EQ(pt::break_after(p.bp(3)), inside) << ws;
    EXPECT_EQ(pt::break_after(p.bp(4)), inside) << ws;
    EXPECT_EQ(pt::break_before(p.bp(4)), inside) << ws;
    EXPECT_EQ(pt::break_before(p.bp(5)), inside) << ws;
    // Before the first character and after the last: as the break analysis left them.
    EXPECT_EQ(pt::break_before(p.bp(3)), pt::can_break) << ws;
    EXPECT_EQ(pt::break_after(p.bp(5)), pt::may_not_break) << ws;
  }
}

TEST(gdi_text_analysis, empty_paragraphs) {
  html::tflow::run_records props;
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  EXPECT_TRUE(gdi::analyze_text(app(), props, nullptr, *flow, {}));
  EXPECT_EQ(flow->text.size(), 0u);
  // One empty text node: one thin space and one run.
  tool::handle<html::text> empty(new html::text(tool::wchars()));
  html::node* nodes[] = {empty.ptr()};
  props.defaults.font = app().create_font(u"DejaVu Sans", 16, 400, false, true);
  EXPECT_TRUE(gdi::analyze_text(app(), props, nullptr, *flow, tool::slice<html::node*>(nodes, 1)));
  ASSERT_EQ(flow->text.size(), 1u);
  EXPECT_EQ(flow->text[0], u'\x2009');
  ASSERT_EQ(flow->spans.size(), 1u);
  EXPECT_EQ(flow->spans[0].glyph_count, 1);
}

// A span whose font lacks its script keeps no glyphs; the spans around it are shaped.
TEST(gdi_text_analysis, a_failing_span_is_left_without_glyphs) {
  tool::handle<gool::font> latin = app().create_font(u"DejaVu Sans", 16, 400, false, true);
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  const std::u16string text = u"ab\u4E2D\u6587cd";
  flow->text.append(text.data(), text.size());
  for (auto [start, length] : {std::pair{0, 2}, std::pair{2, 2}, std::pair{4, 2}}) {
    text_span s;
    s.start = start;
    s.length = length;
    s.font = latin;
    flow->spans.push(s);
  }
  html::tflow::run_records props;
  gdi::text_analysis analysis(app(), props);
  analysis.shape(*flow);
  EXPECT_EQ(flow->spans[0].glyph_count, 2);
  EXPECT_EQ(flow->spans[1].glyph_count, 0);
  EXPECT_EQ(flow->spans[2].first_glyph, 2);
  EXPECT_EQ(flow->spans[2].glyph_count, 2);
  EXPECT_EQ(flow->glyph_indices.size(), 4u);
  EXPECT_EQ(flow->line_advances.size(), 4u);
}

// The analysed runs, glyphs and cluster maps match the default backend's shaping of the same runs
// with the same fonts; advances are its GDI-compatible ones, offsets within half a pixel.
TEST(gdi_text_analysis, same_glyphs_as_the_default_backend) {
  static tool::handle<d2d::application> d2d_app = d2d::create_application();
  const struct {
    const char16_t* family;
    std::u16string text;
  } rows[] = {{u"DejaVu Sans", u"Hello, world"},
              {u"Noto Sans Arabic", u"\u0644\u0627 \u0628\u0650\u0633\u0652\u0645"},  // lam-alef, marks
              {u"DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD abc"},
              {u"DejaVu Sans", u"e\u0301a\u0300"}};
  for (const auto& r : rows) {
    paragraph p(r.family);
    p.add(r.text);
    ASSERT_TRUE(p.analyze());
    p.analysis.shape(*p.flow);
    // The same runs through the default backend, each with the default backend's font.
    tool::handle<html::tflow::text_flow> other(new html::tflow::text_flow());
    other->text = p.flow->text;
    for (const text_span& s : p.flow->spans) {
      text_span copy = s;
      auto* gf = static_cast<gdi::font*>(s.font.ptr());
      copy.font = d2d_app->create_font(tool::wstring(gf->hfont->family.c_str()), 16, 400, false, true);
      other->spans.push(copy);
    }
    html::tflow::run_records props;
    props.defaults.style.rendering_mode = 1;
    d2d::shape_text(props, *other);
    const std::string label = tool::string(tool::wstring(r.text.c_str())).c_str();
    ASSERT_GT(other->glyph_indices.size(), 0u) << label;
    ASSERT_EQ(p.flow->glyph_indices.size(), other->glyph_indices.size()) << label;
    for (size_t i = 0; i < other->glyph_indices.size(); ++i) {
      EXPECT_EQ(p.flow->glyph_indices[i], other->glyph_indices[i]) << label << " glyph " << i;
      EXPECT_EQ(p.flow->advances[i], other->advances[i]) << label << " glyph " << i;
      EXPECT_NEAR(p.flow->glyph_offsets[i].advance_offset, other->glyph_offsets[i].advance_offset, 0.5) << label;
      EXPECT_NEAR(p.flow->glyph_offsets[i].ascender_offset, other->glyph_offsets[i].ascender_offset, 0.5) << label;
    }
    for (size_t c = 0; c < r.text.size(); ++c)
      EXPECT_EQ(p.flow->cluster_map[c], other->cluster_map[c]) << label << " character " << c;
    // Lam and alef make one glyph: both characters point at it.
    if (r.text[0] == 0x0644) {
      EXPECT_EQ(p.flow->cluster_map[0], p.flow->cluster_map[1]);
      EXPECT_EQ(p.flow->spans[0].level(), 1);
    }
    for (size_t k = 0; k < other->spans.size(); ++k) {
      EXPECT_EQ(p.flow->spans[k].first_glyph, other->spans[k].first_glyph) << label;
      EXPECT_EQ(p.flow->spans[k].glyph_count, other->spans[k].glyph_count) << label;
    }
  }
}

// A right-to-left span answers its glyphs in text order: the first glyph is the first letter's.
TEST(gdi_text_analysis, right_to_left_glyphs_in_text_order) {
  paragraph p(u"DejaVu Sans");
  p.add(u"\u05E9\u05DC\u05D5\u05DD");
  ASSERT_TRUE(p.analyze());
  ASSERT_EQ(p.flow->spans.size(), 1u);
  EXPECT_EQ(p.flow->spans[0].level(), 1);
  EXPECT_TRUE(p.flow->spans[0].script & pal::uniscribe::script_analysis::rtl);
  p.analysis.shape(*p.flow);
  auto f = app().create_font(u"DejaVu Sans", 16, 400, false, true);
  ASSERT_EQ(p.flow->glyph_indices.size(), 4u);
  EXPECT_EQ(p.flow->glyph_indices[0], f->glyph_index(0x05E9));
  EXPECT_EQ(p.flow->glyph_indices[3], f->glyph_index(0x05DD));
  EXPECT_EQ(p.flow->cluster_map[0], 0);
  EXPECT_EQ(p.flow->cluster_map[3], 3);
}

}  // namespace
