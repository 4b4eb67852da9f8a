// vks::process: the native side of a script Process, a child process of the thread's dispatcher
// whose output, input completions and exit fire events; the exit also resolves the handler chain
// (success for a status of 0 or more) and detaches the object.
#pragma once

#include "tool/async/process.h"
#include "vks/system/async_object.h"

namespace vks {

class VM;

class process : public tool::process, public thenable_async_object<process, VM, 1> {
 public:
  static constexpr const char* class_name = "Process";
  explicit process(tool::async::dispatch* d) : tool::process(d) {}

  void on_output(tool::wchars text) override;
  void on_error_output(tool::wchars text) override;
  void on_input_written(int status) override;
  void on_exit(int status) override;

  // `close` and the finalizer stop waiting: the termination is delivered (0 for a child still
  // running, which keeps running) and the object detaches. Not the entity's close, which kills.
  void close_action() override { stop_waits(); }
  bool is_active() override { return active(); }
  void closing_step() override { stop_waits(); }

  static dispatch* make_class(VM* vm);

 private:
  void fire_text(const char16_t* event, tool::wchars text);
};

}  // namespace vks
