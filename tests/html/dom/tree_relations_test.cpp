// Tree relations: the common-ancestor family and the exchange of two elements' places, with the
// exchanges that would break the tree refused.
#include <gtest/gtest.h>

#include "dom_fixture.h"
#include "html/dom/layout_data.h"
#include "html/layout/floats_ctx.h"
#include "tests/html/layout/layout_fixture.h"

using namespace dom_test;

namespace {

// holder > div > [p > [t1, b > t2], span]
struct small_tree {
  eh holder = make("section");
  html::element* div = add(holder, make("div"));
  html::element* p = add(div, make("p"));
  html::element* b = nullptr;
  html::element* span = add(div, make("span"));
  html::node* t1 = nullptr;
  html::node* t2 = nullptr;
  small_tree() {
    p->append(text(u"one"), nullptr);
    b = add(p, make("b"));
    b->append(text(u"two"), nullptr);
    t1 = p->child(0);
    t2 = b->child(0);
  }
};

TEST(TreeRelations, CommonAncestors) {
  small_tree t;
  eh other = make("div");
  html::element* stranger = add(other, make("p"));
  EXPECT_EQ(html::node::common_parent(t.t1, t.t2), t.p);
  EXPECT_EQ(html::node::common_parent(t.t1, t.t1), t.p);
  EXPECT_EQ(html::node::common_parent(t.t2, t.span), t.div);
  EXPECT_EQ(html::node::common_owner(t.t2, t.span), t.div);
  EXPECT_EQ(html::node::common_owner(t.t1, t.t1), t.p);
  EXPECT_EQ(html::node::common_ancestor(t.t1, t.t1), t.t1);
  EXPECT_EQ(html::node::common_ancestor(t.p, t.t2), t.p);  // an ancestor of the other
  EXPECT_EQ(html::node::common_ancestor(t.t2, t.p), t.p);
  EXPECT_EQ(html::element::common_parent(t.b, t.b), t.p);
  EXPECT_EQ(html::element::common_parent(t.b, t.span), t.div);
  EXPECT_EQ(html::element::common_parent(t.div, t.b), t.div);
  EXPECT_EQ(html::element::common_ancestor(t.b, t.b), t.b);
  EXPECT_EQ(html::element::common_ancestor(t.span, t.b), t.div);
  // Two trees, or a null argument: none.
  EXPECT_EQ(html::node::common_parent(t.t1, stranger), nullptr);
  EXPECT_EQ(html::node::common_ancestor(t.t1, stranger), nullptr);
  EXPECT_EQ(html::element::common_ancestor(t.b, stranger), nullptr);
  EXPECT_EQ(html::node::common_parent(nullptr, t.t1), nullptr);
  EXPECT_EQ(html::element::common_parent(t.b, nullptr), nullptr);
  // Not shown in the view: no common layout parent.
  shown_document sd;
  EXPECT_EQ(html::element::common_layout_parent(sd.view, t.b, t.span), nullptr);
}

TEST(TreeRelations, CommonLayoutParentInAView) {
  layout_test::page pg("<div id=d><p id=a>x</p><p id=b>y</p></div>");
  pg.lay_out();
  html::element* a = pg.find("a");
  html::element* b = pg.find("b");
  EXPECT_EQ(html::element::common_layout_parent(pg.view(), a, b), pg.find("d"));
  EXPECT_EQ(html::element::common_layout_parent(pg.view(), a, a), pg.find("d"));
  EXPECT_EQ(html::element::common_layout_parent(nullptr, a, b), nullptr);
}

// The swaps that are refused leave the tree as it was.
TEST(TreeRelations, SwapRefusals) {
  eh table = make("table");
  html::element* tbody = add(table, make("tbody"));
  html::element* tr = add(tbody, make("tr"));
  html::element* td = add(tr, make("td"));
  html::element* th = add(tr, make("th"));
  html::element* div = add(table, make("div"));
  html::element* inner = add(div, make("div"));
  eh loose = make("div");
  struct row {
    html::element* a;
    html::element* b;
  };
  const row rows[] = {
      {tr, div}, {div, tr}, {td, th}, {th, td}, {td, div},  // rows and cells with their own kind only
      {div, div},                                           // the same element
      {div, loose}, {loose, div},                           // one without parent
      {div, inner}, {inner, div}, {tbody, td},              // one inside the other
  };
  shown_document sd;
  for (const row& r : rows) {
    for (html::view* v : {static_cast<html::view*>(nullptr), static_cast<html::view*>(sd.view.ptr())}) {
      EXPECT_FALSE(r.a->swap_with(r.b, v));
      EXPECT_EQ(table->child(0), tbody);
      EXPECT_EQ(table->child(1), div);
      EXPECT_EQ(tr->child(0), td);
      EXPECT_EQ(tr->child(1), th);
      EXPECT_EQ(div->child(0), inner);
      EXPECT_EQ(inner->parent(), div);
      EXPECT_EQ(div->parent(), table.ptr());
    }
  }
  EXPECT_FALSE(div->swap_with(nullptr, nullptr));
}

TEST(TreeRelations, SwapBetweenParentsTellsTheView) {
  shown_document sd;
  html::element* body = add(sd.doc, make("body"));
  html::element* pa = add(body, make("div"));
  html::element* pb = add(body, make("div"));
  html::element* a = add(pa, make("p"));
  html::element* a2 = add(pa, make("p"));
  html::element* x = add(pb, make("span"));
  html::element* b = add(pb, make("em"));
  EXPECT_EQ(a2->element_index(), 1);
  sd.clear_queues();
  ASSERT_TRUE(a->swap_with(b, sd.view));
  EXPECT_EQ(pa->child(0), b);
  EXPECT_EQ(pb->child(1), a);
  EXPECT_EQ(b->parent(), pa);
  EXPECT_EQ(a->parent(), pb);
  EXPECT_EQ(b->node_index(), 0);
  EXPECT_EQ(a->node_index(), 1);
  EXPECT_EQ(a->owner_or_parent(), pb);
  // The element indexes are rebuilt on their next use.
  EXPECT_EQ(a->element_index(), 1);
  EXPECT_EQ(x->element_index(), 0);
  ASSERT_EQ(sd.view->children_changes.size(), 2u);
  EXPECT_EQ(sd.view->children_changes[0].element.ptr(), pa);
  EXPECT_EQ(sd.view->children_changes[1].element.ptr(), pb);
  EXPECT_EQ(sd.view->children_changes[0].kind, 3);
  EXPECT_EQ(sd.view->children_changes[1].kind, 3);
  EXPECT_FALSE(sd.view->updates.is_empty());
  // Without a view the places change and nothing else.
  ASSERT_TRUE(a->swap_with(b, nullptr));
  EXPECT_EQ(pa->child(0), a);
  EXPECT_EQ(pb->child(1), b);
}

// Two rows of one body with the same size and style exchange their places and their cells' places
// without a new layout; two paragraphs of different heights are laid out again.
TEST(TreeRelations, SwapInALaidOutParent) {
  layout_test::page pg(
      "<table><tbody id=tb><tr id=r1><td id=c1>1</td><td id=c2>2</td></tr>"
      "<tr id=r2><td id=c3>3</td><td id=c4>4</td></tr></tbody></table>"
      "<div id=d><p id=p1 style='height:10px'>a</p><p id=p2 style='height:30px'>b</p></div>");
  pg.lay_out();
  html::element* r1 = pg.find("r1");
  html::element* r2 = pg.find("r2");
  html::element* c1 = pg.find("c1");
  html::element* c3 = pg.find("c3");
  html::view* v = pg.view();
  r1->ensure_measured(v);
  ASSERT_TRUE(r1->ldata->is_valid() && r2->ldata->is_valid());
  ASSERT_EQ(r1->computed_.ptr(), r2->computed_.ptr());
  const int y1 = r1->ldata->y, y2 = r2->ldata->y, c1y = c1->ldata->y, c3y = c3->ldata->y;
  ASSERT_NE(y1, y2);
  ASSERT_TRUE(r1->swap_with(r2, v));
  EXPECT_EQ(pg.find("tb")->child(0), r2);
  EXPECT_EQ(r1->ldata->y, y2);
  EXPECT_EQ(r2->ldata->y, y1);
  EXPECT_EQ(c1->ldata->y, c3y);
  EXPECT_EQ(c3->ldata->y, c1y);
  EXPECT_TRUE(r1->ldata->is_valid());

  html::element* p1 = pg.find("p1");
  html::element* p2 = pg.find("p2");
  pg.find("d")->ensure_measured(v);
  ASSERT_LT(p1->ldata->y, p2->ldata->y);
  ASSERT_TRUE(p1->swap_with(p2, v));
  EXPECT_EQ(pg.find("d")->child(0), p2);
  pg.find("d")->ensure_measured(v);
  EXPECT_LT(p2->ldata->y, p1->ldata->y);
}

// Two floats of one size and style exchange through the fast path; the floats their parent had
// placed in the old order are let go and placed again in the new one.
TEST(TreeRelations, SwapOfFloatsPlacesThemAnew) {
  layout_test::page pg(
      "<style>.f{float:left;width:20px;height:10px}</style>"
      "<div id=d style='overflow:hidden;width:200px'><div id=f1 class=f></div><div id=f2 class=f></div>"
      "<p>text</p></div>");
  pg.lay_out();
  html::view* v = pg.view();
  html::element* d = pg.find("d");
  html::element* f1 = pg.find("f1");
  html::element* f2 = pg.find("f2");
  d->ensure_measured(v);
  html::floats_ctx* ctx = html::floats_ctx::of(d, false);
  ASSERT_TRUE(ctx && ctx->left.size() == 2);
  ASSERT_EQ(ctx->left[0].ptr(), f1);
  ASSERT_EQ(f1->computed_.ptr(), f2->computed_.ptr());
  ASSERT_TRUE(f1->ldata->is_valid() && f2->ldata->is_valid());
  ASSERT_LT(f1->ldata->x, f2->ldata->x);
  ASSERT_TRUE(f1->swap_with(f2, v));
  EXPECT_EQ(d->child(0), f2);
  ctx = html::floats_ctx::of(d, false);
  ASSERT_TRUE(ctx && ctx->left.size() == 2);
  EXPECT_EQ(ctx->left[0].ptr(), f2);
  EXPECT_EQ(ctx->left[1].ptr(), f1);
  EXPECT_LT(f2->ldata->x, f1->ldata->x);
}

}  // namespace
