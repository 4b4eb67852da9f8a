// The element's line-number and sequential-id holders.
#include "html/dom/element_holders.h"

#include <gtest/gtest.h>

#include "dom_fixture.h"

using namespace dom_test;

namespace {

TEST(ElementHolders, FirstOfItsKindAnswers) {
  eh e = make("style");
  EXPECT_EQ(e->line_number(), html::no_line_number);
  EXPECT_EQ(e->sequential_id(), "");
  e->holders.push(tool::handle<tool::resource>(new tool::resource()));  // another kind is skipped
  e->add_sequential_id("yA");
  e->add_line_number(12);
  e->add_line_number(40);
  e->add_sequential_id("z");
  EXPECT_EQ(e->line_number(), 12);
  EXPECT_EQ(e->sequential_id(), "yA");
  EXPECT_EQ(e->holders.size(), 5u);
}

}  // namespace
