// Popup windows of engine frames, headless, under both backends: the class a style gets, the window
// made for an element (owned, never active, at the element's shadow box, painting it), the hook
// re-targeting mouse input to the owner and closing popups on presses elsewhere, closing on an
// application switch and a foreground change, the menu loop that keeps popups open, repaints routed
// to the popup window, popups following a moved owner, and the hook's end with the last view.
#include "mswin/popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cairo.h>

#include "gool/theme.h"
#include "html/css/style.h"
#include "tests/mswin/backend_application.h"
#include "tests/gool/picture_compare.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/focus.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/paint.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

std::string page_with(const std::string& menu_style) {
  return "<html style='background:#fff'><body style='margin:0'>"
         "<div id=anchor style='margin:20px 0 0 10px; width:60px; "
         "height:20px'></div>"
         "<div id=menu style='width:50px; height:40px; " +
         menu_style +
         "'><div id=item style='height:10px'></div></div>"
         "<div id=tool style='width:30px; height:30px; background:#0f0'></div>"
         "</body></html>";
}

const char* opaque_menu = "background:#c03050";

class popups : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    app = backend.start(GetParam());
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    for (auto& v : made)
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    made.clear();
    pump();
    pal::set_active_window(0);
    backend.stop();
    app = nullptr;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  mswin::window* frame(const std::string& page, rect at = {100, 100, 299, 249}) {
    html::window_params p(html::window_frame);
    p.x = at.left, p.y = at.top, p.width = at.width(), p.height = at.height();
    p.client = 1;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:popup");
    tool::handle<html::view> v;
    app->create_frame(v, p);
    made.push_back(v);
    auto* w = dynamic_cast<mswin::window*>(v.ptr());
    if (w && w->hwnd()) pal::show_window(w->hwnd(), pal::SW_SHOW);
    pump();
    return w;
  }
  static html::element* el(mswin::window* w, const char* id) {
    tool::wstring s;
    for (const char* c = id; *c; ++c) s += char16_t(*c);
    return w->current_document()->element_by_id(s.view());
  }
  // Shows the element of the id anchored to "anchor" (null: none) as a popup of the type.
  static mswin::popup* show(mswin::window* w, const char* id, int type = html::WINDOW_TYPE_POPUP,
                            const char* anchor = "anchor", int kind = 1) {
    html::element* e = el(w, id);
    if (!w->show_popup(e, anchor ? el(w, anchor) : nullptr, type, 2, {0, 0}, kind)) return nullptr;
    pump();
    return dynamic_cast<mswin::popup*>(w->popup_window_of(e));
  }
  static bool is_popup(html::element* e) { return (e->state & html::state_popup) != 0; }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  std::vector<tool::handle<html::view>> made;
};

