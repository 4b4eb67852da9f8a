// The offscreen view: a paint lays the page out at the client size and resolution and paints the
// root once through a surface the graphics application makes over a bitmap; running animations
// are stepped and queued relayouts run first; refusals without a root, an application or a usable
// size; the window stand-in; the manual clock; the single pending animation-timer request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/resolution.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/view/offscreen_view.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using strings = std::vector<std::string>;

// Makes recording surfaces of the bitmap's size and keeps the last one.
class surface_app : public gool::application {
 public:
  tool::handle<gool_test::recording_graphics> last;
  strings made;
  tool::handle<gool::graphics> create_bitmap_bits_graphics(gool::bitmap* b, gool::argb clear, bool) override {
    made.push_back(std::to_string(b->size().x) + "x" + std::to_string(b->size().y) + " " + gool_test::hex(clear));
    last = new gool_test::recording_graphics(b->size().x, b->size().y);
    return last.ptr();
  }
};

// A document class whose paint records where it was painted and what it found: its laid-out
// width, the surface telling it as the root, the view's current surface and the thread's
// resolution provider.
class recording_document : public html::document_class {
 public:
  static const recording_document& instance() {
    static const recording_document cls;
    return cls;
  }
  static inline strings log;
  bool paint(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at, bool) const override {
    log.push_back("paint@" + std::to_string(at.x) + "," + std::to_string(at.y) +
                  " width " + std::to_string(self->ldata->width) + (g->painted_root == self ? " root" : "") +
                  (v->current_graphics == g ? " current" : "") +
                  (gool::current_resolution_provider() == v ? " provider" : ""));
    return false;
  }
};

// A block that records when it is laid out again in place and where it is painted.
class logging_block : public html::block_vertical_class {
 public:
  static const logging_block& instance() {
    static const logging_block cls;
    return cls;
  }
  bool relayout_in_place(html::element* self, html::view* v) const override {
    recording_document::log.push_back("relayout " + layout_test::name_of(self));
    return block_vertical_class::relayout_in_place(self, v);
  }
  bool paint(html::element* self, html::view*, gool::graphics*, gool::geom::point_t<int> at, bool) const override {
    recording_document::log.push_back(layout_test::name_of(self) + "@" + std::to_string(at.x) + "," +
                                      std::to_string(at.y));
    return false;
  }
};

struct offscreen_page {
  tool::handle<surface_app> app{new surface_app()};
  tool::handle<html::offscreen_view> view;
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};

  // Over the given view (a new plain offscreen view when none), which takes the client size, the
  // resolution and the recording application.
  offscreen_page(gool::geom::point_t<int> client, int ppi, const std::string& markup,
                 html::offscreen_view* given = nullptr) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view = given ? given : new html::offscreen_view(nullptr, client, {ppi, ppi});
    view->graphics_app = app;
    view->set_client_size(client);
    view->set_pixels_per_inch({ppi, ppi});
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    recording_document::log.clear();
  }
  html::element* find(const char* id) {
    tool::wstring w = tool::from_utf8(tool::chars(id));
    return doc->element_by_id(w.view());
  }
};

const char* const boxes = "<html><body><div id=a style='width: 1in; height: 20px'></div><div id=b></div></body></html>";

TEST(OffscreenView, PaintLaysOutAtTheClientSizeThenPaintsTheRootOnce) {
  offscreen_page page({200, 100}, 96, boxes);
  page.doc->retype(recording_document::instance());
  ASSERT_TRUE(page.view->paint());
  EXPECT_EQ(recording_document::log, strings{"paint@0,0 width 200 root current provider"});
  EXPECT_EQ(page.app->made, strings{"200x100 ffffffff"});
  ASSERT_TRUE(page.view->picture());
  EXPECT_EQ(page.view->picture()->size(), (gool::geom::point_t<int>{200, 100}));
  // Nothing of the paint is left on the view or the thread.
  EXPECT_EQ(page.view->current_graphics, nullptr);
  EXPECT_NE(gool::current_resolution_provider(), page.view.ptr());

  // A new client size: a new bitmap, and the page laid out at that width.
  recording_document::log.clear();
  page.view->set_client_size({120, 50});
  ASSERT_TRUE(page.view->paint());
  EXPECT_EQ(recording_document::log, strings{"paint@0,0 width 120 root current provider"});
  EXPECT_EQ(page.view->picture()->size(), (gool::geom::point_t<int>{120, 50}));
}

