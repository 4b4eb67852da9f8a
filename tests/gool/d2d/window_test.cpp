// The default backend's engine window, headless: the paint attempts with injected failures (device
// loss repaints the whole client area, another failure on the hardware moves to software, three
// failures end the paint), hidden and minimised windows, the backdrop colours at an empty corner,
// layered painting with its first-paint test, immediate paints, painting into other surfaces, the
// surface dropped by transparency and layering, sizing, and the host-surface window.
#include "gool/d2d/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/window_graphics.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/paint.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "pal/window/window_target.h"

namespace {

namespace pg = pal::gfx2d;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr rect whole{0, 0, -1, -1};
constexpr uint32_t red = 0xFFFF0000u;
const char* red_page = "<html style='background:#f00'><body></body></html>";
const char* bare_page =
    "<html style='background:transparent'><body style='margin:0;background:transparent'>"
    "<div style='margin:20px 0 0 20px;width:10px;height:10px;background:#00f'></div></body></html>";

// A window that counts the view's drawings and can fail every end of drawing or blank every
// layered read while it draws.
class test_window : public d2d::window {
 public:
  using d2d::window::window;
  int draws = 0;
  std::vector<int32_t> codes_drawn;  // the surface's target code at each drawing
  int32_t fail_each = pg::draw_ok;
  bool blank_each = false;
  void paint(html::element* e, bool airborne) override {
    ++draws;
    if (auto* g = dynamic_cast<d2d::graphics*>(drawing_surface())) codes_drawn.push_back(g->backend_kind());
    if (fail_each != pg::draw_ok) pal::fail_next_end_draw(hwnd(), fail_each);
    if (blank_each) pal::blank_next_layered_read(hwnd());
    d2d::window::paint(e, airborne);
  }
};

std::string name_of(d2d::window* w) {
  tool::chars n = w->backend_name();
  return std::string(n.start ? n.start : "", n.length);
}

intptr_t test_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  mswin::window* w = mswin::window::from_handle(h);
  if (w && code == pal::WM_PAINT) {
    w->on_paint();
    return 0;
  }
  return pal::default_window_procedure(h, code, wp, lp);
}

class d2d_window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::application::instance());
    pal::window_class cls;
    cls.name = u"d2d-window-test";
    cls.procedure = test_procedure;
    pal::register_class(cls);
    saved_code = mswin::backend_code();
    mswin::set_backend_code(3);
    pump();
  }
  void TearDown() override {
    for (pal::window_handle h : made)
      if (pal::is_window(h)) {
        if (mswin::window* w = mswin::window::from_handle(h)) w->detach(), w->on_detach();
        pal::destroy_window(h);
      }
    views.clear();
    mswin::set_backend_code(saved_code);
    pump();
  }
  // A shown window of the type showing the markup; a child of `parent` when one is given.
  test_window* make(const char* markup, int32_t type = html::WINDOW_TYPE_FRAME, rect r = {0, 0, 99, 59},
                    pal::window_handle parent = 0) {
    html::window_params p(type);
    tool::handle<test_window> w(new test_window(p));
    pal::create_window_params c;
    c.class_name = u"d2d-window-test";
    c.style = parent ? pal::WS_CHILD : pal::WS_POPUP;
    c.parent = parent;
    c.x = r.left, c.y = r.top, c.width = r.width(), c.height = r.height();
    pal::window_handle h = pal::create_window(c);
    EXPECT_NE(h, 0u);
    made.push_back(h);
    w->on_attach(h);
    std::string m(markup);
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
    p.url = tool::string("about:test");
    EXPECT_TRUE(w->setup(p));
    pal::show_window(h, pal::SW_SHOW);
    w->on_size({r.width(), r.height()});
    pump();
    w->draws = 0;
    w->codes_drawn.clear();
    views.push_back(w);
    return w;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  static uint32_t frame_at(pal::window_handle h, int x, int y) {
    pal::pixel_image f;
    pal::window_frame(h, f);
    return f.at(x, y);
  }
  // Clears the presented frame, so a test sees what the next paint presents.
  static void blank_frame(pal::window_handle h) {
    pal::window_rect r;
    pal::client_rect(h, r);
    pal::pixel_image none;
    none.width = r.width(), none.height = r.height();
    none.pixels.assign(size_t(none.width) * size_t(none.height), 0);
    pal::window_rect at;
    pal::window_bounds(h, at);
    pal::update_layered_window(h, none, at.left, at.top);
  }
  int32_t saved_code = 3;
  std::vector<pal::window_handle> made;
  std::vector<tool::handle<test_window>> views;
};

