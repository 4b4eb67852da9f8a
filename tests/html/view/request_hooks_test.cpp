// An element's turns with a resource request: routing offered root first with the requester's
// answer, completion rising to the document, HTML taken as content once, the document dispatching
// images, sheets and cursors and counting its pending requests down to one DOCUMENT_COMPLETE, and
// both walks over 100,000 nested elements.
#include <gtest/gtest.h>

#include "html/dom/document.h"
#include "html/dom/state_bits.h"
#include "html/view/event.h"
#include "tool/async/request.h"
#include "tool/utf8.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

class data_behavior : public recording_behavior {
 public:
  using recording_behavior::recording_behavior;
  bool on_data_arrived(html::view*, html::element* e, html::request* rq) override {
    log().push_back(label + " arrived " + name_of(e) + " " + std::to_string(int(rq->consumed)));
    return answer;
  }
  bool on_data_request(html::view*, html::element* e, html::request*) override {
    log().push_back(label + " request " + name_of(e));
    return answer;
  }
};

tool::handle<html::request> request(const char* url, int32_t type, const char* body = nullptr) {
  tool::handle<html::request> rq(new html::request(tool::chars(url), type));
  if (body) rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(body), strlen(body)));
  return rq;
}

strings child_tags(html::element* e) {
  strings out;
  for (int i = 0; i < e->child_count(); ++i)
    if (e->child(i)->is_element()) out.push_back(name_of(static_cast<html::element*>(e->child(i))));
  return out;
}

struct request_page : shown_page {
  html::element* a;
  html::element* b;
  tool::handle<data_behavior> top{new data_behavior("top")};
  tool::handle<data_behavior> mid{new data_behavior("mid")};
  tool::handle<data_behavior> own{new data_behavior("own")};
  request_page() {
    a = add(doc, "a");
    b = add(a, "b", html::tag::t_img);
    doc->insert_behavior(window, top);
    a->insert_behavior(window, mid);
    b->insert_behavior(window, own);
    log().clear();
  }
};

TEST(RequestHooks, RoutingIsOfferedRootFirstAndAnswersTheRequester) {
  struct row {
    bool top_answers, own_answers, answer;
  };
  for (row r : {row{true, false, false}, row{false, true, true}, row{true, true, true}}) {
    request_page p;
    p.top->answer = r.top_answers;
    p.own->answer = r.own_answers;
    tool::handle<html::request> rq = request("res:x.png", html::DATA_IMAGE);
    EXPECT_EQ(p.b->route_request(p.window, rq), r.answer);
    EXPECT_EQ(log(), (strings{"top request root", "mid request a", "own request b"}));
  }
  // Without a parent the element's own behaviours are all that is asked.
  request_page p;
  eh lone(new html::element(html::tag::t_div));
  lone->attributes.set(4, tool::wstring(u"lone"));
  tool::handle<data_behavior> solo(new data_behavior("solo", true));
  lone->insert_behavior(p.window, solo);
  log().clear();
  tool::handle<html::request> rq = request("res:x.png", html::DATA_IMAGE);
  EXPECT_TRUE(lone->route_request(p.window, rq));
  lone->request_done(p.window, rq);
  EXPECT_EQ(log(), (strings{"solo request lone", "solo arrived lone 255"}));
}

TEST(RequestHooks, HtmlDataBecomesTheRequestersContentOnce) {
  request_page p;
  tool::handle<html::request> rq = request("file:///t/part.htm", html::DATA_HTML, "<p id=one>x</p><p id=two>y</p>");
  p.a->request_done(p.window, rq);
  EXPECT_EQ(child_tags(p.a), (strings{"one", "two"}));
  EXPECT_EQ(rq->consumed, 1);
  // Offered to each element as it rises; the mark was set at the requester.
  EXPECT_EQ(log(), (strings{"mid arrived a 255", "top arrived root 1"}));

  // The same request again: marked, so the new content stays.
  html::element* one = static_cast<html::element*>(p.a->child(0));
  p.a->request_done(p.window, rq);
  EXPECT_EQ(p.a->child(0), one);

  // Without data the content is emptied.
  html::element* c = p.add(p.a, "c");
  p.add(c, "c1");
  tool::handle<html::request> empty = request("file:///t/none.htm", html::DATA_HTML);
  c->request_done(p.window, empty);
  EXPECT_EQ(empty->consumed, 1);
  EXPECT_EQ(c->child_count(), 0);

  // A behaviour that consumes the data keeps the content as it is.
  tool::handle<html::request> taken = request("file:///t/other.htm", html::DATA_HTML, "<i>z</i>");
  taken->consumed = 0;
  struct consuming : data_behavior {
    using data_behavior::data_behavior;
    bool on_data_arrived(html::view* v, html::element* e, html::request* rq) override {
      rq->consumed = 1;
      return data_behavior::on_data_arrived(v, e, rq);
    }
  };
  tool::handle<consuming> eater(new consuming("eater", true));
  p.a->insert_behavior(p.window, eater);
  p.a->request_done(p.window, taken);
  EXPECT_EQ(p.a->child(0), one);
}

