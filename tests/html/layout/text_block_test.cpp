// The text block over the arithmetic analysis (10 px per character, lines 10 px high): what the
// factory makes of inline content, the width pass (the line width never below the longest word
// or, without wrapping, the whole line; floats below the lines; the cache and the width-used
// mark), the vertical alignment of the height pass, the busy and hold bytes, the node list's
// text and tree hooks, a 100,000-character text against the same text in ten nodes, and a
// letter spacing far beyond any width.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::text_block;
using html::tflow::text_flow;
using layout_test::class_of;
using layout_test::text_page;
using ranges = std::vector<std::pair<int, int>>;

std::string p_with(const std::string& style, const std::string& inner) {
  return "<p id=p style=\"margin:0;padding:0;font:10px x;" + style + "\">" + inner + "</p>";
}

std::u16string text_of(const text_block::layout_data* d) { return std::u16string(d->text.head(), d->text.size()); }

TEST(TextBlock, InlineContentBecomesATextBlockWithItsNodesSet) {
  text_page pg(p_with("", "  some <b>bold</b> text ") + "<div id=t style='flow:text'><p>x</p></div>");
  html::element* p = pg.find("p");
  EXPECT_EQ(class_of(p), "text_block");
  EXPECT_EQ(p->layout_kind(), html::kind_text);
  EXPECT_TRUE(p->is_text_block());
  text_block::layout_data* d = pg.flow("p");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->content_set, 1);
  EXPECT_EQ(text_of(d), u"some bold text");
  EXPECT_EQ(d->nodes.size(), 3u);
  for (const tool::handle<html::node>& n : d->nodes) EXPECT_EQ(n->owner(), p);
  // flow "text" over a block child: a text block of the leading inline run, here none.
  EXPECT_EQ(class_of(pg.find("t")), "text_block");
  EXPECT_TRUE(pg.flow("t")->text.is_empty());
}

struct width_case {
  const char* name;
  const char* style;
  const char* inner;
  int width;
  ranges lines;
  int height;
  int laid_out_width;  // the width the lines were laid out at
};

TEST(TextBlock, WidthPass) {
  width_case cases[] = {
      {"abc def at its exact width: one line", "", "abc def", 70, {{0, 7}}, 10, 70},
      {"one pixel narrower: two lines", "", "abc def", 69, {{0, 4}, {4, 7}}, 20, 69},
      {"nowrap narrower than its text keeps one line at the text's width", "white-space:nowrap", "abc def", 30,
       {{0, 7}}, 10, 70},
      {"a word longer than the width does not break: the minimum width is used", "", "abcdefghij ab", 50,
       {{0, 11}, {11, 13}}, 20, 100},
      {"overflow-x none keeps the client width", "overflow-x:none", "abcdefghij ab", 50, {{0, 11}, {11, 13}}, 20,
       50},
      {"insets inside the used size frame the lines", "box-sizing:border-box;padding:3px 0 4px 0", "abc", 100,
       {{0, 3}}, 17, 100},
  };
  for (const width_case& c : cases) {
    text_page pg(p_with(c.style, c.inner));
    EXPECT_EQ(pg.width_pass("p", c.width), c.height) << c.name;
    EXPECT_EQ(pg.lines("p"), c.lines) << c.name;
    EXPECT_EQ(pg.flow("p")->client_width, c.laid_out_width) << c.name;
    EXPECT_EQ(pg.flow("p")->width, c.width) << c.name;
  }
}

TEST(TextBlock, AFloatTallerThanTheLinesGivesItsBottom) {
  // The paragraph clips, so it holds its floats: the 50-pixel float outlasts the 10-pixel line.
  text_page pg(p_with("overflow:hidden", "<img id=f style='float:left;width:20px;height:50px'>ab"));
  EXPECT_EQ(pg.width_pass("p", 100), 50);
  EXPECT_EQ(pg.flow("p")->lines.size(), 1u);
  EXPECT_EQ(pg.flow("p")->min_content_height, 50);
}