TEST_F(d2d_window, an_empty_area_paints_the_whole_client_area) {
  test_window* w = make(red_page);
  blank_frame(w->hwnd());
  EXPECT_TRUE(w->paint_rect({10, 10, 19, 19}));
  EXPECT_EQ(frame_at(w->hwnd(), 15, 15), red);
  EXPECT_EQ(frame_at(w->hwnd(), 50, 50), 0u);
  EXPECT_TRUE(w->paint_rect(whole));
  EXPECT_EQ(frame_at(w->hwnd(), 50, 50), red);
  EXPECT_EQ(frame_at(w->hwnd(), 99, 59), red);
  EXPECT_EQ(w->target_code(), 3);
  EXPECT_EQ(name_of(w), "direct2d");
}

TEST_F(d2d_window, paint_messages_show_the_document_each_time) {
  // The surface shows what it drew during the paint; the end of the paint adds nothing to it.
  test_window* w = make(red_page);
  for (int i = 0; i < 3; ++i) {
    blank_frame(w->hwnd());
    pal::invalidate_rect(w->hwnd(), nullptr);
    pal::update_window(w->hwnd());
    EXPECT_EQ(frame_at(w->hwnd(), 50, 30), red);
    pal::window_rect part{10, 10, 20, 20};
    pal::invalidate_rect(w->hwnd(), &part);
    pal::update_window(w->hwnd());
    EXPECT_EQ(frame_at(w->hwnd(), 50, 30), red);
    EXPECT_EQ(frame_at(w->hwnd(), 15, 15), red);
  }
  EXPECT_EQ(w->draws, 6);
}

TEST_F(d2d_window, hidden_or_minimised_windows_do_not_paint) {
  test_window* w = make(red_page);
  for (int command : {pal::SW_HIDE, pal::SW_MINIMIZE}) {
    pal::show_window(w->hwnd(), pal::SW_SHOW);
    pal::show_window(w->hwnd(), command);
    EXPECT_FALSE(w->paint_rect(whole));
  }
  EXPECT_EQ(w->draws, 0);
}

TEST_F(d2d_window, a_lost_device_repaints_the_whole_client_area_on_a_new_surface) {
  test_window* w = make(red_page);
  ASSERT_TRUE(w->paint_rect(whole));
  tool::handle<d2d::graphics> before = w->surface;
  blank_frame(w->hwnd());
  w->draws = 0;
  pal::fail_next_end_draw(w->hwnd(), pg::draw_recreate_target);
  EXPECT_TRUE(w->paint_rect({10, 10, 19, 19}));
  EXPECT_EQ(w->draws, 2);
  ASSERT_TRUE(w->surface);
  EXPECT_NE(w->surface.ptr(), before.ptr());
  EXPECT_EQ(frame_at(w->hwnd(), 80, 50), red);  // outside the area asked for
  EXPECT_EQ(w->target_code(), 3);
}

TEST_F(d2d_window, another_failure_on_the_hardware_moves_to_software_for_good) {
  test_window* w = make(red_page);
  blank_frame(w->hwnd());
  pal::fail_next_end_draw(w->hwnd(), pg::draw_failed);
  EXPECT_TRUE(w->paint_rect({10, 10, 19, 19}));
  EXPECT_EQ(w->codes_drawn, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(w->target_code(), 2);
  EXPECT_EQ(name_of(w), "direct2d-warp");
  EXPECT_EQ(frame_at(w->hwnd(), 80, 50), red);
  auto* g = dynamic_cast<d2d::window_graphics*>(w->surface.ptr());
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->window_target()->is_software());

  // In software, a failure drops the surface and ends the paint.
  w->draws = 0;
  blank_frame(w->hwnd());
  pal::fail_next_end_draw(w->hwnd(), pg::draw_failed);
  EXPECT_TRUE(w->paint_rect(whole));
  EXPECT_EQ(w->draws, 1);
  EXPECT_FALSE(w->surface);
  EXPECT_EQ(frame_at(w->hwnd(), 50, 50), 0u);
  EXPECT_EQ(w->target_code(), 2);
}

TEST_F(d2d_window, three_failed_attempts_end_the_paint) {
  test_window* w = make(red_page);
  w->fail_each = pg::draw_recreate_target;
  EXPECT_TRUE(w->paint_rect(whole));
  EXPECT_EQ(w->draws, 3);
  w->fail_each = pg::draw_ok;
  pal::take_end_draw_fault(w->hwnd());
}

