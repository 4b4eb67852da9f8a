// The view's side of tree changes: update kinds, detached elements, deferred batches, the pending
// style pass, posted closures and diagnostics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dom/dom_fixture.h"
#include "tool/debug_output.h"

using namespace dom_test;

namespace {

TEST(View, RequestUpdateKeepsTheHighestKind) {
  shown_document sd;
  html::element* e = add(sd.doc, make("div"));
  sd.clear_queues();
  sd.view->request_update(e, html::update_remeasure);
  sd.view->request_update(e, html::update_repaint);
  sd.view->request_update(e, html::update_none);
  sd.view->request_update(nullptr, html::update_relayout);
  ASSERT_EQ(sd.view->updates.entries.size(), 1u);
  EXPECT_EQ(sd.view->queued_kind(e), html::update_remeasure);
  sd.view->request_update(e, html::update_relayout);
  EXPECT_EQ(sd.view->queued_kind(e), html::update_relayout);
}

TEST(View, DetachedElementOnlyHasItsCachesReset) {
  shown_document sd;
  eh loose = make("div");
  restyle(loose)->display = html::display_block;
  loose->flags |= html::flag_layout_in_place;
  sd.view->request_update(loose, html::update_relayout);
  EXPECT_TRUE(sd.view->updates.is_empty());
  EXPECT_EQ(loose->current_style(), html::style::shared_empty());
  EXPECT_FALSE(loose->flags & html::flag_layout_in_place);
}

// A view that records each batch it is asked to apply as "<flags> <outermost>".
struct batch_view : html::view {
  std::vector<std::string> applied;
  void apply_deferred_changes(html::element*, uint32_t flags, bool outermost) override {
    applied.push_back(std::to_string(flags) + (outermost ? " outermost" : " inner"));
  }
};

TEST(View, DeferChangeCollectsForTheInnermostBatchElement) {
  tool::handle<batch_view> v(new batch_view());
  eh a = make("div"), b = make("div");
  EXPECT_TRUE(v->defer_change(a, 1));
  EXPECT_TRUE(v->begin_deferred_changes(a));
  EXPECT_FALSE(v->begin_deferred_changes(a));  // already on top: nothing pushed
  EXPECT_TRUE(v->begin_deferred_changes(b));
  EXPECT_TRUE(v->defer_change(a, 1));  // a is not the innermost batch
  EXPECT_FALSE(v->defer_change(b, 1));
  EXPECT_FALSE(v->defer_change(b, 2));
  v->end_deferred_changes();  // b with 3; a below has collected nothing, so it is the outermost
  EXPECT_FALSE(v->defer_change(a, 4));
  v->end_deferred_changes();
  v->end_deferred_changes();  // empty stack: nothing
  EXPECT_EQ(v->applied, (std::vector<std::string>{"3 outermost", "4 outermost"}));
  // An inner batch ending while an outer one holds changes is not the outermost.
  EXPECT_TRUE(v->begin_deferred_changes(a));
  EXPECT_FALSE(v->defer_change(a, 8));
  EXPECT_TRUE(v->begin_deferred_changes(b));
  v->end_deferred_changes();  // b collected nothing: not applied
  EXPECT_TRUE(v->begin_deferred_changes(b));
  EXPECT_FALSE(v->defer_change(b, 1));
  v->end_deferred_changes();
  v->end_deferred_changes();
  EXPECT_EQ(v->applied, (std::vector<std::string>{"3 outermost", "4 outermost", "1 inner", "8 outermost"}));
}

TEST(View, TenAppendsInABatchApplyOnceWithFlagOne) {
  shown_document sd;
  tool::handle<batch_view> v(new batch_view());
  sd.doc->attach_view(v);
  html::element* list = add(sd.doc, make("ul"));
  EXPECT_TRUE(v->begin_deferred_changes(list));
  for (int i = 0; i < 10; ++i) list->append(make("li"), v);
  v->end_deferred_changes();
  EXPECT_EQ(v->applied, (std::vector<std::string>{"1 outermost"}));
}

TEST(View, PendingStylePassKeepsCoveringAncestors) {
  shown_document sd;
  html::element* outer = add(sd.doc, make("div"));
  html::element* inner = add(outer, make("p"));
  sd.clear_queues();
  sd.view->schedule_element_update(inner);
  sd.view->schedule_element_update(outer);  // covers inner: replaces it
  sd.view->schedule_element_update(inner);  // covered: nothing
  EXPECT_EQ(sd.view->pending_restyle_root.ptr(), outer);
  EXPECT_NE(sd.view->idle_pending, 0u);
}

TEST(View, UniqueClosuresAreQueuedOnce) {
  html::view v;
  v.add_ref();
  int runs = 0;
  tool::handle<html::view_closure> c(new html::view_closure([&runs] { ++runs; }));
  EXPECT_TRUE(v.post_closure(c, true));
  EXPECT_FALSE(v.post_closure(c, true));  // already queued
  EXPECT_TRUE(v.post_closure(c, false));
  EXPECT_EQ(v.posted_closures.size(), 2u);
  EXPECT_FALSE(v.do_idle_now());
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(v.do_idle_now());  // nothing left to do
}

struct captured {
  static inline tool::string text;
  static void out(void*, unsigned, unsigned, const char16_t* t, size_t n) { text = tool::string(tool::wchars(t, n)); }
};

TEST(View, DebugPrintfGoesToTheCurrentViewElseTheChannel) {
  tool::debug_output_pair saved = tool::set_debug_output({&captured::out, nullptr});
  tool::handle<html::view> v(new html::view());
  {
    html::current_view_scope scope(v);
    html::debug_printf(0, 1, "bad tag %s at (%s(%d))", "x", "a.htm", 3);
  }
  html::debug_printf(2, 2, "no view %d", 5);
  tool::set_debug_output(saved);
  ASSERT_EQ(v->messages.size(), 1u);
  EXPECT_EQ(v->messages[0].text, tool::wstring(u"bad tag x at (a.htm(3))"));
  EXPECT_EQ(v->messages[0].subsystem, 0);
  EXPECT_EQ(captured::text, tool::string("no view 5"));
}

}  // namespace
