// Child processes: spawning with three pipes, reading the child's output to its end, writing to
// its input, and the one on_exit after the last output. Invariant: on_exit runs once, after the
// child has exited and both output streams reached their end (or the owner closed the process).
#include "tool/async/process.h"

#include <signal.h>

#include "tool/async/broken_pipe.h"
#include "tool/async/spawn.h"
#include "tool/utf8.h"

namespace tool {

namespace {

constexpr size_t read_buffer_size = 64 * 1024;
// The exit status of a child this process killed.
constexpr int32_t terminated_status = 1;

bool handle_running(const void* h) {
  auto* handle = static_cast<const uv_handle_t*>(h);
  return uv_is_active(handle) && !uv_is_closing(handle);
}

}  // namespace

process::process(async::dispatch* d) : entity(d) {
  child.data = this;
  in.data = this;
  out.pipe.data = this;
  err.pipe.data = this;
}

process::~process() = default;

// ---- Starting

bool process::exec(wchars program, const array<wstring>& arguments, bool detached) {
  if (started || stopped || pending_closes) return false;
  uv_loop_t* uv = loop();
  if (!uv) return false;
  link_again();

  argument_strings.clear();
  argument_strings.push(to_utf8(program));
  for (const wstring& a : arguments) argument_strings.push(to_utf8(a.view()));
  argument_pointers.clear();
  for (string& s : argument_strings) argument_pointers.push(const_cast<char*>(s.c_str()));
  argument_pointers.push(nullptr);

  uv_pipe_init(uv, &in, 0);
  uv_pipe_init(uv, &out.pipe, 0);
  uv_pipe_init(uv, &err.pipe, 0);
  in.data = out.pipe.data = err.pipe.data = this;
  in_open = out.open = err.open = true;
  pending_closes += 4;

  uv_stdio_container_t stdio[3];
  stdio[0].flags = uv_stdio_flags(UV_CREATE_PIPE | UV_READABLE_PIPE);
  stdio[0].data.stream = reinterpret_cast<uv_stream_t*>(&in);
  stdio[1].flags = uv_stdio_flags(UV_CREATE_PIPE | UV_WRITABLE_PIPE);
  stdio[1].data.stream = reinterpret_cast<uv_stream_t*>(&out.pipe);
  stdio[2].flags = uv_stdio_flags(UV_CREATE_PIPE | UV_WRITABLE_PIPE);
  stdio[2].data.stream = reinterpret_cast<uv_stream_t*>(&err.pipe);

  options = {};
  options.file = argument_strings[0].c_str();
  options.args = argument_pointers.begin();
  options.exit_cb = on_child_exit;
  options.stdio_count = 3;
  options.stdio = stdio;
  options.flags = UV_PROCESS_WINDOWS_HIDE | (detached ? UV_PROCESS_DETACHED : 0);

  // A child inherits only its three pipes.
  mark_descriptors_close_on_exec();
  async::ignore_broken_pipe_signal();
  int r = uv_spawn(uv, &child, &options);
  child.data = this;
  options.stdio = nullptr;  // the containers lived on this frame
  if (r < 0) return fail_exec(r);
  started = true;

  out.ended = err.ended = false;
  for (stream* s : {&out, &err}) {
    r = uv_read_start(reinterpret_cast<uv_stream_t*>(&s->pipe), on_alloc, on_read);
    if (r < 0) {
      uv_process_kill(&child, SIGKILL);  // nobody would read it: do not leave it running
      return fail_exec(r);
    }
  }
  return true;
}

bool process::fail_exec(int error) {
  status = error;
  out.ended = err.ended = true;
  stop_waits();
  return false;
}

// ---- Output

void process::on_alloc(uv_handle_t* h, size_t, uv_buf_t* buf) {
  auto* self = static_cast<process*>(h->data);
  stream& s = h == reinterpret_cast<uv_handle_t*>(&self->out.pipe) ? self->out : self->err;
  if (!s.buffer) s.buffer.reset(new (std::nothrow) char[read_buffer_size]);
  *buf = uv_buf_init(s.buffer.get(), s.buffer ? unsigned(read_buffer_size) : 0);
}

void process::on_read(uv_stream_t* h, ssize_t n, const uv_buf_t* buf) {
  auto* self = static_cast<process*>(h->data);
  stream& s = h == reinterpret_cast<uv_stream_t*>(&self->out.pipe) ? self->out : self->err;
  if (n > 0) {
    wstring text = s.decoder.decode(bytes(reinterpret_cast<const byte*>(buf->base), size_t(n)));
    self->deliver(s, text.view());
  } else if (n < 0) {  // the end of the stream, or an error that ends it
    self->stream_ended(s);
  }
}

void process::deliver(stream& s, wchars text) {
  if (!text.length) return;
  if (&s == &out)
    on_output(text);
  else
    on_error_output(text);
}

void process::stream_ended(stream& s) {
  if (s.ended) return;
  uv_read_stop(reinterpret_cast<uv_stream_t*>(&s.pipe));
  s.ended = true;
  wstring rest = s.decoder.finish();  // a sequence the child never completed
  deliver(s, rest.view());
  finish_if_done();
}

// ---- Exit

void process::on_child_exit(uv_process_t* h, int64_t exit_status, int signal) {
  auto* self = static_cast<process*>(h->data);
  // A signal never reads as success: our own kill gives 1 (the terminated exit code), any other
  // signal 128 + its number, as a shell reports it.
  if (signal == SIGKILL && self->killed)
    self->status = terminated_status;
  else if (signal != 0)
    self->status = 128 + signal;
  else
    self->status = int32_t(exit_status);
  self->term_signal = signal;
  self->exited = true;
  // The exit can be seen before the last output was read: the output is read to its end first.
  self->finish_if_done();
}

void process::finish_if_done() {
  if (exited && out.ended && err.ended) stop_waits();
}

bool process::stop_waits() {
  if (!stopped) {
    stopped = true;
    for (uv_handle_t* h : {reinterpret_cast<uv_handle_t*>(&in), reinterpret_cast<uv_handle_t*>(&out.pipe),
                           reinterpret_cast<uv_handle_t*>(&err.pipe), reinterpret_cast<uv_handle_t*>(&child)}) {
      if (!uv_is_closing(h)) uv_close(h, on_closed);
    }
    in_open = out.open = err.open = false;
    // A child still running is no longer waited for here: it is reaped when it ends.
    if (started && !exited) reap_in_background(child.pid);
    on_exit(status);
  }
  return active();
}

void process::on_closed(uv_handle_t* h) {
  auto* self = static_cast<process*>(h->data);
  --self->pending_closes;
}

// ---- Input

bool process::send(wchars text) {
  if (write_pending || !started || stopped || !in_open) return false;
  input_buffer = to_utf8(text);
  uv_buf_t buf = uv_buf_init(const_cast<char*>(input_buffer.c_str()), unsigned(input_buffer.length()));
  write_request.data = this;
  int r = uv_write(&write_request, reinterpret_cast<uv_stream_t*>(&in), &buf, 1, on_written);
  if (r < 0) {
    input_buffer.clear();
    return false;
  }
  write_pending = true;
  return true;
}

void process::on_written(uv_write_t* w, int status) {
  auto* self = static_cast<process*>(w->data);
  self->input_buffer.clear();
  self->write_pending = false;
  self->on_input_written(status);
}

// ---- Entity

bool process::active() {
  if (!pending_closes) return false;
  return handle_running(&child) || handle_running(&in) || handle_running(&out.pipe) || handle_running(&err.pipe);
}

bool process::terminate() {
  if (!active() || !started || exited || stopped) return false;
  if (uv_process_kill(&child, SIGKILL) != 0) return false;
  killed = true;
  // Something the child started may keep its output open: the exit ends the wait for it.
  out.ended = err.ended = true;
  return true;
}

void process::close() {
  if (!active()) return;
  if (terminate()) return;
  stop_waits();  // exited, still reading: what is left unread is dropped
}

}  // namespace tool
