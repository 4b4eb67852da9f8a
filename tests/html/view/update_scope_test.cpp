// Update scopes and the subtree style reset: only the outermost scope (or a forced one) flushes,
// a no-flush scope never does, attached behaviours bring a hover re-check; the first queued update
// asks for an idle pass; styles of 100,000 nested elements are dropped children first without a
// nested call per level, and never-styled elements are left alone.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/view/style_reset.h"
#include "html/view/update_scope.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

struct counting_window : test_window {
  int flushes = 0;
  void process_updates() override {
    ++flushes;
    test_window::process_updates();
  }
};

TEST(UpdateScope, OnlyTheOutermostOrAForcedScopeFlushes) {
  tool::handle<counting_window> w(new counting_window());
  {
    html::update_scope outer(w);
    EXPECT_EQ(w->updates.depth, 1u);
    {
      html::update_scope inner(w);
      EXPECT_EQ(w->updates.depth, 2u);
    }
    EXPECT_EQ(w->flushes, 0);
    {
      html::update_scope forced(w, nullptr, false, true);
    }
    EXPECT_EQ(w->flushes, 1);
    EXPECT_EQ(w->updates.depth, 0u);  // a forced close flushes as the outermost
  }
  EXPECT_EQ(w->flushes, 2);
  {
    html::update_scope quiet(w, nullptr, true);
  }
  EXPECT_EQ(w->flushes, 2);
  // The view is current while a scope is open, and not after.
  {
    html::update_scope s(w);
    EXPECT_EQ(html::current_view(), w.ptr());
  }
  EXPECT_NE(html::current_view(), w.ptr());
}

TEST(UpdateScope, AttachedBehavioursBringAHoverRecheck) {
  shown_page p;
  int checks = p.window->hover_checks;
  {
    html::update_scope s(p.window, p.doc);
    p.window->updates.behaviors_attached = true;
  }
  EXPECT_EQ(p.window->hover_checks, checks + 1);
  EXPECT_FALSE(p.window->updates.behaviors_attached);
  {
    html::update_scope s(p.window, p.doc);
  }
  EXPECT_EQ(p.window->hover_checks, checks + 1);
}

TEST(UpdateScope, TheFirstQueuedUpdateAsksForAnIdlePass) {
  shown_page p;
  html::element* a = p.add(p.doc, "a");
  html::element* b = p.add(p.doc, "b");
  p.window->updates.clear();
  p.window->idle_pending = 0;
  p.window->idle_request_count = 0;
  p.window->request_update(a, 1);
  EXPECT_EQ(p.window->idle_request_count, 1u);
  p.window->request_update(b, 4);
  p.window->request_update(a, 3);  // merged: the larger level
  EXPECT_EQ(p.window->idle_request_count, 1u);
  EXPECT_EQ(p.window->queued_kind(a), 3u);
}

TEST(StyleReset, DeepSubtreesAreResetChildrenFirst) {
  tool::handle<html::style> styled = html::style::make_private(html::style::shared_empty());
  tool::handle<html::element> root(new html::element(html::tag::t_div));
  html::element* at = root;
  for (int i = 1; i < 100000; ++i) {
    tool::handle<html::element> child(new html::element(html::tag::t_div));
    at->append(child, nullptr);
    at = child;
  }
  for (html::element* x = root; x; x = x->first_element_child()) x->used_ = x->computed_ = styled;
  // A never-styled element in the middle keeps its subtree's styles.
  html::element* middle = root;
  for (int i = 0; i < 50000; ++i) middle = middle->first_element_child();
  middle->used_ = middle->computed_ = html::style::shared_empty();
  html::element* below = middle->first_element_child();
  EXPECT_TRUE(html::reset_styles_now(nullptr, root));
  EXPECT_EQ(root->used_.ptr(), html::style::shared_empty());
  EXPECT_EQ(root->first_element_child()->computed_.ptr(), html::style::shared_empty());
  EXPECT_EQ(below->used_.ptr(), styled.ptr());
  EXPECT_FALSE(html::reset_styles_now(nullptr, middle));
  EXPECT_EQ(below->used_.ptr(), styled.ptr());
  EXPECT_TRUE(html::reset_styles_now(nullptr, below));
  EXPECT_EQ(at->used_.ptr(), html::style::shared_empty());
}

}  // namespace
