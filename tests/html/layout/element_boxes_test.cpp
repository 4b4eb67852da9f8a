// Element boxes, insets and sizing passes on laid-out pages shown by a recording view: boxes by
// coordinate kind, 16-bit inset sums, scroll-bar room, table-cell border shares, positions, the
// deferred layout of a large document (one 20 ms timer, stored sizes), content alignment and
// the size-change notice (one posted notifier per burst).
#include <gtest/gtest.h>

#include "html/css/css_content.h"
#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/airborn_ctx.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_factory.h"
#include "html/layout/positioned_list.h"
#include "tests/html/dom/parser_fixture.h"

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

// Counts the size hooks and the repaints the view hears.
class recording_view : public html::view {
 public:
  int size_hooks = 0;
  int resized = 0;
  void element_size_changed(html::element*) override { ++size_hooks; }
  void element_resized(html::element*) override { ++resized; }
  bool wants_size = true;
  bool wants_size_events(html::element*) override { return wants_size; }
  int refreshes = 0;
  void refresh_element(html::element* e, const rect& area) override {
    ++refreshes;
    html::view::refresh_element(e, area);
  }
};

struct shown_page {
  tool::handle<recording_view> view{new recording_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  std::string bytes;

  explicit shown_page(const std::string& markup) : bytes(markup) {
    view->set_pixels_per_inch({96, 96});
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    html::ensure_styled(doc, view);
  }
  html::view* v() { return view.ptr(); }
  html::element* find(const char* id) {
    tool::wstring want = tool::from_utf8(tool::chars(id));
    return doc->find_by_id(want, true, false);
  }
};

bool same(const rect& a, const rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ElementBoxes, BoxesByCoordinateKind) {
  shown_page pg("<html><body><div id=b></div></body></html>");
  html::element* b = pg.find("b");
  html::layout_data& d = *b->ldata;
  d.width = 100, d.height = 20, d.x = 10, d.y = 5;
  EXPECT_TRUE(same(b->content_box(pg.v(), 0), {0, 0, 99, 19}));
  EXPECT_TRUE(same(b->content_box(pg.v(), 1), {10, 5, 109, 24}));
  EXPECT_TRUE(same(b->content_box(pg.v(), 99), {0, 0, 99, 19}));  // unknown kinds are kind 0
  for (int side = 0; side < 4; ++side) d.outer_padding[side] = 2, d.outer_border[side] = 1, d.margin[side] = 4;
  EXPECT_TRUE(same(b->border_box(pg.v(), 0), {-3, -3, 102, 22}));
  EXPECT_TRUE(same(b->margin_box(pg.v(), 0), {-7, -7, 106, 26}));
  d.width = d.height = 0;
  rect empty = b->content_box(pg.v(), 0);
  EXPECT_TRUE(same(empty, {0, 0, -1, -1}));
}

TEST(ElementBoxes, InsetSidesTruncateToSixteenBits) {
  shown_page pg("<html><body><div id=b></div></body></html>");
  html::element* b = pg.find("b");
  html::layout_data& d = *b->ldata;
  d.margin[0] = 30000, d.outer_padding[0] = 9000, d.outer_border[0] = 1000;  // 40000 on the left
  d.margin[1] = 3, d.inner_padding[1] = 4, d.inner_border[1] = 5;
  html::element::sides outer = b->outer_insets();
  EXPECT_EQ(outer.at[0], -25536);
  EXPECT_EQ(outer.at[1], 12);
  html::element::sides inner = b->inner_insets();
  EXPECT_EQ(inner.at[0], 10000);
  EXPECT_EQ(inner.at[1], 9);
}

TEST(ElementBoxes, ScrollBarRoom) {
  shown_page pg("<html><body><div id=s style='overflow-y:scroll'></div>"
                "<div id=r style='overflow-y:scroll; direction:rtl'></div>"
                "<div id=h style='overflow-y:hidden-scroll'></div></body></html>");
  html::element* s = pg.find("s");
  EXPECT_FALSE(s->ldata->vbar);
  html::element::sides with = s->insets_with_scrollbars(pg.v());
  ASSERT_TRUE(s->ldata->vbar);
  html::scrollbar* made = s->ldata->vbar.ptr();
  int32_t w = made->get_width(pg.v(), s);
  EXPECT_GT(w, 0);
  EXPECT_EQ(with.at[2], w);
  EXPECT_EQ(with.at[0], 0);
  s->insets_with_scrollbars(pg.v());
  EXPECT_EQ(s->ldata->vbar.ptr(), made);  // made once

  html::element* r = pg.find("r");
  r->state |= html::state_rtl;
  html::element::sides rtl = r->insets_with_scrollbars(pg.v());
  EXPECT_EQ(rtl.at[0], w);
  EXPECT_EQ(rtl.at[2], 0);

  html::element* h = pg.find("h");
  h->ldata->vbar = new html::scrollbar(true);
  html::element::sides hidden = h->insets_with_scrollbars(pg.v());
  EXPECT_EQ(hidden.at[0] + hidden.at[2], 0);
}

TEST(ElementBoxes, TableCellBorderShares) {
  shown_page pg("<html><body><div id=c style='display:table-cell'></div><div id=b></div></body></html>");
  html::element* c = pg.find("c");
  html::layout_data& d = *c->ldata;
  d.outer_border[0] = 3, d.outer_border[2] = 3, d.outer_padding[0] = 4, d.outer_padding[2] = 5;
  d.outer_border[1] = 3, d.outer_border[3] = 3;
  // Stored without a pass: the width pass only stores while a deferred layout is pending.
  c->flags |= html::flag_deferred_pending;
  c->fit_width(pg.v(), 100, true);
  EXPECT_EQ(d.width, 100 - 2 - 1 - 9);  // ⌈3/2⌉ at the start, ⌊3/2⌋ at the end
  c->fit_width(pg.v(), 100, false);
  EXPECT_EQ(d.width, 100 - 6 - 9);
  c->fit_height(pg.v(), 50, true);
  EXPECT_EQ(d.height, 50 - 2 - 1);
  c->store_content_width(pg.v(), 80, true);
  EXPECT_EQ(d.width, 80 - 3 - 9);

  // move_by: a plain block adds the point; a cell takes it as its border-box origin.
  html::element* b = pg.find("b");
  point pt{5, 6};
  b->set_position({1, 1});
  b->move_by(pg.v(), pt, false);
  EXPECT_EQ(b->position().x, 6);
  EXPECT_EQ(pt.x, 5);
  point cell_pt{10, 10};
  c->move_by(pg.v(), cell_pt, true);
  EXPECT_EQ(cell_pt.x, 10 + 1 + 4);  // half the 3px border, truncated
  EXPECT_EQ(c->position().x, cell_pt.x);
}

TEST(ElementBoxes, DeferredLayoutOfALargeDocument) {
  shown_page pg("<html><body><div id=d style='overflow:auto'></div></body></html>");
  pg.view->flush_updates_now();  // the parse's updates, before the layout by hand
  html::element* d = pg.find("d");
  d->flags |= html::flag_deferrable;
  d->ldata->height = 33;
  EXPECT_EQ(d->set_width(pg.v(), 250), 33);  // the stored height
  EXPECT_TRUE(d->flags & html::flag_deferred_pending);
  EXPECT_EQ(d->ldata->width, 250);
  ASSERT_EQ(pg.view->timers.size(), 1u);
  EXPECT_EQ(pg.view->timers[0].period, 20u);
  EXPECT_EQ(pg.view->timers[0].user_id, 5u);
  EXPECT_EQ(pg.view->timers[0].kind, 1u);
  d->set_width(pg.v(), 260);
  EXPECT_EQ(pg.view->timers.size(), 1u);  // no second timer
  EXPECT_EQ(d->set_height(pg.v(), 70), 260);  // stores the height, answers the width
  EXPECT_EQ(d->ldata->height, 70);

  // The timer fires once: the flag clears, the element is refreshed and one event is posted.
  EXPECT_EQ(pg.view->fire_timers(), 1);
  EXPECT_TRUE(pg.view->timers.is_empty());
  EXPECT_FALSE(d->flags & html::flag_deferred_pending);
  ASSERT_EQ(pg.view->posted_events.size(), 1u);
  EXPECT_EQ(pg.view->posted_events[0]->code_word, 149u);
  EXPECT_EQ(pg.view->posted_events[0]->target.ptr(), d);
  EXPECT_GT(pg.view->refreshes, 0);
  // Without the deferrable bit nothing waits.
  html::element* plain = pg.find("d");
  plain->flags &= ~html::flag_deferrable;
  plain->set_width(pg.v(), 10);
  EXPECT_FALSE(plain->flags & html::flag_deferred_pending);
}

TEST(ElementBoxes, PositionedContextFixesTheSize) {
  shown_page pg("<html><body><div id=a></div></body></html>");
  html::element* a = pg.find("a");
  html::airborn_ctx ctx;
  ctx.width = 120;
  ctx.height = int32_t(0x80000001u);  // reads as 0
  a->rare_for_write().positioned_ctx = &ctx;
  EXPECT_EQ(a->set_width(pg.v(), 500), 0);
  EXPECT_EQ(a->ldata->height, 0);
  a->rare_for_write().positioned_ctx = nullptr;
}

struct align_case {
  const char* style;
  int32_t expected_offset;
};

TEST(ElementBoxes, VerticalContentAlignment) {
  const align_case cases[] = {
      {"vertical-align:middle", -30},
      {"vertical-align:bottom", -60},
      {"vertical-align:top", 0},
      {"vertical-align:middle; display:inline-block", 0},
  };
  for (const align_case& c : cases) {
    SCOPED_TRACE(c.style);
    shown_page pg(std::string("<html><body><div id=a style='") + c.style + "'></div><div></div></body></html>");
    html::element* a = pg.find("a");
    a->ldata->client_height = 100;
    a->ldata->min_content_height = 40;
    a->ldata->content_offset_y = 7;
    EXPECT_TRUE(a->align_content_vertically(pg.v()));
    EXPECT_EQ(a->ldata->content_offset_y, c.expected_offset);
  }
}

// A block whose content origin box is 200 pixels wide, as the block flow will answer it.
class origin_box_class : public html::block_class {
 public:
  rect content_origin_box(html::element*, html::view*) const override { return {0, 0, 199, 49}; }
};
const origin_box_class origin_box;

TEST(ElementBoxes, HorizontalContentAlignment) {
  struct row {
    const char* style;
    int32_t content_width;
    bool answer;
    int32_t offset;
  } rows[] = {
      {"horizontal-align:center", 300, true, 50},
      {"horizontal-align:right", 300, true, 100},
      {"horizontal-align:left", 300, true, 0},
      {"horizontal-align:center", 150, false, 0},               // narrower than the box
      {"horizontal-align:center; overflow-x:scroll", 300, false, 0},  // scrolled content
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    shown_page pg(std::string("<html><body><div id=a style='") + r.style + "'></div><div></div></body></html>");
    html::element* a = pg.find("a");
    a->retype(origin_box);
    a->ldata->min_content_width = r.content_width;
    a->ldata->content_offset_x = 7;
    EXPECT_EQ(bool(a->align_content_horizontally(pg.v())), r.answer);
    EXPECT_EQ(a->ldata->content_offset_x, r.offset);
  }
}

TEST(ElementBoxes, SizeChangeNoticeIsPostedOncePerBurst) {
  shown_page pg("<html><body><div id=a></div></body></html>");
  pg.view->flush_updates_now();  // the parse's updates, before the sizes set by hand
  html::element* a = pg.find("a");
  html::layout_data& d = *a->ldata;
  d.client_width = 50, d.client_height = 20;
  pg.view->notify_size_change(a);
  d.client_width = 60;
  pg.view->notify_size_change(a);
  EXPECT_EQ(pg.view->size_hooks, 2);  // told at once, each time
  EXPECT_EQ(d.compared_width, 60);
  EXPECT_EQ(pg.view->posted_closures.size(), 1u);  // one notifier
  EXPECT_TRUE(a->flags & html::flag_size_notice);
  // The element is laid out: the notifier tells the view and clears the flag.
  d.min_content_width = d.min_content_height = d.max_content_width = d.max_content_height = 1;
  EXPECT_FALSE(pg.view->do_idle_now());  // the notifier ran
  EXPECT_EQ(pg.view->resized, 1);
  EXPECT_FALSE(a->flags & html::flag_size_notice);
  // A closed view leaves the flag set.
  d.client_width = 70;
  pg.view->notify_size_change(a);
  pg.view->closed = true;
  pg.view->do_idle_now();
  EXPECT_EQ(pg.view->resized, 1);
  EXPECT_TRUE(a->flags & html::flag_size_notice);
  pg.view->closed = false;
  // An element nobody wants sizes of gets its hook told but no notifier.
  a->flags &= ~html::flag_size_notice;
  pg.view->wants_size = false;
  size_t posted = pg.view->posted_closures.size();
  d.client_width = 80;
  pg.view->notify_size_change(a);
  EXPECT_EQ(pg.view->size_hooks, 4);
  EXPECT_EQ(pg.view->posted_closures.size(), posted);
}

TEST(ElementBoxes, ResetFloatsMakesTheSubtreeMeasureAgain) {
  shown_page pg("<html><head><style>html, body { margin: 0; padding: 0 } #o { overflow: hidden }"
                " #f { float: left; width: 50px; height: 20px } #b { height: 10px }</style></head>"
                "<body><div id=o><div id=f></div><div id=b></div></div></body></html>");
  html::current_view_scope scope(pg.v());
  pg.doc->layout_at_size(pg.v(), {300, 600});
  html::element *o = pg.find("o"), *f = pg.find("f"), *b = pg.find("b");
  html::floats_ctx* ctx = html::floats_ctx::of(o, false);
  ASSERT_TRUE(ctx && ctx->has_floats());
  ASSERT_TRUE(o->is_laid_out(pg.v()));
  // Without the flag only the measures go.
  o->reset_floats(false);
  EXPECT_EQ(o->ldata->min_content_width, html::layout_data::not_set);
  EXPECT_TRUE(ctx->has_floats());
  EXPECT_EQ(b->ldata->client_width, 300);
  // Measured again, then with the flag: descendants fail the measured test and the floats go.
  o->set_width(pg.v(), 300);
  o->set_height(pg.v(), 20);
  ASSERT_TRUE(o->is_laid_out(pg.v()));
  o->reset_floats(true);
  EXPECT_FALSE(ctx->has_floats());
  EXPECT_EQ(b->ldata->client_width, 0);
  EXPECT_EQ(f->ldata->client_width, 0);
  EXPECT_FALSE(b->is_laid_out(pg.v()));
  // The next layout places the float again.
  o->set_width(pg.v(), 300);
  o->set_height(pg.v(), 20);
  EXPECT_TRUE(ctx->has_floats());
  EXPECT_EQ(b->ldata->client_width, 300);
}

TEST(ElementBoxes, APositionedPartJoinsItsContainersList) {
  shown_page pg("<html><head><style>html, body { margin: 0; padding: 0 }"
                " #e { position: relative; width: 100px; height: 50px; padding: 5px }</style></head>"
                "<body><div id=e></div></body></html>");
  html::current_view_scope scope(pg.v());
  pg.doc->layout_at_size(pg.v(), {300, 600});
  html::element* e = pg.find("e");
  for (int32_t position : {html::position_static, html::position_absolute}) {
    SCOPED_TRACE(position);
    tool::handle<html::element> shade(new html::element(html::tag::t_shade));
    e->css_content()->shade = shade;
    shade->set_owner(e);
    shade->set_parent(e);
    tool::handle<html::style> st = html::style::make_private(shade->style(pg.v(), nullptr, 1));
    st->position = position;
    shade->set_used_style(st);
    e->layout_child_to_fill(pg.v(), shade);
    if (position == html::position_static) {
      EXPECT_EQ(shade->ldata->width, 110);  // the padding box
    }
    EXPECT_EQ(shade->position(), (point{-5, -5}));
    html::positioned_list* list = html::positioned_list::of(e);
    EXPECT_EQ(list && list->index_of(shade) >= 0, position != html::position_static);
  }
}

}  // namespace
