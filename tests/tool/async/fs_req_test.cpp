// File-system requests as entities: one report per request with its results, the request kept
// alive by the dispatcher while libuv holds it, and cancelling a request that has not begun.
#include "tool/async/fs_req.h"

#include <fstream>
#include <string>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/scratch_folder.h"

namespace {

using tool::async::dispatch;

struct recording_req : tool::async::fs_req {
  recording_req(int* deleted = nullptr) : fs_req(dispatch::current(true)), deleted(deleted) {}
  ~recording_req() override {
    if (deleted) ++*deleted;
  }
  void on_done(const uv_fs_t& req) override {
    ++reports;
    size = int64_t(req.statbuf.st_size);
    active_while_reporting = active();
  }
  void on_error(int status) override {
    ++reports;
    error = status;
  }
  int start_stat(const std::string& path) {
    return start([path](uv_loop_t* loop, uv_fs_t* req, uv_fs_cb done) { return uv_fs_stat(loop, req, path.c_str(), done); });
  }
  int* deleted;
  int reports = 0;
  int error = 0;
  int64_t size = -1;
  bool active_while_reporting = false;
};

using FsReqTest = test::async_fixture;

TEST_F(FsReqTest, ReportsOnceWithTheResultsThenGoesInactive) {
  test::scratch_folder tmp;
  std::ofstream(tmp.path("five")) << "12345";
  struct row {
    std::string path;
    int error;
    int64_t size;
  };
  for (const row& r : {row{tmp.path("five"), 0, 5}, row{tmp.path("missing"), UV_ENOENT, -1}}) {
    tool::handle<recording_req> req = new recording_req();
    ASSERT_EQ(req->start_stat(r.path), 0);
    EXPECT_TRUE(req->active());
    EXPECT_FALSE(req->finished());
    ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return req->reports > 0; })) << r.path;
    EXPECT_EQ(req->error, r.error) << r.path;
    EXPECT_EQ(req->size, r.size) << r.path;
    EXPECT_EQ(req->active_while_reporting, r.error == 0);
    EXPECT_FALSE(req->active());
    EXPECT_TRUE(req->finished());
    for (int i = 0; i < 5; ++i) dispatch::current(true)->pump();
    EXPECT_EQ(req->reports, 1);
    // One request at a time: a finished one may start again.
    EXPECT_EQ(req->start_stat(r.path), 0);
    ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return req->reports == 2; }));
  }
}

TEST_F(FsReqTest, RunningRequestOutlivesItsLastOutsideReference) {
  test::scratch_folder tmp;
  std::ofstream(tmp.path("f")) << "x";
  int deleted = 0;
  auto* req = new recording_req(&deleted);
  req->add_ref();
  ASSERT_EQ(req->start_stat(tmp.path("f")), 0);
  req->release();  // libuv still holds it: the dispatcher keeps it until it has finished
  EXPECT_EQ(deleted, 0);
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return deleted == 1; }));
}

TEST_F(FsReqTest, CloseCancelsARequestThatHasNotBegun) {
  test::scratch_folder tmp;
  test::pool_hold busy;
  ASSERT_TRUE(busy.hold(dispatch::current(true)));
  tool::handle<recording_req> req = new recording_req();
  ASSERT_EQ(req->start_stat(tmp.path()), 0);
  req->close();
  busy.release();
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return req->reports > 0; }));
  EXPECT_EQ(req->error, UV_ECANCELED);
  EXPECT_FALSE(req->active());
}

TEST_F(FsReqTest, StartFailureLeavesNothingRunning) {
  tool::handle<recording_req> req = new recording_req();
  int r = req->start([](uv_loop_t*, uv_fs_t*, uv_fs_cb) { return UV_EINVAL; });
  EXPECT_EQ(r, UV_EINVAL);
  EXPECT_FALSE(req->active());
  EXPECT_TRUE(req->finished());
}

}  // namespace
