// Loading and unloading documents: the document notices in order as a window-level handler sees
// them, a refused close request, handlers that load again or close the view in the middle of a
// load, SVG documents, loading from URLs, markup and view setup, reload, the unload notices sent
// to an element and its parent, and the animations an unload stops. Pages from the network are in
// the network tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/svg_document.h"
#include "html/paint/animation.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/window_params.h"
#include "tests/html/view/router_fixture.h"
#include "tests/html/view/loading_window.h"
#include "tests/html/view/test_window.h"

namespace {

using loading_test::loading_window;
using loading_test::url_of;
using router_test::temp_folder;
using strings = std::vector<std::string>;

TEST(DocumentLoading, NoticesInOrder) {
  loading_window w;
  std::u16string parsed_data;
  w.log->act = [&](html::event_behavior& evt) {
    if (evt.code() == html::DOCUMENT_PARSED && evt.target.ptr() == evt.source()) {
      tool::wstring t = evt.data().to_string();
      parsed_data.assign(t.view().start, t.view().length);
    }
  };
  ASSERT_TRUE(w.load("<p id=one>1</p>", "file:///load/one.htm"));
  EXPECT_EQ(w.notices(), (strings{"192/0", "196/0", "195/0", "21/1", "152/1"}));
  EXPECT_EQ(parsed_data, u"file:///load/one.htm");  // "parsed" carries the document's URL
  html::element* old_root = w.v->root_element.ptr();
  EXPECT_TRUE(old_root->state & 0x40000000u);  // ready

  ASSERT_TRUE(w.load("<p id=two>2</p>", "file:///load/two.htm"));
  // The document answers the close question and the closing notice with its own events (199, 200).
  EXPECT_EQ(w.notices(),
            (strings{"199/2", "193/2", "200/0", "198/0", "194/0", "192/0", "196/0", "195/1", "21/3", "152/1"}));
  EXPECT_EQ(url_of(w.v), "file:///load/two.htm");
  EXPECT_NE(w.by_id(u"two"), nullptr);
  EXPECT_TRUE(w.v->current_document()->loaded);
}

// An animation that runs until stopped and notes the stop.
class endless_animation : public html::animation {
 public:
  bool stopped = false;
  int32_t start(html::view*, html::element*, const html::style*, const html::style*) override { return 16; }
  int32_t step(html::view*, html::element*, int32_t) override { return 16; }
  void stop(html::view*, html::element*) override { stopped = true; }
};

TEST(DocumentLoading, UnloadingStopsTheDocumentsAnimations) {
  loading_window w;
  ASSERT_TRUE(w.load("<p id=moving>m</p>", "file:///load/moving.htm"));
  tool::handle<endless_animation> a(new endless_animation());
  ASSERT_TRUE(w.v->start_animation(w.by_id(u"moving"), a, nullptr, nullptr));
  ASSERT_TRUE(w.v->has_animations());
  ASSERT_TRUE(w.v->unload_document(false));
  EXPECT_TRUE(a->stopped);
  EXPECT_FALSE(w.v->has_animations());
  EXPECT_TRUE(w.v->posted_events.is_empty());  // the end event went out with the queues
}

TEST(DocumentLoading, RefusedCloseRequestKeepsTheOldDocument) {
  loading_window w;
  ASSERT_TRUE(w.load("<p id=one>1</p>", "file:///load/one.htm"));
  w.notices();
  tool::handle<html::element> old_root = w.v->root_element;
  w.log->act = [](html::event_behavior& evt) {
    if (evt.code() == html::DOCUMENT_CLOSE_REQUEST) evt.code_word |= html::EVENT_REFUSED;
  };
  EXPECT_FALSE(w.load("<p id=two>2</p>", "file:///load/two.htm"));
  EXPECT_EQ(w.v->root_element.ptr(), old_root.ptr());
  EXPECT_NE(w.by_id(u"one"), nullptr);
  EXPECT_EQ(w.by_id(u"two"), nullptr);
  EXPECT_EQ(w.notices(), (strings{"199/2", "193/2"}));
  EXPECT_FALSE(w.v->ask_close(old_root, 0));
  EXPECT_FALSE(w.v->unload_document(false));
  EXPECT_TRUE(w.v->unload_document(true));
  EXPECT_EQ(w.v->root_element, nullptr);
}

// A handler that loads another document, or closes the view, while a load sends "newdocument" or
// "unload": the outer load stops and answers false, leaving one whole document or none.
TEST(DocumentLoading, HandlersThatLoadOrCloseMidLoad) {
  struct row {
    uint32_t code;
    bool close;
    std::string left;  // the URL of the document left, or "none"
  };
  const row rows[] = {
      {html::DOCUMENT_CREATED, false, "file:///load/inner.htm"},
      {html::DOCUMENT_CLOSE, false, "file:///load/inner.htm"},
      {html::DOCUMENT_CLOSE_REQUEST, false, "file:///load/inner.htm"},
      {html::DOCUMENT_CREATED, true, "none"},
      {html::DOCUMENT_CLOSE, true, "none"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.code) + (r.close ? " close" : " load"));
    loading_window w;
    ASSERT_TRUE(w.load("<p id=first>0</p>", "file:///load/first.htm"));
    bool acted = false;
    html::view* v = w.v;
    loading_window* pw = &w;
    w.log->act = [&, v, pw](html::event_behavior& evt) {
      if (evt.code() != r.code || acted) return;
      acted = true;
      if (r.close)
        v->closed = true;
      else
        EXPECT_TRUE(pw->load("<p id=inner>in</p>", "file:///load/inner.htm"));
    };
    EXPECT_FALSE(w.load("<p id=outer>out</p>", "file:///load/outer.htm"));
    EXPECT_TRUE(acted);
    EXPECT_EQ(url_of(w.v), r.left);
    EXPECT_EQ(w.by_id(u"outer"), nullptr);
    EXPECT_EQ(w.by_id(u"first"), nullptr);
    if (r.left != "none") {
      EXPECT_NE(w.by_id(u"inner"), nullptr);
      EXPECT_EQ(w.v->root_element->view(), w.v.ptr());
    }
    w.log->act = nullptr;
    w.v->closed = false;
  }
}

