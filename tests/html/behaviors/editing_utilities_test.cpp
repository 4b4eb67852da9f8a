// The editing utilities: position steps and counts, backward node walks, the resumable node
// walker, pending span changes and element descriptions.
#include <gtest/gtest.h>

#include <string>

#include "html/behaviors/element_shapes.h"
#include "html/behaviors/node_walker.h"
#include "html/behaviors/pending_spans.h"
#include "html/behaviors/rich_positions.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
namespace tag = html::tag;

std::string name_of(html::node* n) {
  if (!n) return "-";
  if (n->is_text()) return "'" + editor_test::narrow(n->text()) + "'";
  return std::string(n->node_name().c_str());
}

TEST(editing_utilities, move_by_and_steps_between) {
  richtext_page page("<p>ab</p><p>c</p>");
  html::node* ab = page.text(0);
  html::bookmark start(ab, 0, false);

  html::bookmark p = start;
  EXPECT_TRUE(move_by(p, 0));  // no step
  EXPECT_TRUE(p == start);
  const struct {
    int count;
    int pos;
    bool after;
  } rows[] = {{1, 0, true}, {2, 1, false}, {3, 1, true}};
  for (const auto& r : rows) {
    html::bookmark q = start;
    ASSERT_TRUE(move_by(q, r.count)) << r.count;
    EXPECT_EQ(q.node.ptr(), ab) << r.count;
    EXPECT_EQ(q.pos, r.pos) << r.count;
    EXPECT_EQ(q.after, r.after) << r.count;
    EXPECT_EQ(steps_between(start, q), r.count);
    EXPECT_EQ(steps_between(q, start), -r.count);
    html::bookmark back = q;
    ASSERT_TRUE(move_by(back, -r.count));
    EXPECT_TRUE(back.same_as(start)) << r.count;
  }
  EXPECT_EQ(steps_between(start, start), 0);
  // Across the block boundary into the next paragraph's text.
  html::bookmark c(page.text(1), 0, false);
  int n = steps_between(start, c);
  EXPECT_GT(n, 4);
  html::bookmark q = start;
  ASSERT_TRUE(move_by(q, n));
  EXPECT_TRUE(q.same_as(c));

  html::bookmark none;
  EXPECT_FALSE(move_by(none, 1));
}

TEST(editing_utilities, a_step_past_the_document_end_fails) {
  richtext_page page("<p>a</p>");
  html::element* html_el = page.root();
  while (html_el->parent() && !html_el->parent()->is_document()) html_el = html_el->parent();
  html::bookmark end = html_el->end_position();
  ASSERT_TRUE(end.is_live());
  html::bookmark p = end;
  EXPECT_FALSE(move_by(p, 1));
  // An unreachable later position stops the count instead of running on.
  html::bookmark a(page.text(0), 0, false);
  EXPECT_GE(steps_between(a, end), 1);
}

TEST(editing_utilities, normalized_copy_applies_the_end_rule) {
  richtext_page page("<p>ab</p><p></p>");
  html::node* ab = page.text(0);
  html::bookmark past(ab, 7, false);
  html::bookmark n = normalized_copy(past);
  EXPECT_EQ(n.pos, 1);
  EXPECT_TRUE(n.after);
  EXPECT_EQ(past.pos, 7);  // the original stays
  tool::handle<html::node> empty(new html::text(u""));
  page.find(tag::t_p, 1)->append(empty, page.view);
  html::bookmark e = normalized_copy(html::bookmark(empty, 3, true));
  EXPECT_EQ(e.pos, 0);
  EXPECT_FALSE(e.after);
  html::bookmark detached = normalized_copy(html::bookmark(new html::text(u"xyz"), 9, false));
  EXPECT_EQ(detached.pos, 9);  // not attached: copied as it stands
}