// Reports running animations as told; its animation handler records the tick.
class animated_view : public html::offscreen_view {
 public:
  animated_view() : offscreen_view(nullptr, {0, 0}, {96, 96}) {}
  bool running = false;
  bool has_animations() override { return running; }
  void on_animation_timer() override { recording_document::log.push_back("tick"); }
};

TEST(OffscreenView, RunningAnimationsAreSteppedBeforeThePaint) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    auto* v = new animated_view();
    v->running = running;
    offscreen_page page({200, 100}, 96, boxes, v);
    page.doc->retype(recording_document::instance());
    // A first paint: its repaints tell the animations the window is shown.
    v->running = false;
    ASSERT_TRUE(page.view->paint());
    v->running = running;
    recording_document::log.clear();
    ASSERT_TRUE(page.view->paint());
    strings want;
    if (running) want.push_back("tick");
    want.push_back("paint@0,0 width 200 root current provider");
    EXPECT_EQ(recording_document::log, want);
    // Nothing to paint on: the animations are stepped all the same.
    page.view->set_client_size({0, 100});
    recording_document::log.clear();
    EXPECT_FALSE(page.view->paint());
    EXPECT_EQ(recording_document::log, running ? strings{"tick"} : strings{});
  }
}

TEST(OffscreenView, LengthsResolveAtTheViewsResolution) {
  offscreen_page page({200, 100}, 144, boxes);
  ASSERT_TRUE(page.view->paint());
  EXPECT_EQ(page.doc->ldata->width, 200);
  EXPECT_EQ(page.find("a")->ldata->width, 144);
  EXPECT_EQ(page.view->viewport_size(), (gool::geom::point_t<int>{200, 100}));
}

TEST(OffscreenView, QueuedRelayoutsRunBeforeThePaint) {
  const struct {
    uint32_t kind;
    bool relaid;
  } kinds[] = {{html::update_repaint, false}, {html::update_remeasure, true}, {html::update_relayout, true}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    offscreen_page page({200, 100}, 96, boxes);
    page.doc->retype(recording_document::instance());
    ASSERT_TRUE(page.view->paint());
    html::element* a = page.find("a");
    a->retype(logging_block::instance());
    recording_document::log.clear();
    page.view->updates.clear();
    page.view->request_update(a, k.kind);
    ASSERT_TRUE(page.view->paint());
    EXPECT_EQ(recording_document::log, strings{"paint@0,0 width 200 root current provider"});
    EXPECT_EQ(page.view->queued_kind(a), 0u);
    // A relayout lays the page out again from the bounding box up; a repaint restyles the element.
    EXPECT_TRUE(page.view->updates.relayout_list.is_empty());
    EXPECT_EQ(page.view->pending_restyle_root.ptr() == a, !k.relaid);
  }
}

TEST(OffscreenView, NothingToPaintOnAnswersFalse) {
  {
    offscreen_page page({200, 100}, 96, boxes);
    page.view->root_element = nullptr;
    EXPECT_FALSE(page.view->paint());
  }
  {
    // An element this view does not show.
    offscreen_page page({200, 100}, 96, boxes);
    offscreen_page other({200, 100}, 96, boxes);
    EXPECT_FALSE(page.view->paint(other.find("a")));
  }
  const gool::geom::point_t<int> sizes[] = {{0, 100}, {200, -1}, {1 << 30, 1 << 30}};
  for (auto size : sizes) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    offscreen_page page(size, 96, boxes);
    page.doc->retype(recording_document::instance());
    EXPECT_FALSE(page.view->paint());
    EXPECT_TRUE(page.app->made.empty());
    EXPECT_TRUE(recording_document::log.empty());
  }
  {
    offscreen_page page({200, 100}, 96, boxes);
    page.view->graphics_app = nullptr;
    EXPECT_FALSE(page.view->paint());
  }
}

