// vks::fs_operation: the native side of a script FileOperation, one file request of the thread's
// dispatcher whose completion resolves the handler chain: the stat record or true for the
// then-handlers, libuv's error text for the catch-handlers.
#pragma once

#include "tool/async/fs_req.h"
#include "vks/system/async_object.h"

namespace vks {

class VM;

class fs_operation : public tool::async::fs_req, public thenable_async_object<fs_operation, VM, 0> {
 public:
  static constexpr const char* class_name = "FileOperation";
  // With `delivers_stat` success delivers the stat record, else true.
  fs_operation(tool::async::dispatch* d, bool delivers_stat) : fs_req(d), stat_result(delivers_stat) {}

  void on_done(const uv_fs_t& req) override;
  void on_error(int uv_error) override;

  // `close` leaves a running request running; `active` is true while it runs.
  void close_action() override {}
  bool is_active() override { return active(); }

 private:
  bool stat_result;
};

}  // namespace vks
