// vks::stream: the script stream every runtime text passes through, with its character codec
// (vks::encoder), and the in-memory kinds: the string stream (UTF-8 text behind a signature), the
// string input over UTF-16 units, binary input and output over bytes, and the discarding stream.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tool/array.h"
#include "tool/format.h"
#include "tool/stream.h"
#include "tool/string.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

class encoder {
 public:
  virtual ~encoder() = default;
  virtual void attach(stream* s);
  virtual int get_char(stream* s) = 0;
  virtual bool put_char(stream* s, int code) = 0;
  virtual const char* name() const = 0;
  // The two process-wide codecs.
  static encoder* raw();
  static encoder* utf8();
};

class stream : public tool::stream, public tool::format_sink<char16_t> {
 public:
  stream() = default;
  stream(const stream&) = delete;
  stream& operator=(const stream&) = delete;
  ~stream() override = default;

  int get() override { return -1; }  // the next byte
  virtual bool put(int /*byte*/) { return false; }
  virtual void rewind() {}
  // The next character: the codec's; -1 at the end, -2 on a time-out. A code point above U+FFFF
  // comes as its surrogate pair, two results.
  virtual int get_char() {
    if (pending_low >= 0) return take_low();
    return split(codec->get_char(this));
  }
  virtual bool print_value(VM* vm, value v);
  virtual bool put_char(int code) { return codec->put_char(this, code); }
  virtual bool flush_line() { return true; }
  virtual int64_t position() { return -1; }
  virtual bool seek(int64_t /*pos*/) { return false; }
  virtual bool is_string_stream() const { return false; }
  virtual bool is_output() const { return false; }
  virtual bool is_input() const { return false; }
  virtual void set_name(const char16_t* /*name*/) {}
  virtual const char16_t* name() const { return nullptr; }
  // Closes the resource; destroys the stream when it destroys itself on close.
  bool close();
  virtual bool close_resource() { return false; }
  virtual bool destroy_on_close() const { return false; }
  virtual tool::array<uint8_t> read_all_bytes();
  virtual tool::array<char16_t> read_all_chars();

  void set_encoder(encoder* e) { codec = e; }
  encoder* get_encoder() const { return codec; }

  bool put_str(const char* text);
  bool put_chars(const char16_t* units, size_t n);
  bool printf(const char16_t* format, ...);
  bool vprintf(const char16_t* format, va_list args);
  // The formatting engine's sink: each unit through put char.
  bool write(const char16_t* p, size_t n) override { return put_chars(p, n); }

 protected:
  int split(int cp) {
    if (cp <= 0xFFFF) return cp;
    pending_low = 0xDC00 + ((cp - 0x10000) & 0x3FF);
    return 0xD800 + ((cp - 0x10000) >> 10);
  }
  int take_low() {
    int low = pending_low;
    pending_low = -1;
    return low;
  }
  encoder* codec = encoder::raw();
  int pending_low = -1;  // the second half of a surrogate pair being read
};

// Closes a stream this code opened when the scope ends, also when an error passes.
class stream_closer {
 public:
  explicit stream_closer(stream* s) : s(s) {}
  ~stream_closer() {
    if (s) s->close();
  }
  stream_closer(const stream_closer&) = delete;
  stream_closer& operator=(const stream_closer&) = delete;

 private:
  stream* s;
};

// The process console: UTF-8 on standard input and output. A high surrogate written is joined
// with the low one that follows; a lone surrogate prints as U+FFFD.
class console_stream : public stream {
 public:
  console_stream();
  int get() override;
  bool put(int byte) override;
  bool put_char(int code) override;
  bool flush_line() override;
  bool is_output() const override { return true; }
  bool is_input() const override { return true; }
  static console_stream* instance();

 private:
  bool put_code_point(uint32_t cp);
  int high = -1;
};

// A file opened by path: buffered, the codec chosen by the mode.
class file_stream : public stream {
 public:
  file_stream(FILE* f, const tool::wstring& path, bool output);
  ~file_stream() override;
  int get() override;
  bool put(int byte) override;
  void rewind() override;
  int64_t position() override;
  bool seek(int64_t pos) override;
  bool is_output() const override { return output; }
  bool is_input() const override { return !output; }
  void set_name(const char16_t* n) override { path = tool::wstring(n); }
  const char16_t* name() const override { return path.c_str(); }
  bool close_resource() override;
  bool destroy_on_close() const override { return true; }

 private:
  FILE* file;
  tool::wstring path;
  bool output;
};

// Drops what is written, reads nothing.
class blackhole_stream : public stream {
 public:
  bool put_char(int) override { return true; }
  int get_char() override { return -1; }
  static blackhole_stream* instance();
};

