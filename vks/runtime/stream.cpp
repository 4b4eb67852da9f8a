// Script streams: the two codecs, the shared operations of every stream, printing values
// (containers guarded against printing themselves), and the console, discarding, string,
// binary and file kinds.
#include "vks/runtime/stream.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

// ---- Codecs

void encoder::attach(stream*) {}

namespace {

class raw_encoder : public encoder {
 public:
  int get_char(stream* s) override { return s->get(); }
  bool put_char(stream* s, int code) override { return s->put(code & 0xFF); }
  const char* name() const override { return "raw"; }
};

class utf8_encoder : public encoder {
 public:
  // An input skips a leading signature.
  void attach(stream* s) override {
    if (!s->is_input()) return;
    if (s->get_utf8_char() != 0xFEFF) s->rewind();
  }
  int get_char(stream* s) override { return s->get_utf8_char(); }
  bool put_char(stream* s, int code) override {
    if (code < 0 || code > 0x1FFFFF) return true;
    uint8_t bytes[4];
    unsigned n = tool::encode_utf8(uint32_t(code), bytes);
    for (unsigned i = 0; i < n; ++i)
      if (!s->put(bytes[i])) return false;
    return true;
  }
  const char* name() const override { return "utf-8"; }
};

thread_local std::vector<value> print_chain;

}  // namespace

encoder* encoder::raw() {
  static raw_encoder* codec = new raw_encoder;
  return codec;
}

encoder* encoder::utf8() {
  static utf8_encoder* codec = new utf8_encoder;
  return codec;
}

// ---- Shared operations

bool stream::close() {
  bool result = close_resource();
  if (destroy_on_close()) delete this;
  return result;
}

tool::array<uint8_t> stream::read_all_bytes() {
  tool::array<uint8_t> out;
  for (int c; (c = get_char()) != -1 && c != -2;) out.push(uint8_t(c));
  return out;
}

tool::array<char16_t> stream::read_all_chars() {
  tool::array<char16_t> out;
  for (int c; (c = get_char()) != -1 && c != -2;) out.push(char16_t(c));
  return out;
}

bool stream::put_str(const char* text) {
  tool::wstring wide(tool::chars(text, std::strlen(text)));
  return put_chars(wide.c_str(), wide.length());
}

bool stream::put_chars(const char16_t* units, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!put_char(units[i])) return false;
  return true;
}

bool stream::vprintf(const char16_t* format, va_list args) {
  uint64_t before = 0;
  (void)before;
  struct counting_sink : tool::format_sink<char16_t> {
    stream* out;
    bool ok = true;
    bool write(const char16_t* p, size_t n) override {
      for (size_t i = 0; i < n; ++i)
        if (!(ok = out->put_char(p[i]))) return false;
      return true;
    }
  } sink;
  sink.out = this;
  tool::vformat(sink, format, args);
  return sink.ok;
}

bool stream::printf(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = vprintf(format, args);
  va_end(args);
  return ok;
}

// A String goes out code point by code point (pairs joined); anything else by print_repr.
bool stream::print_value(VM* vm, value v) {
  if (is_string(v)) {
    const char16_t* p = string_data(v);
    uint32_t n = string_length(v);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t cp = p[i];
      if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000)
        cp = 0x10000 + ((cp - 0xD800) << 10) + (p[++i] - 0xDC00);
      if (!put_char(int(cp))) return false;
    }
    return true;
  }
  print_repr(vm, v, this);
  return true;
}

print_chain_guard::print_chain_guard(value container) {
  for (value v : print_chain)
    if (v == container) {
      pushed = false;
      return;
    }
  print_chain.push_back(container);
  pushed = true;
}

print_chain_guard::~print_chain_guard() {
  if (pushed) print_chain.pop_back();
}

bool print_repr(VM* vm, value v, stream* out) {
  if (is_array(v)) {
    load_array(vm, &v);
    print_chain_guard guard(v);
    if (!guard.entered()) return out->put_str(recursive_marker);
    value items = word_at(v, aw_items);
    uint32_t n = array_length(v);
    for (uint32_t i = 0; i < n; ++i) {
      if (i && !out->put_char(',')) return false;
      if (!print_value(vm, vector_item(items, i), out)) return false;
    }
    return true;
  }
  return dispatch_of(v)->print(vm, v, out, 0);
}

tool::wstring print_to_string(VM* vm, value v) {
  string_stream s;
  print_value(vm, v, &s);
  return s.to_string();
}

// ---- Discarding stream

blackhole_stream* blackhole_stream::instance() {
  static blackhole_stream* s = new blackhole_stream;
  return s;
}

// ---- String streams

namespace {
constexpr uint8_t signature[3] = {0xEF, 0xBB, 0xBF};
}

string_stream::string_stream(size_t capacity) {
  buffer.reserve(capacity < 3 ? 3 : capacity);
  buffer.append(signature, 3);
}

string_stream::string_stream(const char16_t* text, size_t n) {
  if (!(n && text[0] == 0xFEFF)) buffer.append(signature, 3);
  tool::string utf8 = tool::to_utf8(tool::wchars(text, n));
  buffer.append(reinterpret_cast<const uint8_t*>(utf8.c_str()), utf8.length());
}

