// Window creation parameters: initial values, the style pair of each type, tristates and what the
// record owns.
#include "html/view/window_params.h"

#include <gtest/gtest.h>

#include "html/view/view.h"
#include "pal/window/window_constants.h"

namespace {

using html::window_params;

TEST(WindowParams, InitialValues) {
  window_params p(html::window_frame);
  EXPECT_FALSE(p.parent);
  EXPECT_EQ(p.own_vm, 255u);
  EXPECT_EQ(p.debug, 255);
  EXPECT_EQ(p.rtl, 255u);
  EXPECT_TRUE(p.parameters.is_undefined());
  EXPECT_EQ(p.type, 5);
  EXPECT_EQ(p.state, 0u);
  EXPECT_EQ(p.direct, 255);
  EXPECT_EQ(p.unowned, 0);
  EXPECT_TRUE(p.caption.is_empty());
  EXPECT_TRUE(p.url.is_empty());
  EXPECT_EQ(p.html.length, 0u);
  for (int32_t v : {p.x, p.y, p.width, p.height, p.screen}) EXPECT_EQ(uint32_t(v), 0x80000000u);
  EXPECT_EQ(p.alignment, 0);
  EXPECT_EQ(p.client + p.layered + p.main_window, 0);
  EXPECT_EQ(p.parent_hwnd, 0u);
  EXPECT_EQ(p.host_proc, nullptr);
  EXPECT_EQ(p.host_proc_param, nullptr);
}

TEST(WindowParams, TypeStyles) {
  const struct {
    int32_t type;
    uint32_t style, ex_style;
  } rows[] = {
      {2, 0x80000000u, 0x8u},     {3, 0xCF0000u, 0x180u},   {4, 0x40000000u, 0x200u},
      {5, 0xCF0000u, 0x40100u},   {6, 0x80CC0000u, 0x101u}, {7, 0, 0},
      {1, 0, 0},                  {8, 0, 0},                {-1, 0, 0},
  };
  for (const auto& r : rows) {
    window_params p(r.type);
    EXPECT_EQ(p.style, r.style) << "type " << r.type;
    EXPECT_EQ(p.ex_style, r.ex_style) << "type " << r.type;
  }
  // The numbers are the window layer's own style bits; a dialog's word carries the sizing frame.
  EXPECT_EQ(window_params(html::window_dialog).style,
            pal::WS_POPUP | pal::WS_CAPTION | pal::WS_SYSMENU | pal::WS_THICKFRAME);
  EXPECT_EQ(window_params(html::window_tool).ex_style, pal::WS_EX_TOOLWINDOW | pal::WS_EX_WINDOWEDGE);
  EXPECT_EQ(window_params(html::window_frame).style, pal::WS_OVERLAPPEDWINDOW);

  // A later type keeps the old styles until they are applied again.
  window_params p(html::window_frame);
  p.type = html::window_child;
  EXPECT_EQ(p.style, 0xCF0000u);
  p.apply_type_styles();
  EXPECT_EQ(p.style, 0x40000000u);
  EXPECT_EQ(p.ex_style, 0x200u);
}

TEST(WindowParams, Tristates) {
  const struct {
    int64_t v;
    bool yes;
  } rows[] = {{255, false}, {0, false}, {-1, false}, {1, true}, {2, true}, {254, true}, {256, true}};
  for (const auto& r : rows) EXPECT_EQ(html::tristate_yes(r.v), r.yes) << r.v;
}

TEST(WindowParams, ReleasesWhatItOwnsButNotTheText) {
  tool::handle<html::view> v(new html::view());
  const char text[] = "<html>kept</html>";
  {
    window_params p(html::window_frame);
    p.parent = v;
    p.caption = u"Title";
    p.url = "file:///tmp/a.htm";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(text), sizeof text - 1);
    EXPECT_EQ(v->ref_count(), 2);
  }
  EXPECT_EQ(v->ref_count(), 1);
  EXPECT_STREQ(text, "<html>kept</html>");
}

}  // namespace