TEST(DocumentLoading, ClosingViewLoadsNothing) {
  loading_window w;
  w.v->closed = true;
  EXPECT_FALSE(w.load("<p>x</p>", "file:///load/x.htm"));
  EXPECT_EQ(w.v->root_element, nullptr);
}

TEST(DocumentLoading, SvgMarkupMakesAnSvgDocument) {
  loading_window w;
  ASSERT_TRUE(w.load("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>",
                     "file:///load/pic.svg"));
  EXPECT_TRUE(html::is_svg_document(w.v->root_element));
  ASSERT_TRUE(w.load("<p>plain</p>", "file:///load/plain.htm"));
  EXPECT_FALSE(html::is_svg_document(w.v->root_element));
}

TEST(DocumentLoading, LoadUrlServesOnlyImmediateSources) {
  temp_folder tmp;
  tmp.file("page.htm", "<p id=disk>disk</p>");
  loading_window w;
  std::string url = tmp.url("page.htm");
  EXPECT_TRUE(w.v->load_url(tool::chars(url.c_str(), url.size())));
  EXPECT_NE(w.by_id(u"disk"), nullptr);
  EXPECT_EQ(w.v->current_document()->load_request->url, tool::string(tool::chars(url.c_str(), url.size())));
  EXPECT_EQ(w.v->doc_request, nullptr);

  std::string missing = tmp.url("missing.htm");
  EXPECT_FALSE(w.v->load_url(tool::chars(missing.c_str(), missing.size())));
  EXPECT_NE(w.by_id(u"disk"), nullptr);
}