TEST(RequestHooks, AnImageRisesToTheDocumentWhichTakesItOnce) {
  request_page p;
  tool::handle<html::request> rq = request("file:///t/pic.png", html::DATA_IMAGE);
  rq->succeeded = 0;
  p.b->request_done(p.window, rq);
  EXPECT_EQ(log(), (strings{"own arrived b 255", "mid arrived a 255", "top arrived root 1"}));
  EXPECT_EQ(rq->consumed, 1);
  EXPECT_TRUE(p.doc->images.exists(tool::string("file:///t/pic.png")));
}

size_t complete_events(html::view* v) {
  size_t n = 0;
  for (const tool::handle<html::posted_event>& e : v->posted_events)
    if (e->code_word == html::DOCUMENT_COMPLETE) ++n;
  return n;
}

TEST(RequestHooks, PendingRequestsCountDownToOneDocumentComplete) {
  request_page p;
  p.doc->loaded = true;
  p.window->posted_events.clear();
  EXPECT_EQ(p.doc->pending_requests, INT32_MIN);
  tool::handle<html::request> rqs[] = {request("file:///t/a.png", html::DATA_IMAGE),
                                       request("file:///t/b.css", html::DATA_STYLE),
                                       request("file:///t/c.cur", html::DATA_CURSOR)};
  for (auto& rq : rqs) p.window->count_pending(rq);  // as the loader does
  EXPECT_EQ(p.doc->pending_requests, 3);
  EXPECT_EQ(p.doc->pending_sheets, 1);

  // A request of the document's kinds that was never counted lowers nothing.
  p.b->request_done(p.window, request("file:///t/stray.png", html::DATA_IMAGE));
  EXPECT_EQ(p.doc->pending_requests, 3);

  int32_t expected = 3;
  for (auto& rq : rqs) {
    p.b->request_done(p.window, rq);
    EXPECT_EQ(p.doc->pending_requests, --expected);
    EXPECT_EQ(rq->consumed, 1);
    p.b->request_done(p.window, rq);  // only once
    EXPECT_EQ(p.doc->pending_requests, expected);
  }
  EXPECT_EQ(p.doc->pending_sheets, 0);
  ASSERT_EQ(complete_events(p.window), 1u);
  for (const tool::handle<html::posted_event>& e : p.window->posted_events) {
    if (e->code_word == html::DOCUMENT_COMPLETE) {
      tool::string url = tool::to_utf8(e->data().to_string().view());
      EXPECT_EQ(url, p.doc->url().to_string());
    }
  }

  // A counted script, and a counted image a behaviour consumed, settle when their delivery ends.
  p.window->posted_events.clear();
  tool::handle<html::request> script = request("file:///t/s.js", html::DATA_SCRIPT);
  tool::handle<html::request> eaten = request("file:///t/e.png", html::DATA_IMAGE);
  p.window->count_pending(script);
  p.window->count_pending(eaten);
  EXPECT_EQ(p.doc->pending_requests, 2);
  eaten->consumed = 1;
  for (tool::handle<html::request> rq : {script, eaten}) {
    rq->succeeded = 1;
    rq->done_flag = 1;
    p.window->deliver(rq);
  }
  EXPECT_EQ(p.doc->pending_requests, 0);
  EXPECT_EQ(complete_events(p.window), 1u);
}

TEST(RequestHooks, HundredThousandNestedElementsRouteAndCompleteFromTheDeepest) {
  shown_page p;
  html::element* at = p.add(p.doc, "top");
  for (int i = 0; i < 100000; ++i) {
    eh e(new html::element(html::tag::t_div));
    at->append(e, nullptr);
    at = e;
  }
  tool::handle<data_behavior> deep(new data_behavior("deep", true));
  at->insert_behavior(p.window, deep);
  log().clear();
  tool::handle<html::request> rq = request("file:///t/deep.png", html::DATA_IMAGE);
  EXPECT_TRUE(at->route_request(p.window, rq));
  at->request_done(p.window, rq);
  EXPECT_EQ(rq->consumed, 1);  // it reached the document
  EXPECT_EQ(log(), (strings{"deep request div", "deep arrived div 255"}));
}

}  // namespace
