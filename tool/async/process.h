// tool::process: a child process with its three standard streams on pipes, an entity of the
// thread's dispatcher. Its output arrives as UTF-16 text (the OEM code page, UTF-8 here, with a
// sequence split between reads carried over), all of it before on_exit, which comes once.
#pragma once

#include <uv.h>

#include <cstdint>
#include <memory>

#include "tool/array.h"
#include "tool/async/entity.h"
#include "tool/codepage.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

class process : public async::entity {
 public:
  explicit process(async::dispatch* d);
  ~process() override;

  // Starts `program` with `arguments` (argv[0] is the program). A failure records the libuv
  // error as exit status, reports on_exit and answers false. A process runs once.
  bool exec(wchars program, const array<wstring>& arguments, bool detached);
  // Writes the text (UTF-8) to the child's standard input; false while a write is pending, when
  // the child is not running or when the write cannot start.
  bool send(wchars text);
  // The first time: closes the pipes and the process handle and reports on_exit. Answers whether
  // the process is still active.
  bool stop_waits();

  // Kills a running child (SIGKILL): its exit then reports status 1 and ends the wait for output
  // (what the child started may hold the pipes open). False when there is no running child.
  bool terminate();
  // Kills a running child (SIGKILL); a child already gone has its remaining output dropped.
  void close() override;
  bool active() override;
  bool finished() override { return pending_closes == 0; }

  virtual void on_output(wchars /*text*/) {}
  virtual void on_error_output(wchars /*text*/) {}
  virtual void on_input_written(int /*status*/) {}
  virtual void on_exit(int /*exit_status*/) {}

  // 0 until the child exited; then its exit code, 1 after terminate, 128 + the signal that ended
  // it otherwise; the negative libuv error when it could not start.
  int exit_status() const { return status; }
  // True while a write to the child's input is under way.
  bool sending() const { return write_pending; }
  // The signal that ended the child, 0 when it exited by itself.
  int exit_signal() const { return term_signal; }
  int pid() const { return started ? child.pid : 0; }

 private:
  struct stream {
    uv_pipe_t pipe{};
    codepage_piece_decoder decoder;
    std::unique_ptr<char[]> buffer;  // one read's bytes
    bool open = false;  // initialised and not yet closed
    bool ended = true;  // no more output will come (end of stream, a read error, never started)
  };

  static void on_child_exit(uv_process_t* h, int64_t exit_status, int term_signal);
  static void on_read(uv_stream_t* s, ssize_t n, const uv_buf_t* buf);
  static void on_alloc(uv_handle_t* h, size_t suggested, uv_buf_t* buf);
  static void on_written(uv_write_t* w, int status);
  static void on_closed(uv_handle_t* h);

  bool fail_exec(int error);
  void deliver(stream& s, wchars text);
  void stream_ended(stream& s);
  void finish_if_done();

  uv_process_t child{};
  uv_process_options_t options{};
  array<string> argument_strings;
  array<char*> argument_pointers;
  stream out;
  stream err;
  uv_pipe_t in{};
  bool in_open = false;
  int32_t pending_closes = 0;
  int32_t status = 0;
  int32_t term_signal = 0;
  bool stopped = false;
  bool started = false;  // uv_spawn succeeded
  bool exited = false;   // the exit callback ran
  bool killed = false;   // terminate sent SIGKILL
  bool write_pending = false;
  uv_write_t write_request{};
  string input_buffer;
};

}  // namespace tool