TEST(TextBlock, HeightPassAlignsTheLines) {
  // Four lines of 10 pixels (40) in a 100-pixel box: bottom moves them 60 down, middle 30.
  struct align_case {
    const char* style;
    int origin_y;
    int first_baseline;
  } cases[] = {
      {"vertical-align:bottom", -60, 68},
      {"vertical-align:middle", -30, 38},
      {"vertical-align:top", 0, 8},
      {"", 0, 8},
      {"vertical-align:bottom;display:inline-block", 0, 8},  // placed by its line instead
      {"vertical-align:bottom;float:left", 0, 8},
  };
  for (const align_case& c : cases) {
    text_page pg(p_with(c.style, "aaaa bbbb cccc dddd"));
    html::current_view_scope scope(pg.view());
    html::element* p = pg.find("p");
    ASSERT_EQ(pg.width_pass("p", 40), 40) << c.style;
    EXPECT_EQ(p->layout_height(pg.view(), 100), 40) << c.style;  // answers the width
    EXPECT_EQ(pg.flow("p")->line_origin.y, c.origin_y) << c.style;
    int y = 0;
    ASSERT_TRUE(p->first_baseline(pg.view(), y)) << c.style;
    EXPECT_EQ(y, c.first_baseline) << c.style;
    int top = 0, bottom = 0, baseline = 0;
    ASSERT_TRUE(p->last_line_metrics(pg.view(), top, bottom, baseline)) << c.style;
    EXPECT_EQ(top, 30 - c.origin_y) << c.style;
    EXPECT_EQ(bottom, 10) << c.style;
    EXPECT_EQ(baseline, 8) << c.style;
  }
}

TEST(TextBlock, PercentageHeightBoxesFollowTheHeightPass) {
  // A box of height 50% on a line of text (ascent 8, descent 2) stands on the baseline: the line
  // is the box's height plus the descent. Each height pass resolves the box against the height it
  // stores, and passes repeated at one height change nothing.
  const std::string box = "a<span id=b style='display:inline-block;width:20px;height:50%'></span>";
  text_page pg(p_with("height:100px", box));
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  struct step {
    int height, box, line;
  } steps[] = {{100, 50, 52}, {60, 30, 32}, {60, 30, 32}, {100, 50, 52}};
  for (const step& st : steps) {
    pg.width_pass("p", 100);
    p->layout_height(pg.view(), st.height);
    EXPECT_EQ(pg.find("b")->size().y, st.box) << st.height;
    ASSERT_EQ(pg.flow("p")->lines.size(), 1u);
    EXPECT_EQ(pg.flow("p")->lines[0].height, st.line) << st.height;
  }
  // A block whose height follows its content is no base: the box keeps its content height, and
  // the line does not grow from one layout to the next.
  text_page grows(p_with("", box));
  html::current_view_scope grows_scope(grows.view());
  for (int pass = 0; pass < 3; ++pass) {
    int content = grows.width_pass("p", 100);
    grows.find("p")->layout_height(grows.view(), content);
    EXPECT_EQ(content, 10) << pass;
    EXPECT_EQ(grows.find("b")->size().y, 0) << pass;
  }
}

TEST(TextBlock, ContentHeightIsCachedPerLaidOutWidth) {
  text_page pg(p_with("", "abc def"));
  html::element* p = pg.find("p");
  text_block::layout_data* d = pg.flow("p");
  EXPECT_EQ(pg.width_pass("p", 69), 20);
  d->lines.clear();  // a cached pass leaves the lines alone
  EXPECT_EQ(pg.width_pass("p", 69), 20);
  EXPECT_TRUE(d->lines.is_empty());
  EXPECT_EQ(pg.width_pass("p", 70), 10);
  EXPECT_EQ(d->lines.size(), 1u);
  // Stale widths stay without the width-used mark and are measured again with it.
  d->min_content_width = d->max_content_width = 5;
  pg.width_pass("p", 68);
  EXPECT_EQ(d->min_content_width, 5);
  p->layout_flags |= html::layout_flag_width_percent_base;
  pg.width_pass("p", 67);
  EXPECT_EQ(d->min_content_width, 30);
  EXPECT_EQ(d->max_content_width, 70);
}

