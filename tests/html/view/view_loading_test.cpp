// The view's synchronous requests: a request completed later on another thread is waited for,
// and a failed one is done with its status. The consumers
// of a request, and the view and element it names weakly.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace {

// Completes each request on a thread of its own after a short delay.
class threaded_loader_view : public html::view {
 public:
  int status = 200;
  std::thread worker;
  ~threaded_loader_view() override {
    if (worker.joinable()) worker.join();
  }
  bool load_data(html::request* rq) override {
    tool::handle<html::request> hold(rq);
    int s = status;
    worker = std::thread([hold, s] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      static const char body[] = "<p>late</p>";
      hold->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(body), sizeof body - 1));
      hold->done(s);
    });
    return true;
  }
};

TEST(ViewLoading, SynchronousRequestWaitsForCompletion) {
  tool::handle<threaded_loader_view> v(new threaded_loader_view());
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/a.htm"), html::DATA_HTML));
  ASSERT_TRUE(v->request_data(rq, true));
  EXPECT_TRUE(rq->is_done());
  EXPECT_EQ(rq->data.size(), 11u);
}

TEST(ViewLoading, FailedRequestsAreDoneWithTheirStatus) {
  tool::handle<threaded_loader_view> v(new threaded_loader_view());
  v->status = 404;
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/a.htm"), html::DATA_HTML));
  EXPECT_TRUE(v->request_data(rq, true));
  EXPECT_TRUE(rq->is_done());
  EXPECT_EQ(rq->succeeded, 0);
  EXPECT_EQ(rq->status, 404);
}

// Counts the consumers it is told about.
class consumer_view : public html::view {
 public:
  std::vector<html::element*> told;
  void request_consumer_added(html::element* e, html::request*) override { told.push_back(e); }
};

TEST(ViewLoading, ConsumersAreRecordedOnceEachNullIncluded) {
  tool::handle<consumer_view> v(new consumer_view());
  tool::handle<html::element> a(new html::element(uint32_t(html::tag::id_of(tool::chars("img")))));
  tool::handle<html::element> b(new html::element(uint32_t(html::tag::id_of(tool::chars("img")))));
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/a.png"), html::DATA_IMAGE));
  EXPECT_EQ(v->add_request_consumer(a, rq), 0);
  EXPECT_EQ(v->add_request_consumer(nullptr, rq), 1);
  EXPECT_EQ(v->add_request_consumer(b, rq), 2);
  EXPECT_EQ(v->add_request_consumer(a, rq), 0);
  EXPECT_EQ(v->add_request_consumer(nullptr, rq), 1);
  EXPECT_EQ(rq->consumers.size(), 3u);
  EXPECT_EQ(v->told, (std::vector<html::element*>{a.ptr(), nullptr, b.ptr()}));
  EXPECT_EQ(v->add_request_consumer(a, nullptr), -1);
}

TEST(ViewLoading, TargetViewAndDestinationReadNullOnceGone) {
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/a.png"), html::DATA_IMAGE));
  EXPECT_EQ(rq->target_view.ptr(), nullptr);
  EXPECT_EQ(rq->script_object, 0u);
  {
    tool::handle<html::view> v(new html::view());
    tool::handle<html::element> e(new html::element(uint32_t(html::tag::id_of(tool::chars("img")))));
    rq->target_view = v.ptr();
    rq->destination = e.ptr();
    EXPECT_EQ(rq->target_view.ptr(), v.ptr());
    EXPECT_EQ(rq->destination.ptr(), e.ptr());
  }
  EXPECT_EQ(rq->target_view.ptr(), nullptr);
  EXPECT_EQ(rq->destination.ptr(), nullptr);
}

}  // namespace
