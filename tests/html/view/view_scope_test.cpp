// The current view of a thread under nested scopes, the window face's starting state, and the
// px-as-dip choice a view takes when it is made.
#include <gtest/gtest.h>

#include "gool/resolution.h"
#include "html/view/view.h"

namespace {

TEST(CurrentViewScope, NestedScopesRestoreTheOuterViewAndHoldTheirViews) {
  tool::handle<html::view> a(new html::view()), b(new html::view());
  ASSERT_EQ(html::current_view(), nullptr);
  {
    html::current_view_scope outer(a);
    EXPECT_EQ(a->ref_count(), 2);  // the scope holds its view
    {
      html::current_view_scope inner(b);
      EXPECT_EQ(html::current_view(), b.ptr());
      EXPECT_EQ(a->ref_count(), 3);
    }
    EXPECT_EQ(html::current_view(), a.ptr());
    // The view made current stays alive while its scope lasts, whoever else lets it go.
    html::view* raw = b.ptr();
    {
      html::current_view_scope inner(raw);
      b = nullptr;
      EXPECT_EQ(html::current_view(), raw);
      EXPECT_EQ(raw->ref_count(), 1);
    }
  }
  EXPECT_EQ(html::current_view(), nullptr);
}

TEST(ViewObject, WindowFaceStartsUnsetAndPxAsDipIsTakenAtConstruction) {
  tool::handle<html::view> v(new html::view());
  EXPECT_TRUE(v->dirty_area.empty());
  EXPECT_EQ(v->dirty_area, (gool::geom::rect_t<int>{0, 0, -1, -1}));
  EXPECT_EQ(v->first_paint, 255);
  EXPECT_EQ(v->resizable, 255);
  EXPECT_EQ(v->update_nesting, 0);
  EXPECT_EQ(v->debug_mode, 0);
  EXPECT_FALSE(v->is_child_window());
  v->window_type = html::WINDOW_TYPE_CHILD;
  EXPECT_TRUE(v->is_child_window());

  bool before = gool::px_as_dip_default();
  gool::set_px_as_dip_default(!before);
  tool::handle<html::view> later(new html::view());
  gool::set_px_as_dip_default(before);
  EXPECT_EQ(later->px_as_dip(), !before);
  EXPECT_EQ(v->px_as_dip(), before);
}

}  // namespace