TEST(editing_utilities, backward_node_walks) {
  richtext_page page("<p>a<b>b</b></p><p>c</p>");
  html::element* root = page.root();
  html::element* p1 = page.find(tag::t_p, 0);
  html::element* p2 = page.find(tag::t_p, 1);
  EXPECT_EQ(prev_node_before(p1, root), nullptr);  // never the root
  EXPECT_EQ(name_of(prev_node_before(p2, root)), "'b'");
  EXPECT_EQ(prev_node_before(page.find(tag::t_b), root), page.text(0));
  EXPECT_EQ(prev_node_before(page.text(0), root), p1);
  html::node* leaf = page.text(2);
  EXPECT_EQ(last_descendant(leaf), leaf);
  EXPECT_EQ(name_of(last_descendant(p1)), "'b'");
  EXPECT_EQ(prev_sibling_or_ancestor_sibling(page.text(1), root), page.text(0));  // b's text: B's sibling
  EXPECT_EQ(prev_sibling_or_ancestor_sibling(page.text(2), root), p1);
  EXPECT_EQ(prev_sibling_or_ancestor_sibling(page.text(0), root), nullptr);
}

// The names a walker yields, in order.
std::string walk(node_walker& w) {
  std::string out;
  for (tool::handle<html::node> n; w.next(n);) out += (out.empty() ? "" : " ") + name_of(n);
  return out;
}

TEST(editing_utilities, node_walker) {
  richtext_page page("<div><p>a</p><ul><li>b</li></ul></div><p>c</p>");
  auto is = [](int t) { return [t](html::view*, html::element* e) { return e->tag_id() == t; }; };
  auto is_p_or_li = [](html::view*, html::element* e) { return e->tag_id() == tag::t_p || e->tag_id() == tag::t_li; };
  auto is_block = [](html::view*, html::element* e) {
    return e->tag_id() == tag::t_div || e->tag_id() == tag::t_p || e->tag_id() == tag::t_li;
  };
  const struct {
    const char* name;
    bool forward;
    node_walker::predicate accept, prune;
    bool skip;
    const char* want;
  } rows[] = {
      {"all forward", true, {}, {}, false, "div p 'a' ul li 'b' p 'c'"},
      // Backward from the root's last child: its own children are not entered.
      {"all backward", false, {}, {}, false, "p 'b' li ul 'a' p div"},
      // A rejected DIV's children are still visited.
      {"accept rejects parents", true, is_p_or_li, {}, false, "p li p"},
      {"prune the list", true, is_p_or_li, is(tag::t_ul), false, "p p"},
      // Backward, a subtree is met at its top after its children.
      {"prune backward", false, is_p_or_li, is(tag::t_ul), false, "p li p"},
      {"skip children of yielded", true, is_block, {}, true, "div p"},
      {"children of yielded", true, is_block, {}, false, "div p li p"},
      {"prune the only child of the root's first", true, {}, is(tag::t_div), false, "p 'c'"},
  };
  for (const auto& r : rows) {
    node_walker w;
    w.view = page.view;
    w.forward = r.forward;
    w.root = page.root();
    w.accept = r.accept;
    w.prune = r.prune;
    w.skip_children_of_yielded = r.skip;
    EXPECT_EQ(walk(w), r.want) << r.name;
    EXPECT_EQ(w.state, node_walker::walk_state::idle) << r.name;
    EXPECT_EQ(walk(w), r.want) << r.name << ": a finished walk starts over";
  }
  richtext_page one("<p>a</p>");
  node_walker w;
  w.root = one.root();
  w.prune = is(tag::t_p);
  tool::handle<html::node> n;
  EXPECT_FALSE(w.next(n));  // the root's only child pruned: over at once
}