TEST_F(d2d_window, backdrop_colours_at_an_empty_corner) {
  struct row {
    int32_t mode;
    uint32_t see_through;  // premultiplied, as a transparent surface or a child keeps it
    uint32_t opaque;       // an opaque surface ignores the alpha
  };
  const row rows[] = {
      {1, 0xE6000000u, 0xFF000000u}, {2, 0xD92B2B2Bu, 0xFF333333u}, {3, 0xD9D7D7D7u, 0xFFFDFDFDu},
      {4, 0xCCCCCCCCu, 0xFFFFFFFFu}, {5, 0x00000000u, 0xFFFFFFFFu}, {0, 0x00000000u, 0xFFFFFFFFu},
  };
  test_window* top = make(bare_page);
  test_window* child = make(bare_page, html::WINDOW_TYPE_CHILD, {10, 10, 59, 39}, top->hwnd());
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.mode);
    for (test_window* w : {top, child}) {
      w->blur_behind = r.mode;
      w->html::view::set_layered(false);
      w->reset_surface();
      ASSERT_TRUE(w->paint_rect(whole));
      const uint32_t corner = frame_at(w->hwnd(), 2, 2);
      EXPECT_TRUE(near(corner, w == child ? r.see_through : r.opaque)) << std::hex << corner;
      EXPECT_EQ(frame_at(w->hwnd(), 25, 25), 0xFF0000FFu);  // the document draws over it
    }
    // A transparent top-level keeps the alpha too.
    top->transparent = 1;
    top->reset_surface();
    ASSERT_TRUE(top->paint_rect(whole));
    EXPECT_TRUE(near(frame_at(top->hwnd(), 2, 2), r.see_through));
    top->transparent = 255;
  }
}

TEST_F(d2d_window, a_child_over_a_see_through_root_shows_its_parent) {
  test_window* top = make(red_page);
  test_window* child = make(bare_page, html::WINDOW_TYPE_CHILD, {10, 10, 59, 39}, top->hwnd());
  ASSERT_TRUE(top->paint_rect(whole));
  ASSERT_TRUE(child->paint_rect(whole));
  pal::pixel_image picture;
  ASSERT_TRUE(pal::compose_window(top->hwnd(), picture));
  EXPECT_EQ(picture.at(12, 12), red);          // the parent, composed under the child
  EXPECT_EQ(picture.at(35, 35), 0xFF0000FFu);  // the child's own drawing
}

TEST_F(d2d_window, transparency_and_layering_drop_the_surface) {
  test_window* w = make(red_page);
  ASSERT_TRUE(w->paint_rect(whole));
  ASSERT_TRUE(w->surface);
  EXPECT_FALSE(w->surface->is_transparent());
  w->set_transparent(true);
  EXPECT_FALSE(w->surface);
  ASSERT_TRUE(w->window_surface());
  EXPECT_TRUE(w->surface->is_transparent());

  w->set_layered(true);
  EXPECT_FALSE(w->surface);
  EXPECT_TRUE(pal::window_long(w->hwnd(), pal::GWL_EXSTYLE) & pal::WS_EX_LAYERED);
  EXPECT_TRUE(dynamic_cast<d2d::layered_window_graphics_hdc*>(w->window_surface()));
  w->set_layered(false);
  EXPECT_FALSE(pal::window_long(w->hwnd(), pal::GWL_EXSTYLE) & pal::WS_EX_LAYERED);
  EXPECT_FALSE(dynamic_cast<d2d::layered_window_graphics_hdc*>(w->window_surface()));
}

TEST_F(d2d_window, a_size_change_resizes_the_surface_and_the_view) {
  test_window* w = make(red_page);
  pal::set_window_pos(w->hwnd(), 0, 0, 0, 150, 80, pal::SWP_NOZORDER | pal::SWP_NOACTIVATE);
  w->on_size({150, 80});
  auto* g = dynamic_cast<d2d::window_graphics*>(w->surface.ptr());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->window_target()->target_width(), 150);
  EXPECT_EQ(g->clip_box(), rect(0, 0, 149, 79));
  EXPECT_EQ(w->client_size, point(150, 80));
  pump();
  EXPECT_EQ(frame_at(w->hwnd(), 140, 70), red);
}