TEST(TextBlock, IntrinsicWidths) {
  struct intrinsic_case {
    const char* style;
    const char* text;
    int min, max;
  } cases[] = {
      {"", "a bb ccc  ", 30, 80},  // the three-letter word; the line without the trailing space
      {"word-break:break-all", "a bb ccc  ", 10, 80},
      {"white-space:nowrap", "a bb ccc  ", 80, 80},
      // Breaking anywhere never makes the minimum exceed a line narrower than its sliver.
      {"word-break:break-all", "<span style='display:inline-block;width:4px'></span>", 4, 4},
  };
  for (const intrinsic_case& c : cases) {
    text_page pg(p_with(c.style, c.text));
    html::current_view_scope scope(pg.view());
    int lo = -1, hi = -1;
    pg.find("p")->intrinsic_widths(pg.view(), lo, hi);
    EXPECT_EQ(lo, c.min) << c.style;
    EXPECT_EQ(hi, c.max) << c.style;
    EXPECT_EQ(pg.flow("p")->min_content_width, c.min) << c.style;
  }
}

TEST(TextBlock, BusyAndHeldFlowsKeepTheirArrays) {
  text_page pg(p_with("", "abc def"));
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  html::element* p = pg.find("p");
  text_block::layout_data* d = pg.flow("p");
  pg.width_pass("p", 69);
  // Re-entrant passes do nothing while the nodes or lines are being built.
  d->layout_busy = 1;
  EXPECT_EQ(p->layout_width(v, 30), 0);
  EXPECT_EQ(p->layout_height(v, 30), 0);
  EXPECT_EQ(d->lines.size(), 2u);
  for (uint8_t text_flow::*byte : {&text_flow::layout_busy, &text_flow::busy}) {
    d->layout_busy = d->busy = 0;
    d->*byte = 1;
    d->reset(v);
    EXPECT_EQ(d->content_set, 0);
    EXPECT_EQ(d->min_content_width, html::layout_data::not_set);
    EXPECT_EQ(text_of(d), u"abc def");
    EXPECT_EQ(d->lines.size(), 2u);
  }
  d->layout_busy = d->busy = 0;
  d->reset(v);
  EXPECT_TRUE(d->text.is_empty());
  EXPECT_TRUE(d->nodes.is_empty());
  EXPECT_TRUE(d->lines.is_empty());
  // The next access sets the nodes again.
  int analyses = pg.app.analyses;
  EXPECT_EQ(text_block::text_flow(v, p), d);
  EXPECT_EQ(pg.app.analyses, analyses + 1);
  EXPECT_EQ(text_of(d), u"abc def");
  EXPECT_EQ(d->content_set, 1);
  EXPECT_EQ(p->layout_width(v, 69), 20);
}

