// File-system requests as entities: starting one on the thread's loop and its completion.
#include "tool/async/fs_req.h"

#include "tool/handle.h"

namespace tool::async {

fs_req::~fs_req() {
  if (request.data) uv_fs_req_cleanup(&request);
}

int fs_req::start(const starter& start) {
  uv_loop_t* uv = loop();
  if (!uv || active()) return UV_EINVAL;
  link_again();
  request.data = this;
  int r = start(uv, &request, on_complete);
  if (r < 0) {
    uv_fs_req_cleanup(&request);
    request.data = nullptr;
  }
  return r;
}

void fs_req::close() {
  if (active()) uv_cancel(reinterpret_cast<uv_req_t*>(&request));
}

void fs_req::on_complete(uv_fs_t* req) {
  auto* self = static_cast<fs_req*>(req->data);
  if (!self) return;
  // Held while the reports run: they may drop the last outside reference.
  handle<fs_req> hold(self);
  if (req->result < 0)
    self->on_error(int(req->result));
  else
    self->on_done(*req);
  uv_fs_req_cleanup(req);
  req->data = nullptr;
}

}  // namespace tool::async
