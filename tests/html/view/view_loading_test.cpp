// The view's synchronous requests: a request completed later on another thread is waited for,
// a failed one answers false, and a view without a loader answers false at once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
  bool load_request(html::request* rq) override {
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

TEST(ViewLoading, FailuresAnswerFalse) {
  tool::handle<threaded_loader_view> v(new threaded_loader_view());
  v->status = 404;
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/a.htm"), html::DATA_HTML));
  EXPECT_FALSE(v->request_data(rq, true));
  EXPECT_TRUE(rq->is_done());

  tool::handle<html::view> plain(new html::view());
  tool::handle<html::request> none(new html::request(tool::chars("file:///t/b.htm"), html::DATA_HTML));
  EXPECT_FALSE(plain->request_data(none, true));
  EXPECT_FALSE(none->is_done());
}

}  // namespace
