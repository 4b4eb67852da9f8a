// The position tests of typing and breaks: PRE text blocks, flow containers and lists, the
// element that holds an inline run, stepping out into a flow container, the following block.
#include <gtest/gtest.h>

#include "html/behaviors/position_tests.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
namespace tag = html::tag;

TEST(position_tests, flow_containers_and_lists) {
  for (int t : {tag::t_div, tag::t_td, tag::t_th, tag::t_blockquote, tag::t_caption, tag::t_address, tag::t_fieldset,
                tag::t_legend, tag::t_dd, tag::t_dt, tag::t_li})
    EXPECT_TRUE(is_flow_container_tag(t)) << t;
  for (int t : {tag::t_p, tag::t_section, tag::t_ul, tag::t_span, tag::t_body}) EXPECT_FALSE(is_flow_container_tag(t)) << t;
  for (int t : {tag::t_ul, tag::t_ol, tag::t_menu, tag::t_dir}) EXPECT_TRUE(is_list_tag(t)) << t;
  EXPECT_FALSE(is_list_tag(tag::t_dl));
}

TEST(position_tests, text_in_pre) {
  richtext_page page("<pre>a<span>b</span></pre><p>c</p>");
  EXPECT_TRUE(is_in_pre(page.view, html::bookmark(page.text(0), 0, false)));
  EXPECT_TRUE(is_in_pre(page.view, html::bookmark(page.text(1), 0, false)));  // the text block is the PRE
  EXPECT_FALSE(is_in_pre(page.view, html::bookmark(page.text(2), 0, false)));
  EXPECT_FALSE(is_in_pre(page.view, html::bookmark()));
}

TEST(position_tests, the_block_after) {
  const struct {
    int from, to;
  } rows[] = {{tag::t_dd, tag::t_dt}, {tag::t_dt, tag::t_dd}, {tag::t_li, tag::t_li}, {tag::t_h1, tag::t_p}, {tag::t_div, tag::t_p}};
  for (const auto& r : rows) {
    tool::handle<html::element> e(new html::element(uint32_t(r.from)));
    e->attributes.set(html::attribute_name_id(tool::chars("id")), tool::wstring(u"x"));
    e->append(tool::handle<html::node>(new html::text(u"t")), nullptr);
    tool::handle<html::element> next = new_sibling_block(e);
    EXPECT_EQ(next->tag_id(), r.to);
    EXPECT_EQ(next->attributes.size(), 0u);
    EXPECT_EQ(next->child_count(), 0);
  }
}

TEST(position_tests, an_inline_run_container_climbs_out_of_a_table_row) {
  richtext_page page("<div id=s><table><tbody><tr><td>x</td></tr></tbody></table></div>");
  html::element* scope = page.find(tag::t_div);
  html::bookmark pos(page.find(tag::t_tr), 0, false);
  EXPECT_EQ(inline_run_container(page.view, pos, scope), scope);
  EXPECT_EQ(pos.node.ptr(), scope);
  html::bookmark in_text(page.text(), 0, false);
  EXPECT_EQ(inline_run_container(page.view, in_text, scope), page.find(tag::t_td));
}

TEST(position_tests, stepping_out_into_a_flow_container) {
  richtext_page page("<div><p>a</p></div><section><p>b</p></section>");
  html::element* p1 = page.find(tag::t_p, 0);
  html::bookmark start(p1, 0, false);
  EXPECT_TRUE(step_out_to_container(start));
  EXPECT_EQ(start.node.ptr(), page.find(tag::t_div));
  EXPECT_EQ(start.pos, 0);
  EXPECT_FALSE(start.after);
  html::bookmark in_section(page.find(tag::t_p, 1), 0, false);
  const html::bookmark kept = in_section;
  EXPECT_FALSE(step_out_to_container(in_section));
  EXPECT_TRUE(in_section == kept);
  html::bookmark middle(page.text(0), 0, true);
  EXPECT_FALSE(step_out_to_container(middle));
}

TEST(position_tests, first_in_container) {
  richtext_page page("<div> <p>a</p><p>b</p></div>");
  EXPECT_TRUE(is_first_in_container(page.find(tag::t_p, 0)));
  EXPECT_FALSE(is_first_in_container(page.find(tag::t_p, 1)));
}

}  // namespace

namespace {

TEST(position_tests, the_block_a_split_stops_at) {
  richtext_page page("<div id=s><p><b>x</b></p><ul><li>y</li></ul></div>");
  html::element* scope = page.find(tag::t_div);
  EXPECT_EQ(enclosing_split_block(page.find(tag::t_b), scope), page.find(tag::t_p));
  EXPECT_EQ(enclosing_split_block(page.find(tag::t_li), scope), page.find(tag::t_li));
  EXPECT_EQ(enclosing_split_block(page.find(tag::t_ul), scope), nullptr);  // a list ends the walk
  EXPECT_EQ(enclosing_split_block(scope, scope), scope);
  EXPECT_EQ(enclosing_split_block(page.find(tag::t_b), page.find(tag::t_b)), page.find(tag::t_b));
}

TEST(position_tests, text_needs_no_new_block_in_a_text) {
  richtext_page page("<p>ab</p>");
  EXPECT_FALSE(needs_block_for_text(page.view, html::bookmark(page.text(), 1, false)));
  EXPECT_FALSE(needs_block_for_text(page.view, html::bookmark()));
}

}  // namespace