TEST(DocumentLoading, SetupWithMarkupOrUrl) {
  temp_folder tmp;
  tmp.file("setup.htm", "<p id=url>u</p>");
  {
    loading_window w;
    html::window_params p(html::window_child);
    static const char markup[] = "<p id=bytes>b</p>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup), sizeof markup - 1);
    p.url = tool::string("file:///setup/bytes.htm");
    EXPECT_TRUE(w.v->setup_document(p));
    EXPECT_NE(w.by_id(u"bytes"), nullptr);
    EXPECT_EQ(w.v->current_document()->load_request->method, 5);
  }
  {
    loading_window w;
    html::window_params p(html::window_child);
    std::string url = tmp.url("setup.htm");
    p.url = tool::string(tool::chars(url.c_str(), url.size()));
    EXPECT_TRUE(w.v->setup_document(p));
    EXPECT_NE(w.by_id(u"url"), nullptr);
    std::string missing = tmp.url("missing.htm");
    html::window_params q(html::window_child);
    EXPECT_FALSE(w.v->setup_document(q));  // neither URL nor markup
  }
  {
    loading_window w;
    html::window_params p(html::window_child);
    std::string url = tmp.url("missing.htm");
    p.url = tool::string(tool::chars(url.c_str(), url.size()));
    EXPECT_FALSE(w.v->setup_document(p));
    EXPECT_EQ(w.v->root_element, nullptr);
  }
  {
    // A refused close request: setup reports that nothing was loaded.
    loading_window w;
    ASSERT_TRUE(w.load("<p id=kept>k</p>", "file:///setup/kept.htm"));
    w.log->act = [](html::event_behavior& evt) {
      if (evt.code() == html::DOCUMENT_CLOSE_REQUEST) evt.code_word |= html::EVENT_REFUSED;
    };
    html::window_params p(html::window_child);
    static const char markup[] = "<p>new</p>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup), sizeof markup - 1);
    EXPECT_FALSE(w.v->setup_document(p));
    EXPECT_NE(w.by_id(u"kept"), nullptr);
  }
}

TEST(DocumentLoading, ReloadLoadsTheDocumentUrlAgain) {
  temp_folder tmp;
  tmp.file("page.htm", "<p id=v1>1</p>");
  loading_window w;
  std::string url = tmp.url("page.htm");
  ASSERT_TRUE(w.v->load_url(tool::chars(url.c_str(), url.size())));
  tool::handle<html::element> before = w.v->root_element;
  tmp.file("page.htm", "<p id=v2>2</p>");
  html::event_behavior reload(nullptr, nullptr, html::DOCUMENT_RELOAD, 0);
  EXPECT_TRUE(w.v->on_behavior_event(w.v, nullptr, reload));
  EXPECT_NE(w.v->root_element.ptr(), before.ptr());
  EXPECT_NE(w.by_id(u"v2"), nullptr);
  EXPECT_TRUE(static_cast<html::document*>(before.ptr())->reloading);

  html::event_behavior other(nullptr, nullptr, html::DOCUMENT_READY, 0);
  EXPECT_FALSE(w.v->on_behavior_event(w.v, nullptr, other));
  ASSERT_TRUE(w.v->unload_document(true));
  EXPECT_FALSE(w.v->on_behavior_event(w.v, nullptr, reload));
}

TEST(DocumentLoading, UnloadNoticesGoToTheElementAndItsParentWithoutBubbling) {
  view_test::shown_page page;
  html::element* body = page.add(page.doc, "body");
  html::element* frame = page.add(body, "frame");
  page.window->notify_before_unload(frame);
  page.window->notify_unload(frame);
  EXPECT_EQ(view_test::log(), (view_test::strings{"frame behavior c6", "body behavior c6", "frame behavior c2",
                                                   "body behavior c2"}));
  view_test::log().clear();
  page.window->record_view = false;
  page.window->notify_unload(page.doc);  // the root has no parent: it bubbles as its code says
  EXPECT_EQ(view_test::log().front(), "root behavior 80c2");
}

}  // namespace
