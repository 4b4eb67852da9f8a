// Shadow lists from declarations: the words of one shadow, comma groups chained in declaration
// order, failures that leave no list, shapes compared by inset state, and long chains.
#include <gtest/gtest.h>

#include <string>

#include "html/css/shadow_def.h"
#include "tool/color_word.h"
#include "values_of.h"

namespace {

using html::length_value;
using value_test::values_of;

std::string lv(const length_value& l) { return std::to_string(l.unit()) + ":" + std::to_string(l.number()); }

std::string shadow_text(const html::shadow_def& s) {
  char colour[32];
  std::snprintf(colour, sizeof colour, "%llx", (unsigned long long)s.color.word());
  return "inset " + std::to_string(s.kind) + " " + lv(s.x) + " " + lv(s.y) + " " + lv(s.blur) + " " + lv(s.spread) +
         " " + colour;
}

TEST(ShadowValues, OneShadowFromItsWords) {
  struct {
    const char16_t* text;
    const char* expected;  // "" when no shadow
  } cases[] = {
      {u"2px 3px 4px 5px red inset", "inset 1 7:2000 7:3000 7:4000 7:5000 ff"},
      {u"inset 1 2", "inset 1 13:1000 13:2000 0:0 0:0 c000000000000000"},
      {u"red", "inset 255 0:0 0:0 0:0 0:0 ff"},
      {u"1px 1px \"quoted\" 0.5 blue", "inset 255 7:1000 7:1000 0:0 0:0 ff0000"},  // passed over
      {u"1px 2px 3px 4px 5px", ""},
      {u"none", ""},
      {u"inset inset 1px", ""},
      {u"red blue", ""},
      {u"outset 1px", ""},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    tool::handle<html::shadow_def> head;
    bool ok = html::parse_shadow_list(head, v.slice());
    EXPECT_EQ(ok, *c.expected != 0) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(head ? shadow_text(*head) : std::string(), c.expected) << tool::string(tool::wchars(c.text)).c_str();
    if (head) {
      EXPECT_FALSE(head->next);
    }
  }
}

TEST(ShadowValues, ListsChainInDeclarationOrder) {
  values_of two(u"1px 1px red, inset 2px 2px blue");
  tool::handle<html::shadow_def> head;
  ASSERT_TRUE(html::parse_shadow_list(head, two.slice()));
  EXPECT_EQ(shadow_text(*head), "inset 255 7:1000 7:1000 0:0 0:0 ff");
  ASSERT_TRUE(head->next);
  EXPECT_EQ(shadow_text(*head->next), "inset 1 7:2000 7:2000 0:0 0:0 ff0000");
  EXPECT_FALSE(head->next->next);

  // A failing shadow anywhere leaves no list.
  values_of broken(u"1px 1px red, 1px 2px 3px 4px 5px, 2px 2px");
  EXPECT_FALSE(html::parse_shadow_list(head, broken.slice()));
  EXPECT_FALSE(head);

  // Shapes: inset states link by link; offsets and colours do not matter.
  values_of same(u"9px 9px green, inset 0 0 black");
  values_of one(u"1px 1px red");
  values_of other_inset(u"1px 1px red, 2px 2px blue");
  tool::handle<html::shadow_def> a, b, c, d;
  html::parse_shadow_list(a, two.slice());
  html::parse_shadow_list(b, same.slice());
  html::parse_shadow_list(c, one.slice());
  html::parse_shadow_list(d, other_inset.slice());
  EXPECT_TRUE(a->same_shape(*b));
  EXPECT_FALSE(a->same_shape(*c));
  EXPECT_FALSE(c->same_shape(*a));
  EXPECT_FALSE(a->same_shape(*d));
  html::shadow_def zero;
  zero.kind = 0;
  EXPECT_TRUE(zero.same_shape(*c));  // 0 and 255 alike

  // The copy shares the rest of the list; the shared reset record stays the same object.
  html::shadow_def copy(*a);
  EXPECT_EQ(copy.next.ptr(), a->next.ptr());
  EXPECT_EQ(copy.kind, a->kind);
  EXPECT_EQ(html::shadow_def::default_instance(), html::shadow_def::default_instance());
  EXPECT_EQ(html::shadow_def::default_instance()->kind, 255u);
  EXPECT_FALSE(html::shadow_def::default_instance()->color.is_set());
}

TEST(ShadowValues, LongChainsCompareAndReleaseByLoops) {
  auto chain = [](int n, uint32_t inset) {
    tool::handle<html::shadow_def> head;
    for (int i = 0; i < n; ++i) {
      tool::handle<html::shadow_def> s(new html::shadow_def);
      s->kind = inset;
      s->next = head;
      head = s;
    }
    return head;
  };
  tool::handle<html::shadow_def> a = chain(100000, 255), b = chain(100000, 0), c = chain(99999, 0);
  EXPECT_TRUE(a->same_shape(*b));
  EXPECT_FALSE(a->same_shape(*c));
  a = nullptr;
  b = nullptr;
  c = nullptr;
}

}  // namespace
