// The scroll-bar relayout: bars by overflow mode from the content's extent, the content laid out
// again when the room changes, at most two passes, and the client size left in the layout data.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/block.h"
#include "html/dom/layout_data.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using layout_test::page;

// Counts its width passes; each one sets the content's extent through `reflow`.
class reflowing_block : public html::block_vertical_class {
 public:
  static const reflowing_block& instance() {
    static const reflowing_block cls;
    return cls;
  }
  static inline int width_passes = 0;
  static inline int32_t (*reflow)(int pass) = nullptr;
  int layout_width(html::element* self, html::view*, int width) const override {
    ++width_passes;
    self->ldata->width = width;
    if (reflow) self->ldata->extent_width = reflow(width_passes);
    return self->ldata->height;
  }
};

html::element* prepared(page& pg, const char* overflow, int32_t extent_w, int32_t extent_h) {
  pg.lay_out();
  html::element* e = pg.find("s");
  e->retype(reflowing_block::instance());
  html::layout_data* d = e->ldata.ptr();
  d->width = 100, d->height = 50;
  d->extent_width = extent_w, d->extent_height = extent_h;
  reflowing_block::width_passes = 0;
  reflowing_block::reflow = nullptr;
  (void)overflow;
  return e;
}

TEST(ScrollbarRelayout, ModesByOverflow) {
  struct row {
    const char* overflow;
    int32_t extent_w, extent_h;
    bool hbar, vbar;
    int client_w, client_h;
    int width_passes;
  } rows[] = {
      {"auto", 80, 200, false, true, 90, 50, 1},     // taller content: a bar and one narrower pass
      {"auto", 95, 200, true, true, 90, 40, 1},      // the bar makes the content overflow sideways
      {"auto", 80, 40, false, false, 100, 50, 0},    // content fits: no bar, no pass
      {"scroll", 80, 40, true, true, 90, 40, 1},     // scroll keeps both bars
      {"hidden", 300, 300, false, false, 100, 50, 0},
      {"scroll-indicator", 100, 200, false, true, 100, 50, 0},  // an overlay takes no room
  };
  for (const row& r : rows) {
    page pg(std::string("<div id=s style=\"overflow:") + r.overflow + "\"></div>");
    html::element* e = prepared(pg, r.overflow, r.extent_w, r.extent_h);
    e->relayout_with_scrollbars(pg.view());
    html::layout_data* d = e->ldata.ptr();
    EXPECT_EQ(d->hbar != nullptr, r.hbar) << r.overflow;
    EXPECT_EQ(d->vbar != nullptr, r.vbar) << r.overflow;
    EXPECT_EQ(d->client_width, r.client_w) << r.overflow;
    EXPECT_EQ(d->client_height, r.client_h) << r.overflow;
    EXPECT_EQ(reflowing_block::width_passes, r.width_passes) << r.overflow;
  }
}

TEST(ScrollbarRelayout, AtMostTwoPassesWhenBarsKeepChangingTheContent) {
  page pg(R"(<div id=s style="overflow:auto"></div>)");
  html::element* e = prepared(pg, "auto", 100, 200);
  // Each narrower pass makes the content alternately wider and narrower than the box.
  reflowing_block::reflow = [](int pass) { return pass % 2 ? 300 : 50; };
  e->relayout_with_scrollbars(pg.view());
  EXPECT_LE(reflowing_block::width_passes, 2);
  EXPECT_GE(reflowing_block::width_passes, 1);
}

TEST(ScrollbarRelayout, ManagedDirectionsAndDroppedBars) {
  page pg(R"(<div id=s style="overflow:scroll"></div>)");
  html::element* e = prepared(pg, "scroll", 100, 200);
  e->flags |= html::flag_vscroll_managed;
  e->relayout_with_scrollbars(pg.view());
  EXPECT_EQ(e->ldata->vbar, nullptr);
  EXPECT_EQ(e->ldata->hbar, nullptr);
  e->flags &= ~html::flag_vscroll_managed;
  e->relayout_with_scrollbars(pg.view());
  ASSERT_NE(e->ldata->vbar, nullptr);
  // The view refreshes an element whose bars changed.
  EXPECT_FALSE(pg.view()->refreshes.is_empty());
}

}  // namespace
