// Image URLs resolved without loading: stock glyphs, path data and theme parts.
#include "gool/builtin_image.h"

#include <gtest/gtest.h>

#include "gool/bitmap.h"
#include "gool/path_image.h"
#include "gool/stock_image.h"

namespace gool {
namespace {

using tool::handle;

TEST(BuiltinImage, SchemesResolveWithoutLoading) {
  handle<image> out;
  ASSERT_TRUE(resolve_builtin_image("stock:arrow-left", out));
  EXPECT_EQ(out.ptr(), stock_image::get("arrow-left"));
  ASSERT_TRUE(resolve_builtin_image("STOCK:disk", out));  // the scheme folds case
  EXPECT_EQ(out.ptr(), stock_image::get("disk"));
  ASSERT_TRUE(resolve_builtin_image("stock:no-such-glyph", out));
  EXPECT_FALSE(out);

  ASSERT_TRUE(resolve_builtin_image("path:M0,0 L50%,100% Z", out));
  auto* p = static_cast<path_image*>(out->interface_of(path_image::tag()));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->data, "M0,0 L50%,100% Z");
  handle<image> second;
  resolve_builtin_image("path:M0,0 L50%,100% Z", second);
  EXPECT_NE(second.ptr(), out.ptr());  // a new image each time

  for (const char* other : {"http://x/a.png", "a.png", "data:image/png;base64,AA==", "file:///t/x.png"}) {
    out = nullptr;
    EXPECT_FALSE(resolve_builtin_image(other, out)) << other;
    EXPECT_FALSE(out);
  }
}

TEST(BuiltinImage, ThemePartsComeFromTheInstalledThemeLayer) {
  auto installed = theme_image_by_name;  // the window layer's, when it is linked in
  theme_image_by_name = nullptr;
  handle<image> out(new bitmap({1, 1}, true));
  ASSERT_TRUE(resolve_builtin_image("theme:button-hover", out));
  EXPECT_FALSE(out);  // no theme layer: no image

  static handle<image> part(new bitmap({3, 3}, true));
  static tool::string asked;
  theme_image_by_name = [](tool::chars name) -> handle<image> {
    asked = tool::string(name);
    return part;
  };
  ASSERT_TRUE(resolve_builtin_image("theme:button-hover", out));
  EXPECT_EQ(out.ptr(), part.ptr());
  EXPECT_EQ(asked, "button-hover");
  theme_image_by_name = installed;
}

}  // namespace
}  // namespace gool
