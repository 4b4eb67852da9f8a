// tool::async::fs_req: one libuv file-system request as an entity of the thread's dispatcher. The
// request's user pointer designates the entity while it runs; its completion reports on_done or
// on_error, then cleans the request and clears the pointer.
#pragma once

#include <uv.h>

#include <functional>

#include "tool/async/entity.h"

namespace tool::async {

class fs_req : public entity {
 public:
  explicit fs_req(dispatch* d) : entity(d) {}
  ~fs_req() override;

  // Starts one request: `start` issues it on the loop with the given request and callback and
  // answers libuv's status. A negative status leaves nothing running and is answered as is.
  using starter = std::function<int(uv_loop_t* loop, uv_fs_t* req, uv_fs_cb done)>;
  int start(const starter& start);

  // Cancels a running request (libuv answers it with UV_ECANCELED when it had not begun).
  void close() override;
  bool active() override { return request.data != nullptr; }
  bool finished() override { return !active(); }

  // The request succeeded (its result is not negative): the request with its results.
  virtual void on_done(const uv_fs_t& /*req*/) {}
  // The request failed with this libuv error.
  virtual void on_error(int /*uv_error*/) {}

 private:
  static void on_complete(uv_fs_t* req);
  uv_fs_t request{};
};

}  // namespace tool::async
