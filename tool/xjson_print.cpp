// The extended JSON printer (plain JSON and script literals), the plain text form of values and
// the text of function values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tool/array_value.h"
#include "tool/color_word.h"
#include "tool/date_time.h"
#include "tool/format.h"
#include "tool/function_value.h"
#include "tool/units.h"
#include "tool/xjson.h"

namespace tool {

namespace {

using xjson::mode_json;
using xjson::mode_script;

inline bool is_ascii_letter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char16_t c) { return c >= '0' && c <= '9'; }

// A symbol written bare in script literals must read back as the same symbol: a name of ASCII
// letters, digits, '_' and '-' that starts with a letter or '_' and is none of the reserved words.
bool bare_symbol(wchars s) {
  if (s.empty() || !(is_ascii_letter(s[0]) || s[0] == '_')) return false;
  for (char16_t c : s)
    if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-')) return false;
  return !(s == wchars(u"true") || s == wchars(u"false") || s == wchars(u"null") ||
           s == wchars(u"undefined"));
}

// Writes through a stream in blocks. After the stream refuses a write nothing more is written.
// While a capture array is set, writes go there instead (keys printed as text, then quoted).
class writer {
 public:
  writer(stream_o<char16_t>& out, int mode) : out_(out), mode_(mode) {}
  ~writer() { flush(); }

  bool ok() const { return ok_; }

  void flush() {
    if (used_ && ok_ && !out_.write(buf_, used_)) ok_ = false;
    used_ = 0;
  }
  void write(const char16_t* p, size_t n) {
    if (!n) return;
    if (capture_) {
      capture_->append(p, n);
      return;
    }
    if (n > sizeof buf_ / sizeof *buf_ - used_) {
      flush();
      if (n >= sizeof buf_ / sizeof *buf_) {
        if (ok_ && !out_.write(p, n)) ok_ = false;
        return;
      }
    }
    __builtin_memcpy(buf_ + used_, p, n * sizeof(char16_t));
    used_ += n;
  }
  void write(wchars s) { write(s.start, s.length); }
  void put(char16_t c) {
    if (capture_ || used_ == sizeof buf_ / sizeof *buf_) {
      write(&c, 1);
      return;
    }
    buf_[used_++] = c;
  }
  template <size_t N>
  void ascii(const char16_t (&lit)[N]) {
    write(lit, N - 1);
  }

  void value_text(const value& v);
  // A map's members without its braces.
  void body(const function_value& map) {
    if (!enter(&map)) return;
    members(map);
    leave();
  }
  void members(const function_value& map);
  void function_text(const function_value& fn);
  void plain_text(const value& v, wchars def);

 private:
  stream_o<char16_t>& out_;
  int mode_;
  int depth_ = 0;           // indentation of map members
  array<const void*> path_;  // the containers being printed, outermost first
  array<char16_t>* capture_ = nullptr;
  bool ok_ = true;
  size_t used_ = 0;
  char16_t buf_[2048];

  void undefined_text() {
    if (mode_ == mode_json)
      ascii(u"null");
    else
      ascii(u"undefined");
  }
  // Starts a container unless it is too deep or already being printed (a value holding itself):
  // then it is written as an undefined value and the answer is false.
  bool enter(const void* container) {
    if (path_.size() >= size_t(xjson::max_depth) || path_.index_of(container) >= 0) {
      undefined_text();
      return false;
    }
    path_.push(container);
    return true;
  }
  void leave() { path_.pop(); }

