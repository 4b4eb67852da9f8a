// Scroll-manner settings: defaults, per-axis function values, fallbacks to "animation".
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/view/scroll_manner.h"
#include "tool/function_value.h"

namespace {

namespace sm = html::scroll_manner;

tool::value manner(std::initializer_list<std::pair<const char16_t*, tool::value>> args) {
  tool::value f = tool::value::make_function(tool::wchars(u"manner"));
  for (const auto& [name, v] : args) f.get_map()->append(tool::value(name, tool::value::string_symbol), v);
  return f;
}

TEST(ScrollManner, DefaultsAnimateEverythingAndNonFunctionValuesAreIgnored) {
  html::style unset;
  html::style keyword;
  keyword.scroll_manner_y = tool::value(u"smooth", tool::value::string_symbol);
  keyword.scroll_manner_x = tool::value(false);
  for (const html::style* s : {&unset, &keyword})
    for (int axis : {0, 1}) {
      EXPECT_TRUE(sm::animation(*s, axis));
      EXPECT_TRUE(sm::page_animation(*s, axis));
      EXPECT_TRUE(sm::step_animation(*s, axis));
      EXPECT_TRUE(sm::home_animation(*s, axis));
      EXPECT_TRUE(sm::page(*s, axis).is_undefined());
      EXPECT_TRUE(sm::step(*s, axis).is_undefined());
    }
  EXPECT_TRUE(sm::wheel_animation(unset));
}

TEST(ScrollManner, FlagsFallBackToTheirAxisAnimationAndDistancesComeUnchanged) {
  html::style s;
  tool::value len = tool::value::make_length(40000, 1);
  s.scroll_manner_y = manner({{u"animation", tool::value(false)}, {u"page-animation", tool::value(true)}, {u"page", len}});
  s.scroll_manner_x = manner({{u"wheel-animation", tool::value(false)}, {u"step", tool::value(3)}});
  EXPECT_FALSE(sm::animation(s, 1));
  EXPECT_TRUE(sm::page_animation(s, 1));
  EXPECT_FALSE(sm::step_animation(s, 1));
  EXPECT_FALSE(sm::home_animation(s, 1));
  EXPECT_FALSE(sm::wheel_animation(s));  // the vertical axis's "animation"
  EXPECT_EQ(sm::page(s, 1), len);
  // The horizontal axis animates everything; its "wheel-animation" is never read.
  EXPECT_TRUE(sm::animation(s, 0));
  EXPECT_TRUE(sm::page_animation(s, 0));
  EXPECT_TRUE(sm::step_animation(s, 0));
  EXPECT_EQ(sm::step(s, 0), tool::value(3));
  EXPECT_TRUE(sm::page(s, 0).is_undefined());

  html::style w;
  w.scroll_manner_y = manner({{u"wheel-animation", tool::value(false)}});
  EXPECT_FALSE(sm::wheel_animation(w));
  EXPECT_TRUE(sm::animation(w, 1));
}

}  // namespace
