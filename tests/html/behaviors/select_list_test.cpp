// The list behaviours on a page: intrinsic sizes (rows of the first option's height, saturated
// for any "size" a page gives) and the option values typed by "as".
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <climits>
#include <string>

#include "html/behaviors/select_ctl.h"
#include "html/behaviors/tree_ctl.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::select_ctl;

constexpr const char* list_rules =
    "<style>select { display: block; width: 200px; behavior: select }"
    " option { display: block; line-height: 20px; padding: 2px 0 }"
    " #empty { line-height: 10px }</style>";

struct list_page : editor_page {
  explicit list_page(const std::string& body)
      : editor_page((html::behavior::register_select_makers(), std::string(list_rules) + body)) {}
  select_ctl* list(const char* id) {
    html::element* e = el(id);
    return e ? dynamic_cast<select_ctl*>(e->find_behavior(tool::chars("select"))) : nullptr;
  }
};

TEST(SelectList, IntrinsicHeightIsRowsOfTheFirstOptionAndSaturates) {
  list_page page(
      "<select id='three' size='3'><option>a</option><option>b</option></select>"
      "<select id='plain'><option>a</option></select>"
      "<select id='zero' size='0'><option>a</option></select>"
      "<select id='huge' size='100000000'><option>a</option></select>"
      "<select id='empty' size='5'></select>");
  struct row {
    const char* id;
    bool answered;
    int32_t height;
  } rows[] = {
      {"three", true, 3 * 24},
      {"plain", true, 4 * 24},  // no "size": four rows
      {"zero", false, 0},
      {"huge", true, INT32_MAX},  // 2.4e9 does not fit: saturated, never wrapped
      {"empty", true, 5 * 10},    // no option: the line height
  };
  for (const row& r : rows) {
    select_ctl* c = page.list(r.id);
    ASSERT_NE(c, nullptr) << r.id;
    int32_t out = -1;
    EXPECT_TRUE(c->get_intrinsic_height(page.view, page.el(r.id), out)) << r.id;
    EXPECT_EQ(out, r.answered ? r.height : -1) << r.id;
  }
}

TEST(SelectList, OptionValuesFollowAs) {
  struct row {
    const char* as;
    const char* option;
    tool::value expected;
  } rows[] = {
      {"integer", "<option value='12'>x</option>", tool::value(12)},
      {"integer", "<option value='12a'>x</option>", tool::value(u"12a")},
      {"integer", "<option value=''>x</option>", tool::value(u"")},
      {"integer", "<option key='12'>x</option>", tool::value(u"12")},  // a key is never parsed
      {"string", "<option value='12'>x</option>", tool::value(u"12")},
      {"float", "<option value='2.5'>x</option>", tool::value(2.5)},
      {"numeric", "<option value='7'>x</option>", tool::value(7)},
      {"", "<option value='true'>x</option>", tool::value(true)},
      {"", "<option value='a b'>x</option>", tool::value(u"a b")},
      {"", "<option> 12 </option>", tool::value(u"12")},  // trimmed text, not parsed
  };
  for (const row& r : rows) {
    list_page page(std::string("<select id='s' size='2' as='") + r.as + "'>" + r.option + "</select>");
    html::element* e = page.el("s");
    select_ctl* c = page.list("s");
    ASSERT_NE(c, nullptr);
    html::element* option = c->first_option(page.view, e);
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(tool::value::equal(c->option_value(option), r.expected)) << r.as << " " << r.option;
    // set_value finds the option again by the value it has
    tool::value out;
    c->set_value(page.view, e, r.expected);
    c->get_value(page.view, e, out);
    EXPECT_TRUE(tool::value::equal(out, r.expected)) << r.as << " " << r.option;
  }
}

}  // namespace

namespace {

using html::behavior::tree_checkmarks_ctl;

// A check-mark tree nested `depth` options deep below a closed top branch, with one more leaf
// beside the deepest one.
std::string deep_tree(int depth) {
  std::string m = "<select id='t' style='behavior: tree-checkmarks'>";
  for (int i = 0; i < depth; ++i) m += "<option value='n'>";
  m += "<option value='leaf'></option>";
  for (int i = 0; i < depth; ++i) m += "</option>";
  return m + "</select>";
}

// Runs the work on a thread with a small stack: a walk that recursed once a level would run out
// of it long before the deepest option.
void on_small_stack(const std::function<void()>& work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(SelectTree, ToggleAndThreeStatePassWalkDeepNestingWithoutRecursion) {
  constexpr int depth = 20000;
  list_page page("<style>option:collapsed > option { display: none }</style>" + deep_tree(depth));
  html::element* list = page.el("t");
  ASSERT_NE(list, nullptr);
  auto* c = dynamic_cast<tree_checkmarks_ctl*>(list->find_behavior(tool::chars("tree-checkmarks")));
  ASSERT_NE(c, nullptr);
  html::element* top = list->first_element_child();
  html::element* deepest = top;
  while (html::element* next = deepest->first_element_child()) deepest = next;
  int top_checked = 0, deepest_checked = 0, top_after = 0, pass = 0;
  on_small_stack([&] {
    // Checking the top branch checks everything below it, down to the last leaf.
    c->toggle_mark(page.view, list, top);
    top_checked = tree_checkmarks_ctl::kind_of(top);
    deepest_checked = tree_checkmarks_ctl::kind_of(deepest);
    // Unchecking the deepest leaf leaves every branch above with no checked option.
    c->toggle_mark(page.view, list, deepest);
    top_after = tree_checkmarks_ctl::kind_of(top);
    pass = c->three_state_pass(page.view, list);
  });
  EXPECT_EQ(top_checked, html::behavior::kind_checked);
  EXPECT_EQ(deepest_checked, html::behavior::kind_checked);
  EXPECT_EQ(top_after, html::behavior::kind_unchecked);
  EXPECT_EQ(pass, html::behavior::kind_unchecked);
}

}  // namespace