string_stream_sd* string_stream_sd::from_utf8(const uint8_t* bytes, size_t n) {
  auto* s = new string_stream_sd(size_t(0));
  if (n >= 3 && std::memcmp(bytes, signature, 3) == 0) s->buffer.clear();
  s->buffer.append(bytes, n);
  return s;
}

int string_stream::get() { return at < buffer.size() ? buffer[at++] : -1; }

int string_stream::get_char() {
  if (pending_low >= 0) return take_low();
  int cp = get_utf8_char();
  return cp <= 0 ? -1 : split(cp);
}

bool string_stream::put(int byte) {
  if (!room_for(1)) return false;
  buffer.push(uint8_t(byte));
  return true;
}

bool string_stream::put_char(int code) {
  if (code < 0 || code > 0x1FFFFF) return true;
  uint8_t bytes[4];
  unsigned n = tool::encode_utf8(uint32_t(code), bytes);
  if (!room_for(n)) return false;
  buffer.append(bytes, n);
  return true;
}

bool string_stream::seek(int64_t pos) {
  at = pos < 0 ? 0 : (size_t(pos) > buffer.size() ? buffer.size() : size_t(pos));
  return true;
}

bool string_stream::close_resource() {
  buffer.clear();
  at = 0;
  return true;
}

tool::array<uint8_t> string_stream::read_all_bytes() { return buffer; }

tool::array<char16_t> string_stream::read_all_chars() {
  tool::wstring text = to_string();
  return tool::array<char16_t>(text.c_str(), text.length());
}

tool::wstring string_stream::to_string() const {
  size_t skip = buffer.size() < 3 ? buffer.size() : 3;
  return tool::from_utf8(
      tool::bytes(buffer.head() ? buffer.head() + skip : nullptr, buffer.size() - skip));
}

// ---- Binary streams

binary_i_stream::binary_i_stream(tool::array<uint8_t> bytes, bool destroy_on_close)
    : data(std::move(bytes)), destroys(destroy_on_close) {}

bool binary_i_stream::seek(int64_t pos) {
  if (pos < 0 || size_t(pos) > data.size()) return false;
  at = size_t(pos);
  return true;
}

binary_o_stream::binary_o_stream(bool destroy_on_close) : destroys(destroy_on_close) {
  data.reserve(512);
}

bool binary_o_stream::put(int byte) {
  data.push(uint8_t(byte));
  return true;
}

// ---- Console

console_stream::console_stream() { codec = encoder::utf8(); }

console_stream* console_stream::instance() {
  static console_stream* s = new console_stream;
  return s;
}

int console_stream::get() { return std::fgetc(stdin); }

bool console_stream::put(int byte) { return std::fputc(byte, stdout) != EOF; }

bool console_stream::put_code_point(uint32_t cp) { return codec->put_char(this, int(cp)); }

bool console_stream::put_char(int code) {
  if (code >= 0xD800 && code < 0xDC00) {
    bool ok = high < 0 || put_code_point(0xFFFD);
    high = code;
    return ok;
  }
  if (code >= 0xDC00 && code < 0xE000) {
    if (high < 0) return put_code_point(0xFFFD);
    uint32_t cp = 0x10000 + (uint32_t(high - 0xD800) << 10) + uint32_t(code - 0xDC00);
    high = -1;
    return put_code_point(cp);
  }
  if (high >= 0) {
    high = -1;
    if (!put_code_point(0xFFFD)) return false;
  }
  return put_code_point(uint32_t(code));
}

bool console_stream::flush_line() { return std::fflush(stdout) == 0; }

// ---- Files

file_stream::file_stream(FILE* f, const tool::wstring& p, bool out)
    : file(f), path(p), output(out) {}

file_stream::~file_stream() {
  if (file) std::fclose(file);
}

int file_stream::get() { return file ? std::fgetc(file) : -1; }

bool file_stream::put(int byte) {
  return file && std::fputc(byte, file) != EOF && !std::ferror(file);
}

void file_stream::rewind() {
  if (file) std::rewind(file);
}

int64_t file_stream::position() { return file ? int64_t(std::ftell(file)) : -1; }

bool file_stream::seek(int64_t pos) { return file && std::fseek(file, long(pos), SEEK_SET) == 0; }

bool file_stream::close_resource() {
  if (!file) return false;
  std::fclose(file);
  file = nullptr;
  return true;
}

stream* VM::open_file_stream(const tool::wstring& path_or_url, const char* mode) {
  tool::wstring path = tool::url::url_to_path(path_or_url.view());
  if (path.view() == tool::wchars(u"null")) return new binary_o_stream(true);
  bool append = std::strchr(mode, 'a'), write = std::strchr(mode, 'w');
  bool binary = std::strchr(mode, 'b'), utf8 = std::strchr(mode, 'u');
  if (!feature_allowed(feature_file_io)) return nullptr;
  char how[3] = {append ? 'a' : (write ? 'w' : 'r'), binary ? 'b' : '\0', '\0'};
  tool::string narrow(path.view());
  FILE* f = std::fopen(narrow.c_str(), how);
  if (!f) return nullptr;
  auto* s = new file_stream(f, path, append || write);
  if (utf8) {
    s->set_encoder(encoder::utf8());
    encoder::utf8()->attach(s);
  }
  return s;
}

}  // namespace vks
