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
  // The bar hooks and the behaviours' notice, in call order: "h", "v", "notice".
  static inline std::string calls;
  void on_hscrollbar_changed(html::element*, html::view*) const override { calls += "h "; }
  void on_vscrollbar_changed(html::element*, html::view*) const override { calls += "v "; }
  bool behavior_scrollbars_changed(html::element*, html::view*) const override {
    calls += "notice";
    return true;
  }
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
  reflowing_block::calls.clear();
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
  EXPECT_GT(pg.p.view->refreshes, 0);
}

// A bar's hook runs when that bar appears, goes or changes the room it takes, after the content
// is laid out again; the behaviours hear of every relayout that is not skipped.
TEST(ScrollbarRelayout, HooksOnlyWhenABarChangesAndTheNoticeEachTime) {
  struct row {
    const char* what;
    const char* overflow;
    int32_t extent_w, extent_h;
    const char* calls;
  } rows[] = {
      {"taller content: the vertical bar appears", "auto", 80, 200, "v notice"},
      {"the vertical bar makes the content overflow sideways", "auto", 95, 200, "v h notice"},
      {"content fits: no bar, still the notice", "auto", 80, 40, "notice"},
      {"scroll: both bars appear", "scroll", 80, 40, "h v notice"},
      {"hidden: no bars", "hidden", 300, 300, "notice"},
      {"an overlay indicator takes no room", "scroll-indicator", 100, 200, "notice"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    page pg(std::string("<div id=s style=\"overflow:") + r.overflow + "\"></div>");
    html::element* e = prepared(pg, r.overflow, r.extent_w, r.extent_h);
    e->relayout_with_scrollbars(pg.view());
    EXPECT_EQ(reflowing_block::calls, r.calls);
  }

  page pg(R"(<div id=s style="overflow:auto"></div>)");
  html::element* e = prepared(pg, "auto", 80, 200);
  e->relayout_with_scrollbars(pg.view());
  ASSERT_NE(e->ldata->vbar, nullptr);
  reflowing_block::calls.clear();
  e->relayout_with_scrollbars(pg.view());  // the bar stays as it is
  EXPECT_EQ(reflowing_block::calls, "notice");
  reflowing_block::calls.clear();
  e->ldata->extent_height = 40;  // the content shrinks: the bar goes
  e->relayout_with_scrollbars(pg.view());
  EXPECT_EQ(e->ldata->vbar, nullptr);
  EXPECT_EQ(reflowing_block::calls, "v notice");
  reflowing_block::calls.clear();
  e->flags |= html::flag_vscroll_managed;  // a managed direction skips the relayout and the notice
  e->ldata->extent_height = 200;
  e->relayout_with_scrollbars(pg.view());
  EXPECT_EQ(reflowing_block::calls, "");
}

}  // namespace