TEST(editing_utilities, pending_spans) {
  pending_spans ps;
  EXPECT_TRUE(ps.is_empty());
  ps.apply_tags.push(tag::t_b);
  ps.apply_tags.push(tag::t_i);
  ps.apply_tags.push(tag::t_b);
  ps.remove_lists.push(tool::array<int>{tag::t_b, tag::t_strong});
  ps.remove_lists.push(tool::array<int>{tag::t_u});
  ps.remove_lists.push(tool::array<int>{tag::t_strong});
  const int bold[] = {tag::t_b, tag::t_strong};
  const int u[] = {tag::t_u}, s[] = {tag::t_s};
  EXPECT_TRUE(ps.apply_has_any(tag_slice(bold, 2)));
  EXPECT_FALSE(ps.apply_has_any(tag_slice(u, 1)));
  EXPECT_TRUE(ps.remove_has_any(tag_slice(u, 1)));
  EXPECT_FALSE(ps.remove_has_any(tag_slice(s, 1)));

  // Only the latest list sharing a tag goes; the earlier one stays.
  EXPECT_TRUE(ps.drop_remove_list_with_any(tag_slice(bold, 2)));
  ASSERT_EQ(ps.remove_lists.size(), 2u);
  EXPECT_EQ(ps.remove_lists[0].size(), 2u);
  EXPECT_EQ(ps.remove_lists[1][0], tag::t_u);
  EXPECT_FALSE(ps.drop_remove_list_with_any(tag_slice(s, 1)));

  std::string order;
  ps.each_remove_list([&](tag_slice l) { order += std::to_string(l.length); });
  EXPECT_EQ(order, "12");  // the latest list first

  // The first given tag held goes, at its first occurrence.
  const int i_then_b[] = {tag::t_s, tag::t_i, tag::t_b};
  EXPECT_TRUE(ps.drop_first_apply_tag(tag_slice(i_then_b, 3)));
  ASSERT_EQ(ps.apply_tags.size(), 2u);
  EXPECT_EQ(ps.apply_tags[0], tag::t_b);
  EXPECT_EQ(ps.apply_tags[1], tag::t_b);
  EXPECT_TRUE(ps.drop_first_apply_tag(tag_slice(bold, 2)));
  EXPECT_EQ(ps.apply_tags.size(), 1u);
  EXPECT_FALSE(ps.drop_first_apply_tag(tag_slice(u, 1)));

  ps.clear();
  EXPECT_TRUE(ps.is_empty());

  // Undefined and null ids read as 0.
  const int undefined[] = {-2}, null_id[] = {-1}, zero[] = {0};
  EXPECT_TRUE(tags_intersect(tag_slice(undefined, 1), tag_slice(null_id, 1)));
  EXPECT_TRUE(tags_intersect(tag_slice(zero, 1), tag_slice(undefined, 1)));
  EXPECT_FALSE(tags_intersect(tag_slice(u, 1), tag_slice(bold, 2)));
}

html::attribute_entry attr(const char* name, const char16_t* value) {
  return html::attribute_entry{uint32_t(html::attribute_name_id(tool::chars(name))), tool::wstring(value)};
}

TEST(editing_utilities, element_shapes) {
  element_shape b_red{{attr("class", u"red"), attr("title", u"t")}, tag::t_b};
  element_shape any_red{{attr("class", u"red"), attr("title", u"t")}, 0};
  element_shape span_red{{attr("class", u"red"), attr("title", u"t")}, tag::t_span};
  element_shape swapped{{attr("title", u"t"), attr("class", u"red")}, tag::t_b};
  element_shape b_blue{{attr("class", u"blue"), attr("title", u"t")}, tag::t_b};
  element_shape b_one{{attr("class", u"red")}, tag::t_b};
  EXPECT_TRUE(same_shape(b_red, b_red));
  EXPECT_TRUE(same_shape(b_red, any_red));  // 0 matches any tag
  EXPECT_FALSE(same_shape(b_red, span_red));
  EXPECT_FALSE(same_shape(b_red, swapped));  // pairwise, in order
  EXPECT_FALSE(same_shape(b_red, b_blue));
  EXPECT_FALSE(same_shape(b_red, b_one));

  element_shape class_any{{attr("class", u"")}, 0};
  element_shape class_blue{{attr("class", u"blue")}, 0};
  EXPECT_TRUE(has_attributes_of(b_red, class_any));  // an empty value asks for the name only
  EXPECT_FALSE(has_attributes_of(b_red, class_blue));
  EXPECT_TRUE(has_attributes_of(b_red, element_shape{}));
  EXPECT_TRUE(has_attributes_of(b_red, b_one));
  EXPECT_FALSE(has_attributes_of(b_one, b_red));

  richtext_page page("<b class=red title=t>x</b>");
  EXPECT_TRUE(same_shape(element_shape::of(page.find(tag::t_b)), b_red));
}

}  // namespace