TEST(TextBlock, MorphAndStandaloneConstruction) {
  text_page pg(p_with("", "x") + "<div id=d><p>y</p></div>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  html::element* p = pg.find("p");
  text_block::layout_data* d = pg.flow("p");
  EXPECT_EQ(text_block::morph(v, p), d);  // already a text block: nothing changes
  html::element* div = pg.find("d");
  EXPECT_EQ(text_block::data_of(div), nullptr);
  text_block::layout_data* made = text_block::morph(v, div);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(class_of(div), "text_block");
  EXPECT_EQ(div->ldata.ptr(), made);
  EXPECT_TRUE(div->flags & html::flag_layout_in_place);

  tool::handle<html::element> e = text_block::create(uint32_t(html::tag::t_text));
  EXPECT_TRUE(e->is_text_block());
  EXPECT_EQ(e->layout_kind(), html::kind_text);
  EXPECT_NE(text_block::data_of(e), nullptr);
  EXPECT_EQ(text_block::data_of(e)->color_override, 0xC000000000000000ull);
  EXPECT_FALSE(text_block::is_generated_text(e));
  e->flags |= html::flag_generated;
  EXPECT_TRUE(text_block::is_generated_text(e));
}

TEST(TextBlock, TextContentAndNodeVisits) {
  text_page pg(p_with("", "a<span id=ib style='display:inline-block'>inner</span>b<img id=i>"));
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  html::element* p = pg.find("p");
  // The inline element's own text, not its placeholder.
  tool::array<char16_t> out;
  text_block::text_content(v, p, out);
  EXPECT_EQ(std::u16string(out.head(), out.size()), u"ainnerb");
  std::vector<html::element*> seen;
  p->visit_layout_children([&](html::element* e) {
    seen.push_back(e);
    return false;
  });
  EXPECT_EQ(seen, (std::vector<html::element*>{pg.find("ib"), pg.find("i")}));
  seen.clear();
  EXPECT_TRUE(p->visit_layout_children_reverse([&](html::element* e) {
    seen.push_back(e);
    return true;  // stops at the first
  }));
  EXPECT_EQ(seen, (std::vector<html::element*>{pg.find("i")}));
  // The element's own visit, then every node of the list, text nodes included.
  int texts = 0;
  p->visit_nodes([&](html::node* n) {
    texts += n->is_text();
    return false;
  });
  EXPECT_EQ(texts, 2);

  // The ::before and ::after parts' texts frame the flow's, each once.
  text_page framed(p_with("", "a<span style='display:inline-block'>b</span>c"));
  html::view* fv = framed.view();
  html::current_view_scope framed_scope(fv);
  html::element* fp = framed.find("p");
  auto make_part = [](int tag, const char16_t* t) {
    tool::handle<html::element> e(new html::element(uint32_t(tag)));
    tool::handle<html::node> n(new html::text(tool::wchars(t)));
    e->append(n.ptr(), nullptr);
    return e;
  };
  fp->css_content()->before = make_part(html::tag::t_before, u"[");
  fp->css_content()->after = make_part(html::tag::t_after, u"]");
  fp->reset_layout(fv);
  html::ensure_styled(fp, fv);
  ASSERT_EQ(framed.flow("p")->nodes.size(), 5u);  // the parts are in the node list
  EXPECT_EQ(framed.flow("p")->nodes[0].ptr(), fp->css_content()->before.ptr());
  tool::array<char16_t> text;
  text_block::text_content(fv, fp, text);
  EXPECT_EQ(std::u16string(text.head(), text.size()), u"[abc]");
}

TEST(TextBlock, TreeHooks) {
  text_page pg(p_with("", "  hello  ") + "<p id=e></p>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  html::element* p = pg.find("p");
  tool::wstring name;
  EXPECT_TRUE(p->accessible_name(v, name));
  EXPECT_EQ(name, tool::wstring(u"hello"));
  html::node_list kids;
  EXPECT_TRUE(p->accessible_children(kids));
  EXPECT_TRUE(kids.is_empty());
  // A shallow copy holds one empty text node.
  tool::handle<html::element> copy = p->copy_element(false, true);
  ASSERT_EQ(copy->child_count(), 1);
  EXPECT_TRUE(copy->child(0)->is_text());
  EXPECT_EQ(copy->child(0)->chars().length, 0u);
  // A block whose only child is an empty text node is empty.
  html::element* e = pg.find("e");
  tool::handle<html::node> empty(new html::text());
  e->append(empty.ptr(), nullptr);
  text_block::morph(v, e);
  EXPECT_TRUE(e->is_empty());
  EXPECT_FALSE(p->is_empty());
  // A marker's style flows as text.
  tool::handle<html::element> marker = text_block::create(uint32_t(html::tag::t_marker));
  tool::handle<html::style> s(new html::style());
  s->flow = html::kind_vertical;
  marker->adjust_style(v, nullptr, s.ptr());
  EXPECT_EQ(s->flow, html::flow_text);
  // The layout reset clears the cached word.
  text_block::data_of(p)->cached_word = 7;
  p->reset_layout(v);
  EXPECT_EQ(text_block::data_of(p)->cached_word, 0);
}

// Generated content of elements of inline content: a string or attr() makes a text at the start
// (::before) or end (::after) of the element's text, in the pseudo-element's style; an element's
// own "content" stands in place of its children, inline elements included.
TEST(TextBlock, GeneratedContentJoinsTheFlow) {
  struct generated_case {
    const char* name;
    const char* sheet;
    const char* inner;
    const char16_t* text;
  };
  const generated_case cases[] = {
      {"::before and ::after of the paragraph", "p::before{content:'['} p::after{content:']'}", "abc", u"[abc]"},
      {"attr() of an inline element's ::after", "b::after{content:attr(title)}", "x <b title=T>y</b> z", u"x yT z"},
      {"an inline element's own content replaces its children", "b{content:'Q'}", "x <b>y</b> z", u"x Q z"},
      {"a part without content adds nothing", "p::before{color:red}", "abc", u"abc"},
      {"nested inline parts in order", "i::before{content:'<'} i::after{content:'>'}", "a<b>b<i>c</i></b>",
       u"ab<c>"},
  };
  for (const generated_case& c : cases) {
    text_page pg(std::string("<style>") + c.sheet + "</style>" + p_with("", c.inner));
    text_block::layout_data* d = pg.flow("p");
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(text_of(d), c.text) << c.name;
  }

  // The generated text is styled by its pseudo-element: its run's element is the ::before part.
  text_page styled("<style>p::before{content:'XX';color:#f00}</style>" + p_with("color:#00f", "ab"));
  text_block::layout_data* d = styled.flow("p");
  ASSERT_EQ(text_of(d), u"XXab");
  html::element* run_element = d->spans[0].element();
  ASSERT_NE(run_element, nullptr);
  EXPECT_EQ(run_element->tag_id(), html::tag::t_before);
  EXPECT_EQ(run_element->current_style()->color.to_pixel(run_element), 0xFFFF0000u);
  EXPECT_EQ(d->spans.last().element(), styled.find("p"));

  // A new attribute value reaches the generated text of the next flow.
  text_page changed("<style>b::after{content:attr(title)}</style>" + p_with("", "x<b id=b title=T>y</b>"));
  html::view* v = changed.view();
  html::current_view_scope scope(v);
  ASSERT_EQ(text_of(changed.flow("p")), u"xyT");
  changed.find("b")->set_attribute(html::attribute_names::a_title, tool::wstring(u"New"), v);
  v->update_layout_now(false);
  EXPECT_EQ(text_of(text_block::text_flow(v, changed.find("p"))), u"xyNew");
}

// New characters in a text node reach the text block's flow at once, before the queued rebuild of
// the block container above it runs.
TEST(TextBlock, NewCharactersResetTheFlow) {
  text_page pg("<div id=d><p id=p style='font:10px x'>abc <b>def</b></p></div>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  html::element* p = pg.find("p");
  pg.width_pass("p", 200);
  ASSERT_EQ(text_block::data_of(p)->text.size(), 7u);
  html::node* inner = static_cast<html::element*>(p->child(1))->child(0);
  ASSERT_TRUE(inner->set_chars(u"xy", v));
  text_block::layout_data* d = text_block::text_flow(v, p);
  ASSERT_TRUE(d);
  EXPECT_EQ(std::u16string(d->text.head(), d->text.size()), u"abc xy");
}

// A text block that leaves the view lets go of its nodes: a child it listed and that later holds
// the block (moved above it) would keep both alive. Back in the view, the flow is built again.
TEST(TextBlock, LeavingTheViewLetsGoOfTheNodes) {
  text_page pg("<div id=d><p id=p style='font:10px x'>abc <b id=b>def</b></p></div>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  tool::handle<html::element> p(pg.find("p"));
  tool::handle<html::element> d(pg.find("d"));
  pg.width_pass("p", 200);
  ASSERT_EQ(text_block::data_of(p)->nodes.size(), 2u);
  d->clear_children(v);
  text_block::layout_data* flow = text_block::data_of(p);
  ASSERT_TRUE(flow);
  EXPECT_TRUE(flow->nodes.is_empty());
  EXPECT_EQ(flow->content_set, 0);
  d->append(p.ptr(), v);
  pg.lay_out();
  text_block::layout_data* again = text_block::text_flow(v, p);
  ASSERT_TRUE(again);
  EXPECT_EQ(std::u16string(again->text.head(), again->text.size()), u"abc def");
}

// A flow whose nodes were set again after a layout reset (a re-measure without a rebuild, as a
// sort or a swap does) is reached by the next reset: else its node list kept a removed child.
TEST(TextBlock, NodesSetAgainAreDroppedByTheNextReset) {
  text_page pg("<div id=d><p id=p style='font:10px x'>abc <b id=b>def</b></p></div>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  html::element* p = pg.find("p");
  pg.width_pass("p", 200);
  p->reset_layout(v);
  ASSERT_EQ(text_block::text_flow(v, p)->nodes.size(), 2u);
  p->reset_layout(v);
  EXPECT_TRUE(text_block::data_of(p)->nodes.is_empty());
}

// One long text node breaks into the same lines as the same text in ten nodes.
TEST(TextBlock, OneLongNodeAndTenNodesGiveTheSameLines) {
  std::u16string text;
  for (int i = 0; text.size() < 100000; ++i) {
    text.append(size_t(1 + (i * 7) % 11), char16_t(u'a' + i % 26));
    text += u' ';
  }
  text.resize(100000);
  text.back() = u'z';
  // Cut points between two letters, so that no space meets another at a node's edge.
  std::vector<size_t> cuts{0};
  for (size_t k = 1; k < 10; ++k) {
    size_t at = k * 10000;
    while (text[at - 1] == u' ' || text[at] == u' ') ++at;
    cuts.push_back(at);
  }
  cuts.push_back(text.size());

  text_page one(p_with("", ""));
  text_page ten(p_with("", ""));
  auto fill = [&text](text_page& pg, const std::vector<size_t>& at) {
    html::current_view_scope scope(pg.view());
    html::element* p = pg.find("p");
    for (size_t k = 0; k + 1 < at.size(); ++k) {
      tool::handle<html::node> n(new html::text(tool::wchars(text.data() + at[k], at[k + 1] - at[k])));
      p->append(n.ptr(), nullptr);
    }
    p->reset_layout(pg.view());
    html::ensure_styled(p, pg.view());
  };
  fill(one, {0, text.size()});
  fill(ten, cuts);
  ASSERT_EQ(one.flow("p")->nodes.size(), 1u);
  ASSERT_EQ(ten.flow("p")->nodes.size(), 10u);
  ASSERT_EQ(text_of(one.flow("p")), text);
  ASSERT_EQ(text_of(ten.flow("p")), text);
  EXPECT_EQ(one.width_pass("p", 500), ten.width_pass("p", 500));
  ranges a = one.lines("p"), b = ten.lines("p");
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
}

// The spacing is clamped to 2^25 - 1 pixels: every cluster is wider than the largest unit
// (10,000 pixels), so each stands alone on its line.
TEST(TextBlock, HugeLetterSpacingLaysOut) {
  text_page pg(p_with("letter-spacing:1e9px", "abc def"));
  EXPECT_EQ(pg.width_pass("p", 200), 60);
  EXPECT_EQ(pg.lines("p"), (ranges{{0, 1}, {1, 2}, {2, 4}, {4, 5}, {5, 6}, {6, 7}}));
  text_block::layout_data* d = pg.flow("p");
  EXPECT_GT(d->min_content_width, 1000000);
  EXPECT_GE(d->max_content_width, d->min_content_width);
}

}  // namespace

namespace {

// A paragraph whose text lies 100,000 inline elements deep is gathered and laid out. (The
// paragraph names its language: an element without one asks every ancestor each time.)
TEST(TextBlock, DeeplyNestedInlineText) {
  std::string inner;
  for (int i = 0; i < 100000; ++i) inner += "<span>";
  inner += "abc def";
  text_page pg("<p id=p lang=en style=\"margin:0;font:10px x\">" + inner + "</p>");
  EXPECT_EQ(text_of(pg.flow("p")), u"abc def");
  EXPECT_EQ(pg.width_pass("p", 69), 20);
  EXPECT_EQ(pg.lines("p"), (ranges{{0, 4}, {4, 7}}));
}

}  // namespace