TEST_F(d2d_window, layered_first_paint_of_zeros_drops_to_software_and_paints_again) {
  test_window* w = make(red_page);
  w->set_layered(true);
  pal::blank_next_layered_read(w->hwnd());
  EXPECT_TRUE(w->paint_layered());
  EXPECT_EQ(w->codes_drawn, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(w->target_code(), 2);
  EXPECT_EQ(name_of(w), "direct2d-warp");
  EXPECT_EQ(w->first_layered_paint, 1);
  EXPECT_EQ(frame_at(w->hwnd(), 50, 30), red);

  // A later paint has no test: zeros are shown as they are.
  w->draws = 0;
  pal::blank_next_layered_read(w->hwnd());
  EXPECT_TRUE(w->paint_layered());
  EXPECT_EQ(w->draws, 1);
  EXPECT_EQ(frame_at(w->hwnd(), 50, 30), 0u);
}

TEST_F(d2d_window, layered_failures_step_the_code_down_without_looping) {
  test_window* w = make(red_page);
  w->set_layered(true);
  w->blank_each = true;
  EXPECT_TRUE(w->paint_layered());
  w->blank_each = false;
  pal::take_blank_layered_read(w->hwnd());
  // 3 fails to 2; a surface made below 3 renders in software at code 2, whose failure gives 1.
  EXPECT_EQ(w->codes_drawn, (std::vector<int32_t>{3, 2, 2}));
  EXPECT_EQ(w->target_code(), 1);
  EXPECT_EQ(name_of(w), "{unknown}");

  // A lost device keeps the code.
  test_window* v = make(red_page);
  v->set_layered(true);
  pal::fail_next_end_draw(v->hwnd(), pg::draw_recreate_target);
  EXPECT_TRUE(v->paint_layered());
  EXPECT_EQ(v->codes_drawn, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(v->target_code(), 3);

  // Hidden: the surface goes and nothing is painted.
  pal::show_window(v->hwnd(), pal::SW_HIDE);
  EXPECT_FALSE(v->paint_layered());
  EXPECT_FALSE(v->surface);
}

TEST_F(d2d_window, paint_now_shows_at_once) {
  test_window* w = make(red_page);
  blank_frame(w->hwnd());
  EXPECT_TRUE(w->paint_now(nullptr, false));
  EXPECT_EQ(frame_at(w->hwnd(), 50, 30), red);
  EXPECT_TRUE(w->dirty_area.empty());
  EXPECT_EQ(w->first_layered_paint, 1);

  test_window* other = make(red_page);
  EXPECT_FALSE(w->paint_now(other->root_element, false));

  pal::fail_next_end_draw(w->hwnd(), pg::draw_failed);
  w->draws = 0;
  EXPECT_TRUE(w->paint_now(nullptr, false));
  EXPECT_EQ(w->draws, 2);
  EXPECT_EQ(w->target_code(), 2);
}

TEST_F(d2d_window, print_client_and_render_element_paint_into_other_surfaces) {
  test_window* w = make(
      "<html style='background:#f00'><body style='margin:0'>"
      "<div id='d' style='margin:20px 0 0 30px;width:8px;height:6px;background:#0f0'></div></body></html>");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 60);
  cairo_t* dc = cairo_create(s);
  EXPECT_TRUE(w->print_client(uintptr_t(dc), {0, 0, 99, 59}));
  cairo_surface_flush(s);
  auto px = [](cairo_surface_t* surf, int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surf) +
                                             y * cairo_image_surface_get_stride(surf))[x];
  };
  EXPECT_EQ(px(s, 5, 5), red);
  EXPECT_EQ(px(s, 32, 22), 0xFF00FF00u);
  EXPECT_FALSE(w->print_client(0, {0, 0, 9, 9}));
  cairo_destroy(dc);
  cairo_surface_destroy(s);

  html::element* div = w->root_element->find_by_id(tool::wchars(u"d"), false, false);
  ASSERT_TRUE(div);
  cairo_surface_t* host = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 6);
  tool::handle<d2d::dx_window_graphics> g = d2d::dx_window_graphics::create(host);
  EXPECT_TRUE(w->render_element(div, g));
  cairo_surface_flush(host);
  EXPECT_EQ(px(host, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(px(host, 7, 5), 0xFF00FF00u);
  test_window* other = make(red_page);
  EXPECT_FALSE(other->render_element(div, g));
  g = nullptr;
  cairo_surface_destroy(host);
}

TEST_F(d2d_window, host_surface_window) {
  tool::handle<html::view> made_view;
  html::window_params p(html::WINDOW_TYPE_CHILD);
  auto* app = mswin::application::instance();
  EXPECT_FALSE(app->create_dx_window(made_view, p, nullptr));
  ASSERT_TRUE(app->create_window(made_view, p));
  EXPECT_TRUE(dynamic_cast<d2d::window*>(made_view.ptr()));
  cairo_surface_t* host = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
  ASSERT_TRUE(app->create_dx_window(made_view, p, host));
  auto* dx = dynamic_cast<d2d::dx_window*>(made_view.ptr());
  ASSERT_TRUE(dx);
  EXPECT_EQ(dx->host(), host);
  ASSERT_TRUE(dx->window_surface());
  EXPECT_EQ(dx->surface->backend_kind(), 0);
  dx->on_size({40, 30});
  EXPECT_FALSE(dx->surface);
  made_view = nullptr;
  cairo_surface_destroy(host);
}

}  // namespace
