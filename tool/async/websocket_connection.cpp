// The WebSocket client: the opening handshake with a fresh random key, the answer gathered across
// reads up to its empty line, and the frame reader. Invariants: a peer's announced length is
// checked against the message limit before anything is gathered for it; control frames are
// handled on their own payload; every outgoing frame is masked with its own random key.
#include "tool/async/websocket_connection.h"

#include <nettle/sha1.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tool/async/message_limit.h"
#include "tool/base64.h"
#include "tool/handle.h"
#include "tool/stream.h"
#include "tool/unique_id.h"
#include "tool/utf8.h"

namespace tool::async {

namespace {

constexpr char accept_guid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr size_t answer_limit = 16 * 1024;

string base64_of(bytes data) {
  array<char> text;
  mem_stream_o<char> out(text);
  base64_encode(data, out);
  return string(text.as_slice());
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void drop_front(array<byte>& a, size_t n) {
  size_t rest = a.size() - n;
  if (rest) std::memmove(a.head(), a.head() + n, rest);
  a.size(ptrdiff_t(rest));
}

}  // namespace

string websocket_connection::accept_for(chars key) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, key.length, reinterpret_cast<const uint8_t*>(key.start));
  sha1_update(&ctx, sizeof accept_guid - 1, reinterpret_cast<const uint8_t*>(accept_guid));
  uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof digest, digest);
  return base64_of(bytes(digest, sizeof digest));
}

void websocket_connection::fail_text(const char* text) {
  wstring w = from_utf8(chars(text));
  on_error_text(w.view());
  close_connection();
}

void websocket_connection::on_error(int uv_error) {
  wstring w = uv_error < 0 ? from_utf8(chars(uv_strerror(uv_error))) : wstring();
  on_error_text(w.view());
}

// ---- Opening handshake

void websocket_connection::on_connected() {
  byte nonce[16];
  random_bytes(nonce, sizeof nonce);
  key = base64_of(bytes(nonce, sizeof nonce));
  string path = target.path_and_query();
  std::string request = "GET " + std::string(path.is_empty() ? "/" : path.c_str()) + " HTTP/1.1\r\n";
  request += "Host: " + std::string(target.host.c_str());
  if (target.port) request += ":" + std::to_string(target.port);
  request += "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
  request += std::string(key.c_str()) + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  output.append(reinterpret_cast<const byte*>(request.data()), request.size());
  on_written();
}

void websocket_connection::on_written() {
  if (output.is_empty()) {
    sending = false;
    return;
  }
  sending = true;
  array<byte> out = std::move(output);
  output = array<byte>();
  send(out.as_slice());
}

void websocket_connection::on_data(bytes data) {
  if (data.empty()) return;  // nothing was available: ends and errors arrive as such
  handle<websocket_connection> hold(this);
  if (!opened)
    read_answer(data);
  else {
    frames.append(data);
    read_frames();
  }
}

void websocket_connection::read_answer(bytes data) {
  frames.append(data);
  std::string_view all(reinterpret_cast<const char*>(frames.head()), frames.size());
  size_t end = all.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (frames.size() > answer_limit) {
      frames.clear();
      fail_text("websocket handshake answer too long");
    }
    return;
  }
  std::string_view head = all.substr(0, end + 2);
  size_t line_end = head.find("\r\n");
  std::string_view status_line = head.substr(0, line_end);
  int status = 0;
  std::string status_text(status_line);
  if (std::sscanf(status_text.c_str(), "HTTP/1.1 %d", &status) != 1 || status != 101) {
    // No upgrade will follow: the stream is of no use to a WebSocket.
    std::string text = "got bad status connecting to " + std::string(target.source.c_str()) + ": " + status_text;
    frames.clear();
    fail_text(text.c_str());
    return;
  }
  std::string_view accept;
  bool found = false;
  for (size_t p = line_end + 2; p < head.size();) {
    size_t e = head.find("\r\n", p);
    std::string_view line = head.substr(p, e - p);
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && same_name(trimmed(line.substr(0, colon)), "Sec-WebSocket-Accept")) {
      accept = trimmed(line.substr(colon + 1));
      found = true;
    }
    p = e + 2;
  }
  string expected = accept_for(key.view());
  if (!found || accept != std::string_view(expected.c_str(), expected.length())) {
    frames.clear();
    fail_text("bad Sec-WebSocket-Accept");
    return;
  }
  drop_front(frames, end + 4);
  opened = true;
  on_open();
  if (!ending() && !frames.is_empty()) read_frames();
}

// ---- Frames