  void escaped(wchars s);
  void quoted(const value& v);
  void key(const value& k);
  void float_text(double d);
  void date_text(const value& v);
  void currency_text(int64_t amount);
  void object_text(const value& v);
};

// Characters below 32, '"' and '\' escaped; everything else as it is.
void writer::escaped(wchars s) {
  const char16_t* run = s.start;
  const char16_t* end = s.end();
  for (const char16_t* p = run; p < end; ++p) {
    char16_t c = *p;
    if (c >= 32 && c != '"' && c != '\\') continue;
    write(run, size_t(p - run));
    run = p + 1;
    char16_t esc[6] = {'\\', 0};
    switch (c) {
      case 8: esc[1] = 'b'; break;
      case 9: esc[1] = 't'; break;
      case 10: esc[1] = 'n'; break;
      case 12: esc[1] = 'f'; break;
      case 13: esc[1] = 'r'; break;
      case '"':
      case '\\': esc[1] = c; break;
      default: {
        char16_t hex[8];
        format_to(hex, 8, u"\\u%.4x", unsigned(c));
        write(hex, 6);
        continue;
      }
    }
    write(esc, 2);
  }
  write(run, size_t(end - run));
}

// A string's plain text form in double quotes.
void writer::quoted(const value& v) {
  put('"');
  switch (v.units()) {
    case value::string_url:
      ascii(u"url(");
      escaped(v.get_chars());
      put(')');
      break;
    case value::string_selector:
      ascii(u"selector(");
      escaped(v.get_chars());
      put(')');
      break;
    default:
      escaped(v.get_chars());
  }
  put('"');
}

// "%f" without trailing zeros, keeping one digit after the point.
void writer::float_text(double d) {
  char16_t buf[400];
  size_t n = size_t(format_to(buf, 400, u"%f", d));
  if (n >= 400) n = 399;
  bool point = false;
  for (size_t i = 0; i < n; ++i) point |= buf[i] == '.';
  if (point)
    while (n > 2 && buf[n - 1] == '0' && buf[n - 2] != '.') --n;
  write(buf, n);
}

void writer::date_text(const value& v) {
  write(date_time::to_iso_string(v.get_int64(), v.units()));
}

// Whole units, then the four fraction digits without trailing zeros after '.' (JSON) or '$'
// (script, where the '$' is always written).
void writer::currency_text(int64_t amount) {
  uint64_t m = amount < 0 ? 0 - uint64_t(amount) : uint64_t(amount);
  char16_t buf[40];
  size_t n = size_t(format_to(buf, 40, u"%s%llu", amount < 0 ? u"-" : u"", (unsigned long long)(m / 10000)));
  unsigned fraction = unsigned(m % 10000);
  if (mode_ == mode_script || fraction) buf[n++] = mode_ == mode_script ? '$' : '.';
  if (fraction) {
    char16_t digits[4];
    for (int i = 3; i >= 0; --i, fraction /= 10) digits[i] = char16_t('0' + fraction % 10);
    size_t k = 4;
    while (digits[k - 1] == '0') --k;
    for (size_t i = 0; i < k; ++i) buf[n++] = digits[i];
  }
  write(buf, n);
}

void writer::object_text(const value& v) {
  value plain(v);
  plain.isolate();
  if (plain.is_object())
    undefined_text();  // the object gave no plain value
  else
    value_text(plain);
}

// In JSON every key is a string: keys of other types are written as the quoted text of their
// JSON form. Script literals write keys as values.
void writer::key(const value& k) {
  if (mode_ == mode_script || k.is_string() || k.is_date()) {
    value_text(k);
    return;
  }
  array<char16_t> text;
  array<char16_t>* outer = capture_;
  capture_ = &text;
  value_text(k);
  capture_ = outer;
  put('"');
  escaped(text.as_slice());
  put('"');
}

void writer::members(const function_value& map) {
  ++depth_;
  bool first = true;
  for (const auto& pair : map.params) {
    if (mode_ == mode_json && pair.value.is_undefined()) continue;
    if (!first) put(',');
    first = false;
    ascii(u"\r\n");
    for (int i = 0; i < depth_; ++i) put('\t');
    key(pair.key);
    ascii(u"\t:");
    value_text(pair.value);
  }
  --depth_;
}

// The name, then the arguments in parentheses: "key:" when the key has text, the value as JSON.
void writer::function_text(const function_value& fn) {
  if (!enter(&fn)) return;
  int mode = mode_, depth = depth_;
  mode_ = mode_json;
  depth_ = 0;
  write(fn.name);
  put('(');
  bool first = true;
  for (const auto& pair : fn.params) {
    if (!first) put(',');
    first = false;
    if (!pair.key.is_undefined()) {
      wstring k = pair.key.to_string();
      if (!k.is_empty()) {
        write(k);
        put(':');
      }
    }
    value_text(pair.value);
  }
  put(')');
  mode_ = mode;
  depth_ = depth;
  leave();
}

void writer::value_text(const value& v) {
  switch (v.type()) {
    case value::t_undefined:
      undefined_text();
      return;
    case value::t_float: {
      double d = v.get_double();
      if (mode_ == mode_json && !std::isfinite(d))
        ascii(u"null");  // JSON has no NaN or infinity
      else
        float_text(d);
      return;
    }
    case value::t_string:
      if (mode_ == mode_script && v.units() == value::string_symbol && bare_symbol(v.get_chars()))
        write(v.get_chars());
      else
        quoted(v);
      return;
    case value::t_date:
      if (mode_ == mode_json) {
        put('"');
        date_text(v);
        put('"');
      } else {
        ascii(u"0d");
        date_text(v);
      }
      return;
    case value::t_currency:
      currency_text(v.get_int64());
      return;
    case value::t_array: {
      array_value* a = v.get_array();
      if (!enter(a)) return;
      put('[');
      ++depth_;
      array<value> items = a->items;  // holds the block while items print
      for (size_t i = 0, n = items.size(); i < n && ok_; ++i) {
        if (i) put(',');
        value_text(items[i]);
      }
      --depth_;
      put(']');
      leave();
      return;
    }
    case value::t_map: {
      function_value* m = v.get_map();
      if (!enter(m)) return;
      put('{');
      members(*m);
      put('}');
      leave();
      return;
    }
    case value::t_function:
      function_text(*v.get_map());
      return;
    case value::t_object:
      object_text(v);
      return;
    case value::t_null:
    case value::t_bool:
    case value::t_int:
    case value::t_length:
    case value::t_color:
    case value::t_enum:
      plain_text(v, wchars());
      return;
    default:  // bytes, DOM nodes, resources, durations, angles, assets have no JSON form
      return;
  }
}

// The plain text form of every type but arrays, maps and functions.
void writer::plain_text(const value& v, wchars def) {
  switch (v.type()) {
    case value::t_null:
      ascii(u"null");
      return;
    case value::t_bool:
      if (v.get_bool())
        ascii(u"true");
      else
        ascii(u"false");
      return;
    case value::t_int: {
      char16_t buf[16];
      write(buf, size_t(format_to(buf, 16, u"%d", v.get_int())));
      return;
    }
    case value::t_float:
      float_text(v.get_double());
      return;
    case value::t_string:
      if (v.units() == value::string_url) {
        ascii(u"url(");
        write(v.get_chars());
        put(')');
      } else if (v.units() == value::string_selector) {
        ascii(u"selector(");
        write(v.get_chars());
        put(')');
      } else {
        write(v.get_chars());
      }
      return;
    case value::t_date: {
      // A local date: the offset in force on that date is taken off first.
      int64_t ticks = v.get_int64();
      if (!(v.units() & DT_UTC)) ticks = date_time::local_to_utc(ticks);
      write(date_time::to_iso_string(ticks, v.units()));
      return;
    }
    case value::t_length:
      write(length_to_wchars(v.get_length_thousandths(), v.units()));
      return;
    case value::t_duration:
      write(duration_to_string(v.get_double(), v.units()));
      return;
    case value::t_angle:
      write(angle_to_string(v.get_double(), v.units()));
      return;
    case value::t_color:
      write(gool::color_print(v.payload()));
      return;
    case value::t_enum:
      return;  // the names of enumeration items belong to the tables of their properties
    default:
      write(def);
  }
}

// Collects text in blocks that never move, then hands it out as one string of exactly its size:
// long texts are not copied again and again as a growing array would. Blocks are kept for the
// next printer of the thread, up to a bound.
class block_stream : public stream_o<char16_t> {
 public:
  ~block_stream() {
    for (auto& b : blocks_)
      if (spare_blocks.size() < max_spare_blocks) spare_blocks.push_back(std::move(b));
  }

