// The element's line-number and sequential-id holders, and the walk over its children that
// reaches each element child once.
#include "html/dom/element_holders.h"

#include <gtest/gtest.h>

#include <vector>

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

// An element class whose layout visit offers the children at even child indexes, then a
// wrapper that is not a child: the walk offers those first and the rest after, each once.
struct even_layout : html::element_class {
  static const even_layout& instance() {
    static const even_layout cls;
    return cls;
  }
  static inline html::element* extra = nullptr;
  bool visit_layout_children(html::element* self, const html::element_predicate& pred) const override {
    for (int i = 0; i < self->child_count(); i += 2)
      if (self->child(i)->is_element() && pred(static_cast<html::element*>(self->child(i)))) return true;
    return extra && pred(extra);
  }
};

TEST(ChildrenOnce, EachElementChildOnceLayoutOffersFirst) {
  // Below 8 element children the walk keeps a list; from 8 a set.
  for (int count : {3, 7, 8, 12}) {
    eh parent = make("div");
    parent->retype(even_layout::instance());
    std::vector<html::element*> kids;
    for (int i = 0; i < count; ++i) {
      eh c = make("p");
      parent->append(c, nullptr);
      kids.push_back(c);
    }
    eh wrapper = make("span");
    even_layout::extra = wrapper;
    std::vector<html::element*> seen;
    parent->for_each_child_once([&](html::element* e) { seen.push_back(e); });
    even_layout::extra = nullptr;
    std::vector<html::element*> expected;
    for (int i = 0; i < count; i += 2) expected.push_back(kids[size_t(i)]);
    expected.push_back(wrapper);
    for (int i = 1; i < count; i += 2) expected.push_back(kids[size_t(i)]);
    EXPECT_EQ(seen, expected) << count;
  }
}

}  // namespace
