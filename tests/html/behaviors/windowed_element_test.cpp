// An element in a window of its own: the "windowed" flag while attached, the window made for it
// with its border box on the screen as the placement, the layers drawn only when the element is
// the surface's root (its own window paints), and the window closed with the behaviour.
#include <gtest/gtest.h>

#include <string>

#include "gool/graphics.h"
#include "html/behaviors/windowed_element.h"
#include "html/css/selector_queries.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/element_extents.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/view/test_window.h"

namespace {

using html::behavior::windowed_element;

TEST(WindowedElement, OwnWindowOverItsPlaceUntilDetached) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<view_test::test_window> w(new view_test::test_window());
  w->record_view = false;
  w->origin = {300, 200};  // the client area's place on the screen
  std::string m =
      "<html><body style='margin:0'><div style='height:50px'></div>"
      "<div id=win style='margin-left:20px; width:100px; height:40px; border:2px solid'>own</div></body></html>";
  ASSERT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                           tool::chars("file:///t/windowed.htm")));
  w->flush_updates_now();
  w->current_document()->layout_at_size(w, {400, 300});
  html::element* e = html::select_first(w, w->current_document(), u"#win", false, false);
  ASSERT_NE(e, nullptr);

  tool::handle<windowed_element> b(new windowed_element());
  EXPECT_EQ(b->name(), tool::chars("windowed"));
  ASSERT_TRUE(e->attach_behavior(w, b));
  EXPECT_NE(e->extra_flags & html::extra_flag_windowed, 0u);
  ASSERT_TRUE(b->window);
  ASSERT_EQ(w->popup_rects.size(), 1u);
  EXPECT_EQ(w->popup_rects[0], e->border_box(w, 5));
  EXPECT_EQ(w->popup_rects[0].left, 320);
  EXPECT_EQ(w->popup_rects[0].top, 250);
  EXPECT_EQ(w->popup_rects[0].width(), 104);
  EXPECT_EQ(w->popup_rects[0].height(), 44);
  EXPECT_EQ(b->window->root(), e);
  EXPECT_EQ(b->window->window_type, windowed_element::window_kind);

  // Painted by its parent window (another root), every layer is skipped; by its own, none is.
  tool::handle<gool::bitmap> surface(new gool::bitmap({8, 8}, true));
  tool::handle<gool::graphics> g = editor_test::backend()->create_bitmap_bits_graphics(surface, 0xFFFFFFFF, true);
  ASSERT_TRUE(g);
  g->painted_root = w->current_document();
  EXPECT_TRUE(b->draw_background(w, e, g, {0, 0}));
  EXPECT_TRUE(b->draw_content(w, e, g, {0, 0}));
  EXPECT_TRUE(b->draw_foreground(w, e, g, {0, 0}));
  EXPECT_TRUE(b->draw_outline(w, e, g, {0, 0}));
  g->painted_root = e;
  EXPECT_FALSE(b->draw_background(w, e, g, {0, 0}));
  EXPECT_FALSE(b->draw_content(w, e, g, {0, 0}));
  EXPECT_FALSE(b->draw_foreground(w, e, g, {0, 0}));
  EXPECT_FALSE(b->draw_outline(w, e, g, {0, 0}));

  ASSERT_EQ(w->child_popups.size(), 1u);
  EXPECT_TRUE(e->detach_behavior(w, b));
  EXPECT_EQ(e->extra_flags & html::extra_flag_windowed, 0u);
  EXPECT_FALSE(b->window);
  EXPECT_EQ(w->child_popups.size(), 0u);

  // Without a window to be had the element is only flagged.
  w->refuse_popups = true;
  tool::handle<windowed_element> again(new windowed_element());
  EXPECT_TRUE(e->attach_behavior(w, again));
  EXPECT_FALSE(again->window);
  EXPECT_NE(e->extra_flags & html::extra_flag_windowed, 0u);
  e->detach_behavior(w, again);
  EXPECT_EQ(e->extra_flags & html::extra_flag_windowed, 0u);
}

}  // namespace
