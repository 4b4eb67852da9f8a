// The frame behaviour: documents requested from "src" with only the newest answer loaded, the
// replacement's notices in order, empty and SVG markup, what a load passes on to the document,
// link navigation, "parent:" resources and the history swap.
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "html/dom/svg_document.h"
#include "tests/html/behaviors/frame_page.h"
#include "tool/async/request.h"

namespace {

using frame_test::frame_page;
using frame_test::strings;
using html::behavior::frame_ctl;
using namespace html::attribute_names;

const std::vector<std::pair<std::string, std::string>> two_pages = {
    {"a.htm", "<html><body><p id=pa>page A</p></body></html>"},
    {"b.htm", "<html><body><p id=pb>page B</p></body></html>"},
};

TEST(Frame, SrcLoadsTheNestedDocumentAndAChangeLoadsAgain) {
  frame_page page(two_pages, "<iframe id=f src='a.htm'></iframe>");
  ASSERT_NE(page.frame("f"), nullptr);
  EXPECT_EQ(page.shown("f"), "a.htm");
  EXPECT_NE(page.inner("f", "pa"), nullptr);
  EXPECT_EQ(page.el("f")->element_child_count(), 1);

  tool::value v;
  page.frame("f")->get_value(page.view, page.el("f"), v);
  EXPECT_EQ(v.units(), uint32_t(tool::value::string_url));
  EXPECT_EQ(tool::string(v.get_string().view()), tool::string(page.url("a.htm").c_str()));

  page.el("f")->set_attribute(a_src, editor_test::wide("b.htm"), page.view);
  page.lay();
  EXPECT_EQ(page.shown("f"), "b.htm");
  EXPECT_EQ(page.el("f")->element_child_count(), 1) << "one document at a time";
}

TEST(Frame, OnlyThePendingAnswerLoads) {
  frame_page page({}, "<iframe id=f></iframe>");
  html::element* f = page.el("f");
  frame_ctl* ctl = page.frame("f");
  auto make = [&](const char* name, const char* markup) {
    tool::handle<html::request> rq(new html::request(tool::chars(page.url(name).c_str()), html::DATA_HTML));
    rq->destination = f;
    ctl->on_data_request(page.view, f, rq);
    rq->data.append(reinterpret_cast<const tool::byte*>(markup), strlen(markup));
    return rq;
  };
  tool::handle<html::request> first = make("one.htm", "<p>one</p>");
  tool::handle<html::request> second = make("two.htm", "<p>two</p>");
  EXPECT_EQ(ctl->pending_request.ptr(), second.ptr());
  // The first answer arrives late: dropped, and not pasted into the frame as markup either.
  f->request_done(page.view, first);
  page.lay();
  EXPECT_EQ(page.nested("f"), nullptr);
  EXPECT_EQ(f->child_count(), 0);
  f->request_done(page.view, second);
  page.lay();
  EXPECT_EQ(page.shown("f"), "two.htm");
  EXPECT_EQ(ctl->pending_request.ptr(), nullptr);
  EXPECT_EQ(page.nested("f")->load_request.ptr(), second.ptr()) << "the document owns its request";
}

TEST(Frame, ALoadTellsItsStoryInOrder) {
  frame_page page(two_pages, "<iframe id=f src='a.htm'></iframe>");
  page.events->watched = {html::DOCUMENT_CLOSE_REQUEST, html::HISTORY_PUSH, html::DOCUMENT_CLOSING,
                          html::DOCUMENT_CLOSE,         html::DOCUMENT_READY, html::CONTENT_CHANGED,
                          html::DOCUMENT_COMPLETE};
  page.listen_on("f");
  page.take_events();
  tool::handle<html::document> old(page.nested("f"));
  page.frame("f")->set_value(page.view, page.el("f"), tool::value(editor_test::wide("b.htm")));
  strings log = page.take_events();
  // The unload notices go to the old document and, without bubbling, once more to its frame.
  EXPECT_EQ(log, (strings{"closerequest 2", "historypush 0", "beforeunload 0", "unload 0", "ready 0",
                          "contentchange 1", "complete 1"}));
  EXPECT_EQ(old->parent(), nullptr);
  EXPECT_EQ(page.shown("f"), "b.htm");
}

TEST(Frame, ARefusedUnloadKeepsTheOldDocumentAndAnswersFalse) {
  frame_page page(two_pages, "<iframe id=f src='a.htm'></iframe>");
  page.events->refuse_close = true;
  EXPECT_FALSE(page.load("f", "<p id=x>new</p>"));
  EXPECT_EQ(page.shown("f"), "a.htm");
  page.events->refuse_close = false;
  EXPECT_TRUE(page.load("f", "<p id=x>new</p>"));
  EXPECT_NE(page.inner("f", "x"), nullptr);
}

TEST(Frame, EmptyAndNothingMarkup) {
  frame_page page(two_pages, "<iframe id=f src='a.htm'></iframe>");
  // Zero bytes: the old document goes and none comes; the load succeeded.
  EXPECT_TRUE(page.load("f", ""));
  EXPECT_EQ(page.nested("f"), nullptr);
  EXPECT_EQ(page.el("f")->child_count(), 0);
  // Markup that parses to nothing: an empty document stays, the load failed.
  EXPECT_FALSE(page.load("f", "<!-- nothing -->"));
  ASSERT_EQ(page.el("f")->element_child_count(), 1);
  EXPECT_TRUE(page.el("f")->first_element_child()->is_document());
}

TEST(Frame, WhateverTheFrameHeldGivesWayToTheLoadedDocument) {
  // Markup content of the frame element itself, then an empty document: each load leaves one
  // document, never one beside another.
  frame_page page({}, "<frame id=f style='display: block'><hr><p>fallback</p></frame>");
  ASSERT_GT(page.el("f")->child_count(), 0);
  for (const char* markup : {"<p id=one>1</p>", "<!-- nothing -->", "<p id=two>2</p>", "<p id=three>3</p>"}) {
    page.load("f", markup);
    ASSERT_EQ(page.el("f")->child_count(), 1) << markup;
    EXPECT_TRUE(page.el("f")->first_element_child()->is_document()) << markup;
  }
  EXPECT_NE(page.inner("f", "three"), nullptr);
}

TEST(Frame, AnimationsOffGiveTheRealResultAtOnce) {
  for (bool off : {false, true}) {
    frame_page page({}, "<iframe id=f></iframe>");
    page.view->animations_disabled = off;
    EXPECT_FALSE(page.load("f", "<!-- -->")) << off;
    EXPECT_TRUE(page.load("f", "<p>x</p>")) << off;
  }
}

TEST(Frame, WhatALoadPassesOnToTheDocument) {
  frame_page page({}, "<iframe id=f dir=rtl></iframe><iframe id=g></iframe>");
  ASSERT_TRUE(page.load("f", "<p>x</p>"));
  EXPECT_EQ(editor_test::narrow(page.nested("f")->attributes.get(a_dir).view()), "rtl");
  ASSERT_TRUE(page.load("g", "<p>x</p>"));
  EXPECT_TRUE(page.nested("g")->attributes.get(a_dir).is_empty());

  ASSERT_TRUE(page.load("f", "<svg xmlns='http://www.w3.org/2000/svg' width=10 height=10><rect width=5 height=5/></svg>"));
  EXPECT_TRUE(html::is_svg_document(page.nested("f")));
  ASSERT_TRUE(page.load("g", "<p>x</p>"));
  EXPECT_FALSE(html::is_svg_document(page.nested("g")));

  int32_t debug_attr = html::attribute_name_to_id(tool::chars("debug-mode"));
  struct row {
    const char* text;
    int debug;
  } rows[] = {{"false", 0}, {"no", 0}, {"off", 0}, {"true", 1}, {"yes", 1}, {"on", 1}};
  for (const row& r : rows) {
    page.el("g")->set_attribute(debug_attr, editor_test::wide(r.text), page.view);
    ASSERT_TRUE(page.load("g", "<p>x</p>"));
    EXPECT_EQ(page.nested("g")->debug, r.debug) << r.text;
  }
  EXPECT_EQ(page.nested("g")->load_state, 1) << "the loaded mark";
}

TEST(Frame, ContentStyleAppliesToEveryLoadedDocument) {
  frame_page page({{"look.css", "p { color: #ff0000 }"}}, "<iframe id=f content-style='look.css'></iframe>");
  ASSERT_TRUE(page.load("f", "<p id=p>x</p>"));
  EXPECT_TRUE(page.red(page.inner("f", "p")));
  page.el("f")->remove_attribute(html::attribute_name_to_id(tool::chars("content-style")), page.view);
  ASSERT_TRUE(page.load("f", "<p id=p>x</p>"));
  EXPECT_FALSE(page.red(page.inner("f", "p")));
}

// ---- Links

const char* long_page =
    "<html><head><style>iframe { behavior: frame; display: block; width: 50px; height: 50px }</style></head>"
    "<body id=body style='margin:0; height: 200px; overflow: auto'><a id=top href='#far'>down</a><a id=hash href='#'>x</a>"
    "<a id=up target=_top href='b.htm'>up</a><a id=there target=other href='b.htm'>there</a>"
    "<a id=missing target=nowhere href='b.htm'>missing</a>"
    "<a id=odd target=\"'],a[id='\" href='b.htm'>odd</a><a id=oddanchor href=\"#'],a[id='\">odd anchor</a>"
    "<iframe id=inner name=other></iframe><div style='height:2000px'></div><p id=far>far</p></body></html>";

TEST(FrameLinks, AFragmentScrollsAndIsRecorded) {
  frame_page page({{"long.htm", long_page}, {"b.htm", "<p>b</p>"}}, "<iframe id=f src='long.htm'></iframe>");
  page.events->watched = {html::HISTORY_PUSH, html::HISTORY_DROP};
  page.take_events();
  page.click_link(page.inner("f", "top"));
  EXPECT_EQ(page.take_events(), (strings{"historypush 1"}));
  EXPECT_GT(page.inner("f", "body")->scroll_position().y, 1000);
  EXPECT_EQ(page.shown("f"), "long.htm") << "no reload";
  // An anchor that is not displayed cannot be scrolled to: its record is dropped again.
  page.inner("f", "far")->set_attribute(a_style, editor_test::wide("display: none"), page.view);
  page.lay();
  page.click_link(page.inner("f", "top"));
  EXPECT_EQ(page.take_events(), (strings{"historypush 1", "historydrop 1"}));
}

TEST(FrameLinks, TargetsAndTheLinksLeftToOthers) {
  frame_page page({{"long.htm", long_page}, {"b.htm", "<p id=pb>b</p>"}},
                  "<iframe id=f src='long.htm'></iframe><iframe id=sibling name=other></iframe>");
  frame_ctl* f = page.frame("f");
  html::element* fe = page.el("f");
  // "#" and underscore targets are not the frame's.
  EXPECT_FALSE(f->follow_link(page.view, fe, page.inner("f", "hash")));
  EXPECT_FALSE(f->follow_link(page.view, fe, page.inner("f", "up")));
  // Without a history element the names are looked up below this frame: the frame nested in its
  // document takes the load, not the sibling of the same name.
  EXPECT_TRUE(f->follow_link(page.view, fe, page.inner("f", "there")));
  page.lay();
  html::element* inner = page.inner("f", "inner");
  ASSERT_NE(inner, nullptr);
  html::document* inner_doc = frame_ctl::get_document(inner);
  ASSERT_NE(inner_doc, nullptr);
  EXPECT_NE(inner_doc->element_by_id(editor_test::wide("pb").view()), nullptr);
  EXPECT_EQ(page.shown("sibling"), "");
  EXPECT_EQ(page.shown("f"), "long.htm");
  // A target text that would be a selector fragment names no frame: the link loads here.
  EXPECT_TRUE(f->follow_link(page.view, fe, page.inner("f", "odd")));
  page.lay();
  EXPECT_EQ(page.shown("f"), "b.htm");
}

TEST(FrameLinks, AnAnchorThatLooksLikeASelectorMatchesNothing) {
  frame_page page({{"long.htm", long_page}}, "<iframe id=f src='long.htm'></iframe>");
  page.events->watched = {html::HISTORY_PUSH};
  page.take_events();
  page.click_link(page.inner("f", "oddanchor"));
  // No anchor found: no scroll record; the document's URL with that fragment loads instead.
  EXPECT_EQ(page.take_events(), (strings{"historypush 0"}));
}

TEST(FrameLinks, AMissingTargetLoadsIntoThisFrame) {
  frame_page page({{"long.htm", long_page}, {"b.htm", "<p id=pb>b</p>"}}, "<iframe id=f src='long.htm'></iframe>");
  page.click_link(page.inner("f", "missing"));
  EXPECT_EQ(page.shown("f"), "b.htm");
}

TEST(FrameLinks, ParentResourcesResolveBesideTheHostButKeepTheirOrigin) {
  const char* css = "p { color: #ff0000 }";
  frame_page page({{"x.css", css}}, "<iframe id=f></iframe>");
  const std::string nested = "<html><head><link rel=stylesheet href='parent:x.css'></head><body><p id=p>x</p></body></html>";
  auto red = [&] { return page.red(page.inner("f", "p")); };
  // Nested in a sub-folder: the sheet comes from the host's folder.
  ASSERT_TRUE(page.load("f", nested, "sub/n.htm"));
  EXPECT_TRUE(red());
  // A nested document from the network may not read a local file through "parent:".
  std::string u = "http://127.0.0.1:9/sub/n.htm";
  ASSERT_TRUE(page.frame("f")->load_html(page.view, page.el("f"), tool::chars(u.c_str()),
                                         tool::bytes(reinterpret_cast<const tool::byte*>(nested.data()), nested.size())));
  page.lay();
  EXPECT_FALSE(red());
}

// ---- The history swap

TEST(FrameSwap, AnEmptyBlockEmptiesTheFrameAndReturnsItsDocument) {
  frame_page page(two_pages, "<iframe id=f src='a.htm'></iframe>");
  tool::handle<html::document> a(page.nested("f"));
  html::behavior::frame_state_params s;
  ASSERT_TRUE(page.el("f")->dispatch_to_behaviors(page.view, s));
  EXPECT_EQ(page.el("f")->child_count(), 0);
  EXPECT_EQ(s.document.ptr(), a.ptr());
  EXPECT_EQ(a->parent(), nullptr);
  // Swapping it back shows the same document, not a reload.
  ASSERT_TRUE(page.el("f")->dispatch_to_behaviors(page.view, s));
  EXPECT_EQ(page.nested("f"), a.ptr());
  EXPECT_EQ(s.document.ptr(), nullptr);
}

TEST(Frame, LargeContentMarksTheDocument) {
  std::string many = "<html><body>";
  for (int i = 0; i < 65; ++i) many += "<p>x</p>";
  frame_page page({}, "<iframe id=f></iframe>");
  ASSERT_TRUE(page.load("f", many + "</body></html>"));
  EXPECT_TRUE(page.nested("f")->large_content());
  page.frame("f")->on_size(page.view, page.el("f"));
  EXPECT_NE(page.nested("f")->flags & frame_ctl::flag_large_content, 0u);
  ASSERT_TRUE(page.load("f", "<html><body><p>x</p></body></html>"));
  EXPECT_FALSE(page.nested("f")->large_content());
}

}  // namespace
