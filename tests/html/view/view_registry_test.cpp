// The view object: the registry by window handle (replacing, removing with the later indexes moved
// down), the owner relation, the input language, the resolution before and after it is set, and
// the weak handles to a view.
#include <gtest/gtest.h>

#include "gool/resolution.h"
#include "tool/async/os_identity.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

TEST(ViewRegistry, ThreeViewsWithTheMiddleOneUnregistered) {
  tool::handle<test_window> a(new test_window()), b(new test_window()), c(new test_window());
  a->register_window(0xA001);
  b->register_window(0xA002);
  c->register_window(0xA003);
  EXPECT_EQ(html::view::from_hwnd(0xA002), b.ptr());
  b->unregister_window();
  EXPECT_EQ(html::view::from_hwnd(0xA001), a.ptr());
  EXPECT_EQ(html::view::from_hwnd(0xA002), nullptr);
  EXPECT_EQ(html::view::from_hwnd(0xA003), c.ptr());
  // A newer view of a handle replaces the older one.
  tool::handle<test_window> d(new test_window());
  d->register_window(0xA003);
  EXPECT_EQ(html::view::from_hwnd(0xA003), d.ptr());
  c->unregister_window();  // no longer the registered view of its handle: nothing changes
  EXPECT_EQ(html::view::from_hwnd(0xA003), d.ptr());
  tool::array<tool::handle<html::view>> all = html::view::snapshot_all();
  size_t found = 0;
  for (const auto& v : all) found += (v == a.ptr() || v == d.ptr()) ? 1 : 0;
  EXPECT_EQ(found, 2u);
  a->unregister_window();
  d->unregister_window();
  EXPECT_EQ(html::view::from_hwnd(0xA001), nullptr);
  EXPECT_EQ(html::view::from_hwnd(0xA003), nullptr);
}

TEST(ViewObject, OwnerLanguageAndResolution) {
  tool::handle<test_window> owner(new test_window()), child(new test_window());
  EXPECT_EQ(owner->parent_view(), nullptr);
  EXPECT_TRUE(owner->inherited_language().is_empty());
  child->set_parent_view(owner);
  EXPECT_EQ(child->parent_view(), owner.ptr());

  tool::wstring lang, country;
  tool::wstring expected;
  if (tool::user_locale_names(lang, country)) {
    for (char16_t ch : lang + u"-" + country) expected += (ch >= u'A' && ch <= u'Z') ? char16_t(ch + 32) : ch;
  }
  EXPECT_EQ(owner->input_language(), expected);
  EXPECT_EQ(child->default_language(), expected);
  for (char16_t ch : owner->input_language()) EXPECT_FALSE(ch >= u'A' && ch <= u'Z');
  owner->set_language(u"fr-ca");
  EXPECT_EQ(owner->input_language(), tool::wstring(u"fr-ca"));

  html::view* plain = new html::view();
  tool::handle<html::view> hold(plain);
  gool::geom::point_t<int> screen = gool::resolution_provider::instance().pixels_per_inch();
  EXPECT_EQ(plain->pixels_per_inch(), screen);
  plain->set_pixels_per_inch({int32_t(0x80000001u), 120});
  EXPECT_EQ(plain->pixels_per_inch(), (gool::geom::point_t<int>{0, 120}));
  plain->refresh_pixels_per_inch();
  EXPECT_EQ(plain->pixels_per_inch(), screen);

  // Weak handles read the view until its last reference goes.
  tool::weak_handle<html::view> weak(child.ptr());
  child = nullptr;
  EXPECT_EQ(weak.ptr(), nullptr);
}

}  // namespace
