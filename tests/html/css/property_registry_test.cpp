// The property registry: fixed ids and change classes, names met later, the full registry.
#include "html/css/property_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "html/css/property_ids.h"
#include "html/css/style_strings.h"

namespace {

std::string str(const tool::string& s) { return std::string(s.c_str(), s.length()); }

TEST(PropertyRegistry, StartUpIdsAndChangeClasses) {
  struct row {
    int32_t id;
    const char* name;
    int32_t change_class;
  };
  const row rows[] = {
      {0, "direction", 4},   {5, "color", 1},          {15, "letter-spacing", 3},
      {74, "border-bottom-width", 4}, {80, "border-left-width", 3}, {124, "content", 4},
      {172, "flow", 4},      {216, "style-set", 4},    {223, "hover-on!", 1},
      {240, "animation-start!", 1},   {247, "zoom", 4},
  };
  for (const row& r : rows) {
    EXPECT_EQ(html::css_property_id(r.name), r.id) << r.name;
    EXPECT_EQ(str(html::css_property_name(r.id)), r.name);
    EXPECT_EQ(html::css_property_change_class(r.id), r.change_class) << r.name;
  }
  int classes[5] = {};
  for (int32_t id = 0; id < html::registered_property_count; ++id) {
    int32_t c = html::css_property_change_class(id);
    ASSERT_TRUE(c == 1 || c == 3 || c == 4) << id;
    ++classes[c];
  }
  EXPECT_EQ(classes[4], 48);
  EXPECT_EQ(classes[3], 32);
  EXPECT_EQ(classes[1], 168);
  EXPECT_EQ(str(html::css_property_name(-1)), "");
  EXPECT_EQ(str(html::css_property_name(1 << 30)), "");
}

// The id constants come from the same rows as the registry: a row whose name repeats an earlier
// one would shift every later constant off its registered id.
TEST(PropertyRegistry, IdConstantsAreTheRegisteredIds) {
  struct row {
    int32_t constant;
    const char* name;
    int32_t change_class;
  };
  const row rows[] = {
#define REGISTRY_TEST_ROW(constant, name, change) {html::prop::constant, name, html::change_##change},
      LX_STYLE_PROPERTIES(REGISTRY_TEST_ROW)
#undef REGISTRY_TEST_ROW
  };
  ASSERT_EQ(std::size(rows), size_t(html::registered_property_count));
  for (const row& r : rows) {
    EXPECT_EQ(html::css_property_id(r.name), r.constant) << r.name;
    EXPECT_EQ(html::css_property_change_class(r.constant), r.change_class) << r.name;
  }
  EXPECT_EQ(html::prop::font_size, html::css_property_id("font-size"));
  EXPECT_EQ(html::prop::float_, html::css_property_id("float"));
  EXPECT_EQ(html::prop::hover_on_handler, html::css_property_id("hover-on!"));
}

TEST(PropertyRegistry, RegisteringAgainKeepsIdsAndRewritesClasses) {
  size_t before = html::css_property_count();
  html::css_property_names::register_all();
  EXPECT_EQ(html::css_property_count(), before);
  EXPECT_EQ(html::css_property_names::register_name("opacity", 4), 128);
  EXPECT_EQ(html::css_property_change_class(128), 4);
  html::css_property_names::register_all();
  EXPECT_EQ(html::css_property_change_class(128), 1);
}

TEST(PropertyRegistry, UnknownNamesAreAddedCaseSensitively) {
  int32_t a = html::css_property_id("registry-test-unknown");
  EXPECT_GE(a, html::registered_property_count);
  EXPECT_EQ(html::css_property_id("registry-test-unknown"), a);
  EXPECT_EQ(html::css_property_change_class(a), 0);
  int32_t b = html::css_property_id("Color");
  EXPECT_NE(b, 5);
  EXPECT_EQ(html::css_property_id("font-"), b + 1);  // a prefix of registered names is new too
  EXPECT_EQ(str(html::css_property_name(b)), "Color");
}

TEST(PropertyRegistry, ConstantStrings) {
  EXPECT_EQ(html::style_strings::many().length(), 6u);
  EXPECT_EQ(str(html::style_strings::quotes()), "\"'");
  EXPECT_EQ(str(html::style_strings::inherit()), "inherit");
  EXPECT_EQ(html::style_strings::none_w().length(), 4u);
}

// Checks that need a registry as a new process has it; they run in a child process of their
// own and report failures on stderr.
std::string failures;
#define CHILD_EQ(a, b) \
  if (!((a) == (b))) failures += "line " + std::to_string(__LINE__) + ": " #a " == " #b "\n"

void fresh_registry() {
  CHILD_EQ(html::css_property_id("first-unknown"), 248);
  CHILD_EQ(html::css_property_id("first-unknown"), 248);
  CHILD_EQ(html::css_property_id("second-unknown"), 249);
  CHILD_EQ(html::css_property_change_class(248), 0);
  // Fill the tree to its limit: new names are refused, earlier ids stay.
  int32_t last = 249;
  for (int k = 0; k < 100000; ++k) {
    int32_t id = html::css_property_id(("filler-" + std::to_string(k)).c_str());
    if (id < 0) break;
    last = id;
  }
  CHILD_EQ(html::css_property_id("refused-name"), -1);
  CHILD_EQ(html::css_property_names::register_name("refused-name", 1), -1);
  CHILD_EQ(html::css_property_count(), size_t(last) + 1);
  CHILD_EQ(html::css_property_id("zoom"), 247);
  CHILD_EQ(html::css_property_id("first-unknown"), 248);
  CHILD_EQ(html::css_property_id("filler-0"), 250);
  CHILD_EQ(str(html::css_property_name(last)), str(html::css_property_name(last)));
}

TEST(PropertyRegistryDeathTest, FreshProcessNumbersUnknownNamesAndRefusesWhenFull) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, not a fork of this one
  EXPECT_EXIT(
      {
        fresh_registry();
        std::fputs(failures.c_str(), stderr);
        std::exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
