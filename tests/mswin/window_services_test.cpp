// The window services, headless: the layered and topmost styles with the z-order band they put a
// window in, and the newest registered window.
#include <gtest/gtest.h>

#include <algorithm>

#include "mswin/window_services.h"
#include "tests/mswin/window_fixture.h"

namespace {

using window_test::engine_window;

uint32_t ex_style(pal::window_handle h) { return uint32_t(pal::window_long(h, pal::GWL_EXSTYLE)); }

// The place of the window in the top-level z-order, 0 the bottom; -1 when it is not listed.
int z_place(pal::window_handle h) {
  std::vector<pal::window_handle> order = pal::top_level_windows();
  auto at = std::find(order.begin(), order.end(), h);
  return at == order.end() ? -1 : int(at - order.begin());
}

TEST_F(engine_window, LayeredSetsAndClearsTheExtendedStyleAndIsRemembered) {
  auto* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE, nullptr, {100, 50, 299, 149},
                 pal::WS_EX_TOOLWINDOW);
  pal::window_handle h = w->hwnd();
  EXPECT_FALSE(w->is_layered());
  w->set_layered(true);
  EXPECT_TRUE(w->is_layered());
  EXPECT_EQ(ex_style(h), pal::WS_EX_TOOLWINDOW | pal::WS_EX_LAYERED);  // other bits kept
  w->set_layered(true);
  EXPECT_EQ(ex_style(h), pal::WS_EX_TOOLWINDOW | pal::WS_EX_LAYERED);
  w->set_layered(false);
  EXPECT_FALSE(w->is_layered());
  EXPECT_EQ(ex_style(h), pal::WS_EX_TOOLWINDOW);

  // A window without a handle only remembers.
  tool::handle<mswin::window> bare(new mswin::window(html::window_params(html::WINDOW_TYPE_FRAME)));
  bare->set_layered(true);
  EXPECT_TRUE(bare->is_layered());
  EXPECT_TRUE(bare->set_topmost(true));
  EXPECT_FALSE(bare->is_topmost());
}

TEST_F(engine_window, TopmostKeepsAWindowAboveTheOthersUntilCleared) {
  auto* a = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE, nullptr);
  auto* b = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE, nullptr);
  pal::window_handle ha = a->hwnd(), hb = b->hwnd();
  ASSERT_GT(z_place(hb), z_place(ha));
  pal::window_rect before;
  ASSERT_TRUE(pal::window_bounds(ha, before));

  EXPECT_TRUE(a->set_topmost(true));
  EXPECT_TRUE(a->is_topmost());
  EXPECT_FALSE(b->is_topmost());
  EXPECT_GT(z_place(ha), z_place(hb));
  // Raising the other window leaves it below the topmost one.
  pal::set_window_pos(hb, pal::HWND_TOP, 0, 0, 0, 0, pal::SWP_NOMOVE | pal::SWP_NOSIZE);
  EXPECT_GT(z_place(ha), z_place(hb));
  pal::window_rect after;
  ASSERT_TRUE(pal::window_bounds(ha, after));
  EXPECT_EQ(after, before);  // not moved or sized

  EXPECT_TRUE(a->set_topmost(false));
  EXPECT_FALSE(a->is_topmost());
  EXPECT_FALSE(ex_style(ha) & pal::WS_EX_TOPMOST);
  pal::set_window_pos(hb, pal::HWND_TOP, 0, 0, 0, 0, pal::SWP_NOMOVE | pal::SWP_NOSIZE);
  EXPECT_GT(z_place(hb), z_place(ha));
}

TEST_F(engine_window, TheNewestWindowIsTheLastRegisteredView) {
  auto* a = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  EXPECT_EQ(mswin::newest_window(), a->hwnd());
  auto* b = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);
  EXPECT_EQ(mswin::newest_window(), b->hwnd());
  // The newest one going away leaves the one before it.
  b->detach();
  b->on_detach();
  EXPECT_EQ(mswin::newest_window(), a->hwnd());
}

}  // namespace
