// Attribute storage additions: the signature word (copies start at 0) and comparison of two
// attribute lists, narrow values, attribute ids by 8-bit name, string values of narrow text, and
// the rtl state bit clearing ltr.
#include <gtest/gtest.h>

#include "html/css/element_state.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"

namespace {

html::attribute_list with(std::initializer_list<std::pair<int32_t, const char16_t*>> items) {
  html::attribute_list l;
  for (const auto& [id, v] : items) l.set(id, tool::wstring(v));
  return l;
}

TEST(AttributeBag, DiffersBySignatureCountOrderAndValue) {
  using namespace html::attribute_names;
  html::attribute_list a = with({{a_id, u"x"}, {a_title, u"t"}});
  EXPECT_FALSE(a.differs(with({{a_id, u"x"}, {a_title, u"t"}})));
  EXPECT_TRUE(a.differs(with({{a_title, u"t"}, {a_id, u"x"}})));  // order matters
  EXPECT_TRUE(a.differs(with({{a_id, u"x"}})));
  EXPECT_TRUE(a.differs(with({{a_id, u"x"}, {a_title, u"u"}})));
  EXPECT_TRUE(a.differs(with({{a_id, u"x"}, {a_title, u"tt"}})));

  // A copy starts at signature 0 and compares equal item by item, whatever the source's signature.
  a.set_change_word(7);
  html::attribute_list copy(a);
  EXPECT_EQ(copy.change_word(), 0);
  EXPECT_FALSE(copy.differs(a));
  EXPECT_FALSE(a.differs(copy));
  // Both signatures set and unequal: different without looking at the items.
  copy.set_change_word(8);
  EXPECT_TRUE(copy.differs(a));
  copy.set_change_word(7);
  EXPECT_FALSE(copy.differs(a));
}

TEST(AttributeBag, NarrowValuesIdsAndStringValues) {
  using namespace html::attribute_names;
  html::attribute_list a = with({{a_title, u"h\u00e9"}});
  EXPECT_EQ(a.get_narrow(a_title), tool::string("h\xC3\xA9"));
  EXPECT_TRUE(a.get_narrow(a_id).is_empty());
  EXPECT_EQ(html::attribute_name_id(tool::chars("title")), a_title);
  EXPECT_EQ(html::attribute_name_id(tool::chars("TITLE")), a_title);
}

TEST(ElementState, SetRtlClearsLtrAndClearingLeavesIt) {
  const uint64_t ltr = 0x10000000u, rtl = 0x20000000u;
  EXPECT_EQ(html::element_state::set_rtl(ltr, true), rtl);
  EXPECT_EQ(html::element_state::set_rtl(rtl | ltr, false), ltr);
  EXPECT_EQ(html::element_state::set_rtl(0, false), 0u);
  EXPECT_EQ(html::element_state::set_rtl(html::state_focus, true), html::state_focus | rtl);
}

}  // namespace
