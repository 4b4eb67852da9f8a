// The layout data record: initial values, the state key, reset and size invalidation, the
// positioned list's back links, and the shared default record that is never written.
#include <gtest/gtest.h>

#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/layout/block_layout_data.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

constexpr int32_t not_set = html::layout_data::not_set;

TEST(LayoutData, FreshRecord) {
  tool::handle<html::layout_data> d(new html::block_layout_data());
  for (int32_t v : {d->min_content_width, d->min_content_height, d->max_content_width, d->max_content_height,
                    d->extent_width, d->extent_height, d->baseline, d->spare_a, d->spare_b})
    EXPECT_EQ(v, not_set);
  EXPECT_EQ(d->state_key(), not_set);
  EXPECT_EQ(d->width, 0);
  EXPECT_EQ(d->content_image, (gool::geom::rect_t<int>{0, 0, -1, -1}));
  EXPECT_FALSE(d->is_valid());
  EXPECT_EQ(d->type_name(), tool::chars("layout_data"));
}

struct key_case {
  int32_t compared_w, compared_h, client_w, client_h, key;
};

TEST(LayoutData, StateKey) {
  const key_case cases[] = {
      {1000, 600, 999, 600, 768},    // width differs: the width, rounded down to 256
      {1000, 600, 1000, 500, 512},   // width matches: the height
      {1000, 600, 1000, 600, 513},   // both match: the height with the low bit
      {255, 7, 255, 7, 1},           // below 256 only the bit stays
      {-1, 0, 0, 0, int32_t(0xFFFFFF00u)},  // rounded as an unsigned number
  };
  for (const key_case& c : cases) {
    html::block_layout_data d;
    d.min_content_width = d.min_content_height = d.max_content_width = d.max_content_height = 10;
    d.compared_width = c.compared_w;
    d.compared_height = c.compared_h;
    d.client_width = c.client_w;
    d.client_height = c.client_h;
    EXPECT_EQ(d.state_key(), c.key) << c.compared_w << ' ' << c.compared_h;
    d.max_content_height = not_set;  // any size unknown: no key
    EXPECT_EQ(d.state_key(), not_set);
  }
}

TEST(LayoutData, ResetDropsTheMarkerAndSizesButKeepsTheTransform) {
  tool::handle<html::layout_data> d(new html::block_layout_data());
  d->set_valid(true);
  d->min_content_width = d->max_content_height = 40;
  d->list_marker = new tool::resource();
  d->transform = new html::transform_record(gool::affine::scaling(2, 2));
  d->reset(nullptr);
  EXPECT_FALSE(d->is_valid());
  EXPECT_EQ(d->min_content_width, not_set);
  EXPECT_EQ(d->max_content_height, not_set);
  EXPECT_EQ(d->list_marker, nullptr);
  EXPECT_NE(d->transform, nullptr);
}

TEST(LayoutData, TheSharedDefaultIsNeverWritten) {
  html::layout_data* d = html::layout_data::shared_default();
  tool::handle<html::element> e(new html::element(uint32_t(html::tag::t_div)));
  d->reset(nullptr);
  d->invalidate_sizes();
  EXPECT_EQ(d->positioned, nullptr);
  EXPECT_EQ(e->rare_if_any(), nullptr);
}

TEST(LayoutData, DestructionClearsThePositionedBackLinks) {
  layout_test::page pg(R"(<div id=o><div id=a></div><div id=b></div></div>)");
  pg.lay_out();
  html::element *owner = pg.find("o"), *a = pg.find("a"), *b = pg.find("b");
  html::positioned_list::add(pg.view(), owner, a);
  html::positioned_list::add(pg.view(), owner, b);
  html::positioned_list::add(pg.view(), owner, a);  // listed once
  ASSERT_EQ(owner->ldata->positioned->entries.size(), 2u);
  EXPECT_EQ(a->rare().positioned_in.ptr(), owner);
  EXPECT_EQ(b->rare().positioned_in.ptr(), owner);
  owner->ldata = html::layout_data::shared_default();
  EXPECT_EQ(a->rare().positioned_in.ptr(), nullptr);
  EXPECT_EQ(b->rare().positioned_in.ptr(), nullptr);
}

}  // namespace