TEST_P(popups, TheClassFollowsWhatTheStyleCanShowThrough) {
  struct row {
    const char* style;
    bool alpha;
  };
  const row rows[] = {
      {opaque_menu, false},
      {"background:#c03050; border:2px solid black", false},
      {"background:#c03050 url(none.png) no-repeat", false},  // images do not matter over a colour
      {"", true},
      {"background:rgba(192,48,80,0.5)", true},
      {"background:#c03050; border-radius:4px", true},
      {"background:#c03050; border:2px dashed black", true},
      {"background:#c03050; border:2px solid transparent", true},
      {"background:#c03050; box-shadow:2px 2px 4px black", true},
      {"background:#c03050; opacity:0.5", true},
      {"background:#c03050; outline:1px solid black", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    mswin::window* w = frame(page_with(r.style));
    ASSERT_TRUE(w);
    html::element* menu = el(w, "menu");
    EXPECT_EQ(mswin::popup_needs_alpha(menu->style(w, nullptr, 1), menu), r.alpha);
    mswin::popup* p = show(w, "menu");
    ASSERT_TRUE(p);
    const bool own_dc = (pal::class_style(p->hwnd) & pal::CS_OWNDC) != 0;
    const bool layered = (uint32_t(pal::window_long(p->hwnd, pal::GWL_EXSTYLE)) & pal::WS_EX_LAYERED) != 0;
    EXPECT_EQ(own_dc, r.alpha);
    EXPECT_EQ(layered, r.alpha);
    w->close_all_popups();
    pump();
  }
}

TEST_P(popups, APopupWindowShowsItsElementOwnedAndInactive) {
  mswin::window* w = frame(page_with(opaque_menu));
  ASSERT_TRUE(w);
  pal::set_active_window(w->hwnd());
  html::element* menu = el(w, "menu");
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  const pal::window_handle h = p->hwnd;
  EXPECT_TRUE(is_popup(menu));
  EXPECT_EQ(pal::owner_window(h), w->hwnd());
  EXPECT_EQ(pal::active_window(),
            w->hwnd());  // the popup never takes the activation
  const uint32_t ex = uint32_t(pal::window_long(h, pal::GWL_EXSTYLE));
  EXPECT_TRUE(ex & pal::WS_EX_NOACTIVATE);
  EXPECT_TRUE(ex & pal::WS_EX_TOPMOST);  // type 2
  EXPECT_EQ(pal::window_long(h, pal::GWLP_USERDATA), intptr_t(reinterpret_cast<uintptr_t>(p)));
  EXPECT_EQ(mswin::element_of_window(h), menu);
  EXPECT_TRUE(mswin::popup_hook_installed());

  // Below the anchor, at the element's shadow box on the screen.
  const rect box = html::shadow_box(w, menu, 5);
  pal::window_rect b;
  ASSERT_TRUE(pal::window_bounds(h, b));
  EXPECT_EQ(b.left, box.left);
  EXPECT_EQ(b.top, box.top);
  EXPECT_EQ(b.width(), 50);
  EXPECT_EQ(b.height(), 40);
  const rect anchor = el(w, "anchor")->border_box(w, 5);
  EXPECT_EQ(b.left, anchor.left);

  // It paints the element, and the owner no longer paints it on its page.
  pal::pixel_image f;
  ASSERT_TRUE(pal::window_frame(h, f));
  EXPECT_EQ(f.at(0, 0), 0xFFC03050u);
  EXPECT_EQ(f.at(49, 39), 0xFFC03050u);
  w->refresh();
  pump();
  ASSERT_TRUE(pal::window_frame(w->hwnd(), f));
  const point inside{box.left - w->screen_origin().x + 25, box.top - w->screen_origin().y + 20};
  EXPECT_EQ(f.at(inside.x, inside.y), 0xFFFFFFFFu);

  // Closing destroys the window and gives the element back.
  w->close_popup(menu, false);
  EXPECT_FALSE(pal::is_window(h));
  EXPECT_FALSE(is_popup(menu));
  EXPECT_EQ(w->popup_window_of(menu), nullptr);
}

TEST_P(popups, MouseInputOverAPopupGoesToTheOwnerAtTheSamePlace) {
  mswin::window* w = frame(page_with(opaque_menu));
  ASSERT_TRUE(w);
  pal::set_active_window(w->hwnd());
  tool::handle<mswin::popup> p(show(w, "menu"));
  ASSERT_TRUE(p);
  pal::window_rect b;
  pal::window_bounds(p->hwnd, b);
  int cx = 0, cy = 0;
  pal::client_to_screen(w->hwnd(), cx, cy);
  struct row {
    uint32_t code;
    bool retargeted;
  };
  const row rows[] = {{pal::WM_MOUSEMOVE, true},  {pal::WM_LBUTTONUP, true},      {pal::WM_RBUTTONDBLCLK, true},
                      {pal::WM_XBUTTONUP, true},  {pal::WM_XBUTTONDBLCLK, false}, {pal::WM_MOUSEHWHEEL, false},
                      {pal::WM_LBUTTONDOWN, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    pal::message in;
    in.window = p->hwnd, in.code = r.code, in.lparam = pal::point_lparam(5, 7);
    ASSERT_TRUE(pal::post_input(in));
    pal::message out;
    ASSERT_TRUE(pal::peek_message(out, 0, r.code, r.code, pal::PM_REMOVE));
    if (r.retargeted) {
      EXPECT_EQ(out.window, w->hwnd());
      EXPECT_EQ(pal::lparam_x(out.lparam), b.left + 5 - cx);
      EXPECT_EQ(pal::lparam_y(out.lparam), b.top + 7 - cy);
    } else {
      EXPECT_EQ(out.window, p->hwnd);
      EXPECT_EQ(out.lparam, pal::point_lparam(5, 7));
    }
    pal::dispatch_message(out);
  }
  // The wheel's point is on the screen already: only the window changes.
  pal::message wheel;
  wheel.window = p->hwnd, wheel.code = pal::WM_MOUSEWHEEL, wheel.lparam = pal::point_lparam(b.left + 3, b.top + 3);
  EXPECT_TRUE(mswin::filter_popup_message(w, wheel));
  EXPECT_EQ(wheel.window, w->hwnd());
  EXPECT_EQ(wheel.lparam, pal::point_lparam(b.left + 3, b.top + 3));
  // A press inside keeps the popup open and never activates it.
  EXPECT_TRUE(pal::is_window(p->hwnd));
  EXPECT_EQ(pal::active_window(), w->hwnd());
  // A message of the owner itself is not re-targeted.
  pal::message own;
  own.window = w->hwnd(), own.code = pal::WM_MOUSEMOVE, own.lparam = pal::point_lparam(1, 1);
  EXPECT_FALSE(mswin::retarget_to_view(w, own));
}

TEST_P(popups, APressOnAnotherWindowClosesThePopupsAndStillReachesThatWindow) {
  mswin::window* w = frame(page_with(opaque_menu));
  mswin::window* other = frame(page_with(opaque_menu), {400, 100, 499, 199});
  ASSERT_TRUE(w && other);
  html::element* menu = el(w, "menu");
  html::element* tool_element = el(w, "tool");
  ASSERT_TRUE(show(w, "menu"));
  ASSERT_TRUE(show(w, "tool", html::WINDOW_TYPE_TOOL, nullptr, 1));
  ASSERT_EQ(w->child_popups.size(), 2u);
  pal::message in;
  in.window = other->hwnd(), in.code = pal::WM_LBUTTONDOWN, in.lparam = pal::point_lparam(10, 10);
  ASSERT_TRUE(pal::post_input(in));
  pal::message out;
  ASSERT_TRUE(pal::peek_message(out, 0, pal::WM_LBUTTONDOWN, pal::WM_LBUTTONDOWN, pal::PM_REMOVE));
  EXPECT_EQ(out.window, other->hwnd());
  EXPECT_EQ(out.lparam, pal::point_lparam(10, 10));
  EXPECT_FALSE(is_popup(menu));
  // A tool popup is not one of the popups the view closes.
  EXPECT_TRUE(is_popup(tool_element));
  EXPECT_EQ(w->child_popups.size(), 1u);
}

TEST_P(popups, LosingTheApplicationClosesPopupsButNotToolPopups) {
  mswin::window* w = frame(page_with(opaque_menu));
  ASSERT_TRUE(w);
  pal::set_active_window(w->hwnd());
  html::element* menu = el(w, "menu");
  html::element* tool_element = el(w, "tool");
  ASSERT_TRUE(show(w, "menu"));
  ASSERT_TRUE(show(w, "tool", html::WINDOW_TYPE_TOOL, nullptr, 1));
  pal::set_active_window(0);  // another application's window is active
  pump();
  EXPECT_FALSE(is_popup(menu));
  EXPECT_TRUE(is_popup(tool_element));
}

TEST_P(popups, TheTimerClosesPopupsWhenTheForegroundMovesElsewhere) {
  mswin::window* w = frame(page_with(opaque_menu));
  mswin::window* other = frame(page_with(opaque_menu), {400, 100, 499, 199});
  ASSERT_TRUE(w && other);
  pal::set_active_window(0);  // the popup is made while no window of ours is in front
  html::element* menu = el(w, "menu");
  tool::handle<mswin::popup> p(show(w, "menu"));
  ASSERT_TRUE(p);
  const pal::window_handle h = p->hwnd;
  // While the foreground stays as it was the timer keeps it.
  pal::send_message(h, pal::WM_TIMER, mswin::popup_timer_id, 0);
  EXPECT_TRUE(is_popup(menu));
  EXPECT_TRUE(pal::kill_timer(h, mswin::popup_timer_id));  // it runs
  pal::set_timer(h, mswin::popup_timer_id, mswin::popup_timer_period_ms, nullptr);
  // Another window of ours comes to the front without a press that the hook would see.
  pal::set_active_window(other->hwnd());
  EXPECT_TRUE(is_popup(menu));
  pal::send_message(h, pal::WM_TIMER, mswin::popup_timer_id, 0);
  EXPECT_FALSE(is_popup(menu));
  EXPECT_FALSE(pal::is_window(h));
}

TEST_P(popups, NothingClosesInsideAMenuLoop) {
  mswin::window* w = frame(page_with(opaque_menu));
  ASSERT_TRUE(w);
  html::element* menu = el(w, "menu");
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  const pal::window_handle h = p->hwnd;
  pal::send_message(h, pal::WM_ENTERMENULOOP, 0, 0);
  EXPECT_TRUE(mswin::in_menu_loop());
  w->close_popup(menu, false);
  w->close_all_popups();
  EXPECT_TRUE(is_popup(menu));
  EXPECT_TRUE(pal::is_window(h));
  pal::send_message(h, pal::WM_EXITMENULOOP, 0, 0);
  EXPECT_FALSE(mswin::in_menu_loop());
  w->close_popup(menu, false);
  EXPECT_FALSE(is_popup(menu));
  EXPECT_FALSE(pal::is_window(h));
}

TEST_P(popups, RepaintsOfThePopupsElementGoToItsWindow) {
  mswin::window* w = frame(page_with(opaque_menu));
  ASSERT_TRUE(w);
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  pump();
  pal::window_rect r;
  ASSERT_FALSE(pal::get_update_rect(p->hwnd, r));
  ASSERT_FALSE(pal::get_update_rect(w->hwnd(), r));
  html::element* item = el(w, "item");
  w->refresh_element(item, {0, 0, -1, -1});
  ASSERT_TRUE(pal::get_update_rect(p->hwnd, r));
  // The item's box in the popup window: its top-left corner at the window's.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 10);
  EXPECT_FALSE(w->is_window_minimized());
  EXPECT_FALSE(pal::get_update_rect(w->hwnd(), r));  // the owner has nothing to repaint
  pump();
  EXPECT_FALSE(pal::get_update_rect(p->hwnd, r));
}

TEST_P(popups, PopupsFollowTheirOwnerWhenItMoves) {
  mswin::window* w = frame(page_with(opaque_menu));
  ASSERT_TRUE(w);
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  pal::window_rect before, owner;
  pal::window_bounds(p->hwnd, before);
  pal::window_bounds(w->hwnd(), owner);
  pal::set_window_pos(w->hwnd(), 0, owner.left + 30, owner.top + 15, 0, 0,
                      pal::SWP_NOSIZE | pal::SWP_NOZORDER | pal::SWP_NOACTIVATE);
  pump();
  pal::window_rect after;
  pal::window_bounds(p->hwnd, after);
  EXPECT_EQ(after.left, before.left + 30);
  EXPECT_EQ(after.top, before.top + 15);
  EXPECT_EQ(after.width(), before.width());
}

TEST_P(popups, TheOwnerGoingTakesItsPopupsAndTheLastViewTheHook) {
  {
    mswin::window* w = frame(page_with(opaque_menu));
    ASSERT_TRUE(w);
    tool::handle<mswin::popup> p(show(w, "menu"));
    ASSERT_TRUE(p);
    const pal::window_handle h = p->hwnd;
    EXPECT_TRUE(mswin::popup_hook_installed());
    pal::destroy_window(w->hwnd());
    pump();
    EXPECT_FALSE(pal::is_window(h));
    EXPECT_EQ(p->hwnd, 0u);
    EXPECT_EQ(p->root(), nullptr);
    EXPECT_EQ(p->add_ref(), 2);  // only this test's reference is left
    p->release();
    made.clear();
    pump();
  }
  // The hook goes with the process's last view (views other tests of this run left keep it).
  EXPECT_EQ(mswin::popup_hook_installed(), !html::view::snapshot_all().is_empty());
}

TEST_P(popups, WithTheClassicLookTheOwnerIsRedrawnWhenAPopupGoes) {
  // Without a display the theme holder chooses the classic look.
  tool::handle<gool::theme> look = gool::theme::instance(gool::theme_get);
  ASSERT_TRUE(look && look->is_classic());
  mswin::window* w = frame(page_with(opaque_menu));
  ASSERT_TRUE(w);
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  pump();
  // Something else on the owner's screen picture, which only a repaint takes away.
  const pal::window_rect all{0, 0, 200, 150};
  cairo_surface_t* s = pal::back_buffer(w->hwnd(), all);
  ASSERT_TRUE(s);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  pal::present_back_buffer(w->hwnd(), all);
  pal::pixel_image f;
  ASSERT_TRUE(pal::window_frame(w->hwnd(), f));
  ASSERT_EQ(f.at(5, 5), 0xFF000000u);
  w->close_popup(el(w, "menu"), false);  // no message is pumped: the redraw is immediate
  ASSERT_TRUE(pal::window_frame(w->hwnd(), f));
  EXPECT_EQ(f.at(5, 5), 0xFFFFFFFFu);
}

TEST_P(popups, ARoundedPopupWithAShadowOverAColouredOwner) {
  const std::string page =
      "<html style='background:#2050c0'><style>#menu{display:none} #menu:popup{display:block}</style>"
      "<body style='margin:0'><div id=anchor style='margin:20px 0 0 20px; width:60px; height:20px'></div>"
      "<div id=menu style='width:50px; height:40px; background:#fff; border-radius:8px; "
      "box-shadow:3px 3px 4px rgba(0,0,0,0.6)'></div></body></html>";
  mswin::window* w = frame(page);
  ASSERT_TRUE(w);
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  pump();
  pal::window_rect b;
  ASSERT_TRUE(pal::window_bounds(p->hwnd, b));
  // The popup with a margin of the owner's page around it, as the screen shows it.
  const pal::window_rect area{b.left - 6, b.top - 6, b.right + 6, b.bottom + 6};
  pal::pixel_image shot;
  ASSERT_TRUE(pal::capture_screen_area(area, shot));
  // The window holds the shadow box (blur plus offset on each side): the element's corner 7 pixels
  // in; outside its rounded top-left corner the page shows, right of the box the shadow darkens it.
  const int x0 = 6 + 7, y0 = 6 + 7;
  EXPECT_EQ(shot.at(x0 + 25, y0 + 20), 0xFFFFFFFFu);
  EXPECT_EQ(shot.at(x0, y0), 0xFF2050C0u);
  const uint32_t shade = shot.at(x0 + 52, y0 + 20), page_blue = 0xC0;
  EXPECT_LT(shade & 0xFF, page_blue * 3 / 4) << std::hex << shade;
  png_io::picture actual;
  actual.width = shot.width, actual.height = shot.height;
  actual.pixels = shot.pixels;
  const std::string name = GetParam() == 1 ? "popup_rounded_gdi" : "popup_rounded_d2d";
  const std::string reference = std::string(LX_SOURCE_DIR) + "/tests/mswin/pictures/" + name + ".png";
  EXPECT_TRUE(gool_test::picture_matches_file(actual, reference, name));
}

INSTANTIATE_TEST_SUITE_P(backends, popups, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
