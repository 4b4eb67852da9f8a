// Message framing: the reader gathers cut frames in the inbox and hands out whole messages in
// order; the sender prefixes the length. Invariant: the inbox never holds a frame's payload
// beyond the message limit.
#include "tool/async/data_connection.h"

#include <cstring>

#include "tool/async/message_limit.h"
#include "tool/handle.h"

namespace tool::async {

namespace {

uint32_t read_length(const byte* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void drop_front(array<byte>& a, size_t n) {
  size_t rest = a.size() - n;
  if (rest) std::memmove(a.head(), a.head() + n, rest);
  a.size(ptrdiff_t(rest));
}

}  // namespace

void data_connection::on_data(bytes data) {
  if (data.empty()) return;
  handle<data_connection> hold(this);
  size_t done = 0;  // bytes of inbox taken by whole messages
  // A frame header checked before its bytes are gathered: an oversized one is refused at once.
  auto oversized = [&](const byte* header) { return read_length(header) > message_limit(); };
  inbox.append(data);
  inbox_partial = true;
  while (inbox.size() - done >= 4) {
    const byte* frame = inbox.head() + done;
    if (oversized(frame)) {
      inbox.clear();
      inbox_partial = false;
      fail(UV_EMSGSIZE);
      return;
    }
    size_t n = read_length(frame);
    if (inbox.size() - done - 4 < n) break;
    array<byte> message(frame + 4, n);
    done += n + 4;
    on_message(message.as_slice());
    if (current_state() != connected && current_state() != idle) return;  // closed by the handler
  }
  drop_front(inbox, done);
  inbox_partial = !inbox.is_empty();
}

bool data_connection::send_message(bytes message) {
  if (message.length > 0xFFFFFFFFu || current_state() != connected) return false;
  byte header[4] = {byte(message.length >> 24), byte(message.length >> 16), byte(message.length >> 8),
                    byte(message.length)};
  outbox.append(header, 4);
  outbox.append(message);
  size_t taken = send(outbox.as_slice());
  if (taken == outbox.size()) {
    outbox.clear();
    sent_whole = true;
  } else if (taken == 0 && current_state() != connected) {
    outbox.clear();  // the connection failed and is closing: nothing will be written
  } else {
    drop_front(outbox, taken);
  }
  outbox_pending = !outbox.is_empty();
  return taken != 0;
}

void data_connection::on_written() {
  if (current_state() != connected) {
    outbox.clear();
    outbox_pending = false;
    return;
  }
  if (outbox.is_empty()) {
    if (!writing()) on_drained();
    return;
  }
  size_t taken = send(outbox.as_slice());
  drop_front(outbox, taken);
  outbox_pending = !outbox.is_empty();
}

}  // namespace tool::async
