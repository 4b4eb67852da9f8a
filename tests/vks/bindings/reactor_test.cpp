// The "reactor" behaviour builds its component from the view's event queue, never inside the
// attach: while the document loads, and when script makes one after the document is ready. An
// element outside any document refuses it; attached again after a build, it builds again.
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {
namespace {

constexpr const char* page =
    "<html><head><script type='text/vkscript'>"
    "var made = 0;"
    "function Late(attrs) { made += 1; var a = attrs || {}; return <strong id={a.tag}>{a.word}</strong>; }"
    "</script></head><body>"
    "<div id=loading><reactor type=Late tag=one word=first/></div><div id=later></div><div id=plain></div>"
    "</body></html>";

std::string html_of(xview* v, const char* id) { return run(v, std::string("stdout.println($(div#") + id + ").html);"); }

TEST(Reactor, BuildsFromTheQueueAfterTheAttach) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  // Loading attached it: the element is still there until the queued event arrives.
  EXPECT_EQ(run(v, "stdout.println(made, $(div#loading reactor) ? 'waiting' : 'gone');"), "out: 0 waiting\n");
  v->deliver_queues(false);
  EXPECT_EQ(html_of(v, "loading"), "out: <strong id=\"one\">first</strong>\n");

  // Made by script after the document is ready: the script's own event ends before the build.
  EXPECT_EQ(run(v, "$(div#later).html = \"<reactor type=Late tag=two word=second/>\";"
                   "stdout.println(made, $(div#later reactor) ? 'waiting' : 'gone');"),
            "out: 1 waiting\n");
  v->deliver_queues(false);
  EXPECT_EQ(html_of(v, "later"), "out: <strong id=\"two\">second</strong>\n");
  EXPECT_EQ(run(v, "stdout.println(made);"), "out: 2\n");
  v->close();
}

TEST(Reactor, RefusedWithoutADocumentAndBuildsAgainWhenAttachedAgain) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  v->deliver_queues(false);
  EXPECT_EQ(run(v, "stdout.println(made);"), "out: 1\n");

  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  loose->attributes.set(html::attribute_names::a_type, tool::wstring(u"Late"));
  EXPECT_FALSE(loose->attach_behavior_by_name(v, tool::chars("reactor")));
  EXPECT_EQ(loose->first_behavior(), nullptr);
  v->deliver_queues(false);
  EXPECT_EQ(run(v, "stdout.println(made);"), "out: 1\n");

  // A reactor attached to a document element builds each time it is attached.
  html::element* host = html::select_first(v, v->current_document(), u"div#plain", false, false);
  ASSERT_NE(host, nullptr);
  for (int round = 0; round < 2; ++round) {
    tool::handle<html::element> e(new html::element(html::tag::t_div));
    e->attributes.set(html::attribute_names::a_type, tool::wstring(u"Late"));
    host->append(e, v);
    EXPECT_TRUE(e->attach_behavior_by_name(v, tool::chars("reactor")));
    v->deliver_queues(false);
  }
  EXPECT_EQ(run(v, "stdout.println(made, $(div#plain).html);"), "out: 3 <strong id></strong><strong id></strong>\n");
  v->close();
}

}  // namespace
}  // namespace vks::testing