TEST(OffscreenView, PaintsAGivenElementAtItsViewPosition) {
  offscreen_page page({200, 100}, 96, boxes);
  ASSERT_TRUE(page.view->paint());
  html::element* b = page.find("b");
  b->retype(logging_block::instance());
  recording_document::log.clear();
  ASSERT_TRUE(page.view->paint(b));
  gool::geom::point_t<int> at = b->view_position(page.view);
  EXPECT_EQ(recording_document::log, strings{"b@" + std::to_string(at.x) + "," + std::to_string(at.y)});
  EXPECT_GE(at.y, 20);  // below the first box
}

TEST(OffscreenView, TheWindowStandIn) {
  tool::handle<html::offscreen_view> v(new html::offscreen_view(nullptr, {10, 10}, {96, 96}));
  EXPECT_NE(v->window_handle(), nullptr);
  EXPECT_TRUE(v->is_window_visible());
  EXPECT_FALSE(v->is_window_minimized());
  v->minimized = true;
  EXPECT_TRUE(v->is_window_minimized());
  v->has_window = false;
  EXPECT_EQ(v->window_handle(), nullptr);
  EXPECT_FALSE(v->is_window_visible());
  EXPECT_FALSE(v->is_window_minimized());
}

TEST(OffscreenView, TheManualClock) {
  tool::handle<html::offscreen_view> v(new html::offscreen_view(nullptr, {10, 10}, {96, 96}));
  v->set_clock(1000);
  EXPECT_EQ(v->ms_clock(), 1000u);
  v->advance(16);
  EXPECT_EQ(v->ms_clock(), 1016u);
  EXPECT_EQ(v->ms_clock(), 1016u);  // it does not move by itself
  // 32-bit milliseconds wrap.
  v->set_clock(0xFFFFFFF0u);
  v->advance(0x20);
  EXPECT_EQ(v->ms_clock(), 0x10u);
}

// Counts its animation-timer calls; asks for the timer again from the handler when told.
class timer_view : public html::offscreen_view {
 public:
  timer_view() : offscreen_view(nullptr, {10, 10}, {96, 96}) {}
  int ticks = 0;
  bool ask_again = false;
  void on_animation_timer() override {
    ++ticks;
    if (ask_again) request_animation_timer(16);
  }
};

TEST(OffscreenView, OneAnimationTimerRequestIsKeptPending) {
  tool::handle<timer_view> v(new timer_view());
  EXPECT_FALSE(v->fire_timer());
  v->request_animation_timer(10);
  v->request_animation_timer(500);  // pending already: not recorded
  EXPECT_EQ(v->timer_requests, 1);
  EXPECT_TRUE(v->fire_timer());
  EXPECT_EQ(v->ticks, 1);
  EXPECT_FALSE(v->timer_pending);
  EXPECT_FALSE(v->fire_timer());
  EXPECT_EQ(v->ticks, 1);

  // The request is cleared before the handler runs, so the handler can ask for the next tick.
  v->ask_again = true;
  v->request_animation_timer(16);
  EXPECT_TRUE(v->fire_timer());
  EXPECT_TRUE(v->timer_pending);
  EXPECT_EQ(v->timer_requests, 3);

  v->cancel_animation_timer();
  EXPECT_FALSE(v->fire_timer());
  EXPECT_EQ(v->ticks, 2);
}

}  // namespace