  bool write(const char16_t* p, size_t n) override {
    while (n) {
      if (used_ == block_chars && !next_block()) return false;
      size_t k = std::min(n, block_chars - used_);
      std::memcpy(blocks_.back().get() + used_, p, k * sizeof(char16_t));
      used_ += k;
      p += k;
      n -= k;
    }
    return true;
  }

  wstring take() {
    wstring s;
    if (blocks_.empty()) return s;
    size_t total = (blocks_.size() - 1) * block_chars + used_;
    if (!total || !s.size(total, false)) return s;
    char16_t* dst = s.writable_chars();
    for (size_t i = 0; i < blocks_.size(); ++i) {
      size_t k = i + 1 < blocks_.size() ? block_chars : used_;
      std::memcpy(dst, blocks_[i].get(), k * sizeof(char16_t));
      dst += k;
    }
    return s;
  }

 private:
  static constexpr size_t block_chars = 16384;
  static constexpr size_t max_spare_blocks = 32;
  using block = std::unique_ptr<char16_t[]>;
  static thread_local std::vector<block> spare_blocks;

  std::vector<block> blocks_;
  size_t used_ = block_chars;

  bool next_block() {
    try {
      if (spare_blocks.empty()) {
        blocks_.emplace_back(new char16_t[block_chars]);
      } else {
        blocks_.push_back(std::move(spare_blocks.back()));
        spare_blocks.pop_back();
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    used_ = 0;
    return true;
  }
};

thread_local std::vector<block_stream::block> block_stream::spare_blocks;

}  // namespace

namespace xjson {

bool print(stream_o<char16_t>& out, const value& v, int mode, bool map_body) {
  writer w(out, mode);
  if (map_body && v.is_map())
    w.body(*v.get_map());
  else
    w.value_text(v);
  w.flush();
  return w.ok();
}

wstring print(const value& v, int mode, bool map_body) {
  block_stream out;
  print(out, v, mode, map_body);
  return out.take();
}

}  // namespace xjson

wstring value::to_string(wchars def) const {
  switch (t) {
    case t_string:
      if (u != string_url && u != string_selector) return get_string();
      break;
    case t_array:
    case t_map:
      return xjson::print(*this, mode_json);
    default:
      break;
  }
  block_stream out;
  {
    writer w(out, mode_json);
    if (t == t_function)
      w.function_text(*get_map());
    else
      w.plain_text(*this, def);
  }
  return out.take();
}

wstring function_value::to_string() const {
  block_stream out;
  {
    writer w(out, mode_json);
    w.function_text(*this);
  }
  return out.take();
}

}  // namespace tool