// UTF-8 text behind the signature EF BB BF; reading starts at byte 0 (the signature reads as
// U+FEFF), writing appends wherever the position is.
class string_stream : public stream {
 public:
  explicit string_stream(size_t capacity = 256);
  string_stream(const char16_t* text, size_t n);
  int get() override;
  int get_char() override;
  bool put(int byte) override;
  bool put_char(int code) override;
  int64_t position() override { return int64_t(at); }
  bool seek(int64_t pos) override;
  void rewind() override { at = 0; }
  bool is_string_stream() const override { return true; }
  bool is_output() const override { return true; }
  bool is_input() const override { return true; }
  void set_name(const char16_t* n) override { stream_name = tool::wstring(n); }
  const char16_t* name() const override { return stream_name.c_str(); }
  bool close_resource() override;
  tool::array<uint8_t> read_all_bytes() override;
  tool::array<char16_t> read_all_chars() override;
  // The text after the signature.
  tool::wstring to_string() const;
  // The buffer never grows past the limit (the heap cap unless set lower): writes that would
  // are refused and leave the stream marked, which callers report as error 1.
  void set_limit(uint64_t bytes) { limit = bytes; }
  bool can_take(uint64_t more) const { return buffer.size() + more <= limit; }
  // Whether `more` bytes fit; when they do not, the stream is marked.
  bool room_for(uint64_t more) {
    if (can_take(more)) return true;
    refused = true;
    return false;
  }
  bool overflowed() const { return refused; }
  // Whether a write was refused since the last call; clears the mark.
  bool take_refusal() {
    bool was = refused;
    refused = false;
    return was;
  }

 protected:
  tool::array<uint8_t> buffer;
  uint64_t limit = heap_size_cap;
  bool refused = false;
  size_t at = 0;
  tool::wstring stream_name;
};

// A string stream that destroys itself on close.
class string_stream_sd : public string_stream {
 public:
  using string_stream::string_stream;
  // From UTF-8 bytes: the signature first unless the bytes begin with it.
  static string_stream_sd* from_utf8(const uint8_t* bytes, size_t n);
  bool destroy_on_close() const override { return true; }
};

// Reads UTF-16 units of text it does not own.
class string_i_stream : public stream {
 public:
  string_i_stream(const char16_t* text, size_t n) : chars(text), length(n) {}
  int get_char() override { return at < length ? chars[at++] : -1; }
  int64_t position() override { return int64_t(at); }
  bool seek(int64_t pos) override {
    at = size_t(pos < 0 ? 0 : pos);
    return true;
  }
  bool is_string_stream() const override { return true; }
  bool is_input() const override { return true; }
  void set_name(const char16_t* n) override { stream_name = tool::wstring(n); }
  const char16_t* name() const override { return stream_name.c_str(); }

 private:
  const char16_t* chars;
  size_t length;
  size_t at = 0;
  tool::wstring stream_name;
};

// Reads bytes it has taken over.
class binary_i_stream : public stream {
 public:
  binary_i_stream(tool::array<uint8_t> bytes, bool destroy_on_close);
  int get() override { return at < data.size() ? data[at++] : -1; }
  void rewind() override { at = 0; }
  int64_t position() override { return int64_t(at); }
  bool seek(int64_t pos) override;
  void set_name(const char16_t* n) override { stream_name = tool::wstring(n); }
  const char16_t* name() const override { return stream_name.c_str(); }
  bool destroy_on_close() const override { return destroys; }

 private:
  tool::array<uint8_t> data;
  size_t at = 0;
  bool destroys;
  tool::wstring stream_name;
};

// Collects bytes; characters go in as their low byte.
class binary_o_stream : public stream {
 public:
  explicit binary_o_stream(bool destroy_on_close = false);
  bool put(int byte) override;
  bool put_char(int code) override { return put(code & 0xFF); }
  bool is_output() const override { return true; }
  void set_name(const char16_t* n) override { stream_name = tool::wstring(n); }
  const char16_t* name() const override { return stream_name.c_str(); }
  bool destroy_on_close() const override { return destroys; }
  const tool::array<uint8_t>& bytes() const { return data; }

 private:
  tool::array<uint8_t> data;
  bool destroys;
  tool::wstring stream_name;
};

// The chain of containers being printed on this thread: a container met again on its own chain
// prints the marker instead of recursing.
constexpr const char* recursive_marker = "<recursive reference!>";
class print_chain_guard {
 public:
  explicit print_chain_guard(value container);
  ~print_chain_guard();
  print_chain_guard(const print_chain_guard&) = delete;
  print_chain_guard& operator=(const print_chain_guard&) = delete;
  bool entered() const { return pushed; }

 private:
  bool pushed;
};

// Arrays print their items through print_value separated by ","; other values by their record.
bool print_repr(VM* vm, value v, stream* out);

// The printed text of a value.
tool::wstring print_to_string(VM* vm, value v);

}  // namespace vks