void websocket_connection::read_frames() {
  size_t at = 0;
  bool failed = false;
  while (!failed && frames.size() - at >= 2) {
    const byte* f = frames.head() + at;
    size_t available = frames.size() - at;
    bool fin = f[0] & 0x80;
    int32_t opcode = f[0] & 0x0F;
    bool masked = f[1] & 0x80;
    uint64_t length = f[1] & 0x7F;
    size_t header = 2;
    if (length == 126) {
      header = 4;
      if (available < header) break;
      length = uint64_t(f[2]) << 8 | f[3];
    } else if (length == 127) {
      header = 10;
      if (available < header) break;
      length = 0;
      for (int i = 0; i < 8; ++i) length = length << 8 | f[2 + i];
      if (length >> 63) {  // the most significant bit must be 0
        fail_text("invalid websocket frame length");
        return;
      }
    }
    if (masked) header += 4;
    bool control = opcode >= 8;
    // The whole message may not outgrow the limit: checked before its bytes are gathered.
    uint64_t limit = message_limit();
    uint64_t gathered = control ? 0 : message.size();
    if (length > limit || gathered > limit - length) {
      fail_text("message too big");
      return;
    }
    if (available < header || available - header < length) break;
    byte* payload = frames.head() + at + header;
    if (masked) {
      const byte* k = payload - 4;
      for (uint64_t i = 0; i < length; ++i) payload[i] ^= k[i % 4];
    }
    at += header + size_t(length);
    bytes body(payload, size_t(length));
    if (control) {
      failed = !deliver(opcode, body);
      continue;
    }
    message.append(body);
    if (opcode != continuation) current_opcode = opcode;
    if (!fin) continue;
    array<byte> whole = std::move(message);
    message = array<byte>();
    int32_t kind = current_opcode;
    current_opcode = 0;
    failed = !deliver(kind, whole.as_slice());
  }
  if (failed || ending()) {
    frames.clear();
    return;
  }
  drop_front(frames, at);
}

bool websocket_connection::deliver(int32_t opcode, bytes payload) {
  switch (opcode) {
    case text: {
      array<char16_t> units;
      units.size(ptrdiff_t(payload.length));
      utf8_decoded d = utf8_to_utf16(payload, units.head(), true, false);
      if (d.malformed) {
        fail_text("invalid utf-8 sequence");
        return false;
      }
      on_text(wchars(units.head(), d.units));
      break;
    }
    case binary:
      on_binary(payload);
      break;
    case close_frame:
      close_connection();  // no close frame goes back
      return false;
    case ping:
      send_frame(payload, pong);
      break;
    case pong:
      break;
    default: {
      char text[80];
      std::snprintf(text, sizeof text, "unexpected websocket message, opcode %d (0x%x)", opcode, unsigned(opcode));
      fail_text(text);
      return false;
    }
  }
  return !ending();
}

bool websocket_connection::send_frame(bytes payload, int32_t opcode) {
  if (!active()) return false;
  byte header[14];
  size_t n = 0;
  header[n++] = byte(0x80 | (opcode & 0x0F));
  byte mask_bit = mask ? 0x80 : 0;
  if (payload.length <= 125) {
    header[n++] = byte(mask_bit | payload.length);
  } else if (payload.length <= 0xFFFF) {
    header[n++] = byte(mask_bit | 126);
    header[n++] = byte(payload.length >> 8);
    header[n++] = byte(payload.length);
  } else {
    header[n++] = byte(mask_bit | 127);
    for (int i = 7; i >= 0; --i) header[n++] = byte(uint64_t(payload.length) >> (8 * i));
  }
  byte k[4];
  if (mask) {
    random_bytes(k, sizeof k);
    std::memcpy(header + n, k, 4);
    n += 4;
  }
  size_t start = output.size();
  output.append(header, n);
  output.append(payload);
  if (mask) {
    byte* p = output.head() + start + n;
    for (size_t i = 0; i < payload.length; ++i) p[i] ^= k[i % 4];
  }
  on_written();
  return true;
}

// ---- The URL rule

bool connect_websocket(websocket_connection& c, chars url_text) {
  url u;
  if (!u.parse(url_text) || (u.scheme != "ws" && u.scheme != "wss") || u.host.is_empty()) {
    c.on_error(UV_EINVAL);
    return false;
  }
  bool tls = u.scheme == "wss";
  if (!u.port) u.port = tls ? 443 : 80;
  c.target = u;
  return c.connect(u.host.view(), u.port, tls);
}

}  // namespace tool::async
