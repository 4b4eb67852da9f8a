// The script class String: its methods over immutable UTF-16 text. A method whose result
// would equal the receiver returns the receiver itself.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "tool/async/locale_info.h"
#include "tool/html_entity.h"
#include "tool/unicode.h"
#include "tool/unique_id.h"
#include "tool/url.h"
#include "vks/interp/string_class.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using text = std::u16string;

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }
bool has_arg(VM* vm, int i) { return i < argn(vm) && arg_at(vm, i) != UNDEFINED_VALUE; }

text text_of(value v) {
  if (is_string(v)) return text(string_data(v), string_length(v));
  if (is_symbol(v)) return symbol_name(v);
  return text();
}

value self_string(VM* vm, value self) {
  if (!is_string(self)) vm->throw_error(err_type_expected, self, "string");
  return self;
}

value make(VM* vm, const text& t) { return vm->new_string(t.data(), t.size()); }

int32_t int_arg(VM* vm, int i, int32_t otherwise) {
  value v = arg_at(vm, i);
  if (v == UNDEFINED_VALUE || v == VOID_VALUE) return otherwise;
  if (is_int(v)) return to_int(v);
  if (is_float(v)) return saturate_int(to_float(v));
  vm->throw_error(err_type_expected, v, "integer");
}

text string_arg(VM* vm, int i) {
  value v = arg_at(vm, i);
  if (!is_string(v) && !is_symbol(v)) vm->throw_error(err_type_expected, v, "string");
  return text_of(v);
}

// Lengths chosen by script are checked against the heap cap before anything is allocated.
void check_length(VM* vm, uint64_t n) {
  if (n * 2 + 64 >= heap_size_cap) vm->throw_error(err_memory);
}

// ---- Construction and plain forms

value str_this(VM* vm, value, value) {
  int64_t count = has_arg(vm, 0) ? int_arg(vm, 0, 0) : 0;
  char16_t fill = u' ';
  value f = arg_at(vm, 1);
  if (is_string(f) && string_length(f)) fill = string_data(f)[0];
  else if (is_int(f)) fill = char16_t(to_int(f));
  if (count < 0) count = 0;
  check_length(vm, uint64_t(count));
  return make(vm, text(size_t(count), fill));
}

value str_to_string(VM* vm, value self, value) { return self_string(vm, self); }

value str_locale_string(VM* vm, value self, value) {
  self_string(vm, self);
  string_stream s;
  dispatch_of(self)->print(vm, self, &s, 1);
  tool::wstring w = s.to_string();
  return vm->new_string(w.view());
}

value str_html(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  text out;
  bool changed = false;
  for (char16_t c : t) {
    switch (c) {
      case u'"': out += u"&quot;"; changed = true; continue;
      case u'&': out += u"&amp;"; changed = true; continue;
      case u'\'': out += u"&apos;"; changed = true; continue;
      case u'<': out += u"&lt;"; changed = true; continue;
      case u'>': out += u"&gt;"; changed = true; continue;
      default: break;
    }
    if (c < 32 && c != u'\t' && c != u'\n' && c != u'\r') {
      char buf[16];
      std::snprintf(buf, sizeof buf, "&#%d;", int(c));
      for (const char* p = buf; *p; ++p) out.push_back(char16_t(*p));
      changed = true;
      continue;
    }
    out.push_back(c);
  }
  return changed ? make(vm, out) : self;
}

value str_url(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  tool::wchars chars(t.data(), t.size());
  bool param = arg_at(vm, 0) == symbol_of("as-parameter");
  tool::string escaped = param ? tool::url::escape_param(chars) : tool::url::escape(chars);
  return vm->new_string_cstr(escaped.c_str());
}

value str_css(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  text out;
  for (char16_t c : t) {
    switch (c) {
      case u'\b': out += u"\\b"; continue;
      case u'\t': out += u"\\t"; continue;
      case u'\n': out += u"\\n"; continue;
      case u'\f': out += u"\\f"; continue;
      case u'\r': out += u"\\r"; continue;
      case u'"': out += u"\\\""; continue;
      case u'\\': out += u"\\\\"; continue;
      default: break;
    }
    if (c < 32) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u%.4x", unsigned(c));
      for (const char* p = buf; *p; ++p) out.push_back(char16_t(*p));
      continue;
    }
    out.push_back(c);
  }
  return make(vm, out);
}

value str_symbol(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  return symbol_of(t.c_str(), t.size());
}

// ---- Slicing

// Start normalisation shared by the slicing methods; false when the result is undefined.
bool normal_start(int64_t& start, int64_t length) {
  if (start < 0) start += length;
  return start >= 0 && start <= length;
}

int64_t normal_end(int64_t end, int64_t length) {
  if (end < 0) end = std::max<int64_t>(end + length + 1, 0);
  return std::min(end, length);
}

// The slicing and character methods read the receiver in place rather than copying all of it,
// so that a loop over a long String's characters stays linear.
value str_substring(VM* vm, value self, value) {
  value s = self_string(vm, self);
  int64_t n = string_length(s);
  int64_t start = int_arg(vm, 0, 0), end = int_arg(vm, 1, -1);
  if (!normal_start(start, n)) return UNDEFINED_VALUE;
  end = normal_end(end, n);
  if (end < start) std::swap(start, end);
  return vm->new_substring(s, uint32_t(start), uint32_t(end - start));
}

value str_slice(VM* vm, value self, value) {
  value s = self_string(vm, self);
  int64_t n = string_length(s);
  int64_t start = int_arg(vm, 0, 0), end = int_arg(vm, 1, -1);
  if (!normal_start(start, n)) return UNDEFINED_VALUE;
  end = normal_end(end, n);
  if (end < start) return make(vm, text());
  return vm->new_substring(s, uint32_t(start), uint32_t(end - start));
}

int64_t normal_count(int64_t count, int64_t start, int64_t length) {
  return count < 0 || start + count > length ? length - start : count;
}

value str_substr(VM* vm, value self, value) {
  value s = self_string(vm, self);
  int64_t n = string_length(s);
  int64_t start = int_arg(vm, 0, 0);
  if (!normal_start(start, n)) return UNDEFINED_VALUE;
  int64_t count = normal_count(int_arg(vm, 1, -1), start, n);
  return vm->new_substring(s, uint32_t(start), uint32_t(count));
}

value str_splice(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  int64_t n = int64_t(t.size());
  int64_t start = int_arg(vm, 0, 0);
  if (!normal_start(start, n)) return UNDEFINED_VALUE;
  int64_t count = normal_count(int_arg(vm, 1, -1), start, n);
  uint64_t total = uint64_t(n - count);
  for (int i = 2; i < argn(vm); ++i) {
    value item = arg_at(vm, i);
    total += is_string(item) ? string_length(item) : 1;
  }
  check_length(vm, total);
  text out = t.substr(0, size_t(start));
  for (int i = 2; i < argn(vm); ++i) {
    value item = arg_at(vm, i);
    if (is_string(item))
      out.append(string_data(item), string_length(item));
    else
      out.push_back(u'?');
  }
  out += t.substr(size_t(start + count));
  return make(vm, out);
}

value str_char_at(VM* vm, value self, value) {
  value s = self_string(vm, self);
  int32_t i = int_arg(vm, 0, 0);
  if (i < 0 || uint32_t(i) >= string_length(s)) return make(vm, text());
  char16_t c = string_data(s)[i];  // copied out before the allocation
  return vm->new_string(&c, 1);
}

value str_char_code_at(VM* vm, value self, value) {
  value s = self_string(vm, self);
  int32_t i = int_arg(vm, 0, 0);
  if (i < 0 || uint32_t(i) >= string_length(s)) return UNDEFINED_VALUE;
  return int_value(string_data(s)[i]);
}

value str_concat(VM* vm, value self, value) {
  text out = text_of(self_string(vm, self));
  for (int i = 0; i < argn(vm); ++i) {
    value v = arg_at(vm, i);
    if (is_string(v)) {
      out.append(string_data(v), string_length(v));
    } else {
      tool::wstring w = print_to_string(vm, v);
      out.append(w.c_str(), w.length());
    }
    check_length(vm, out.size());
  }
  return make(vm, out);
}

value str_index_of(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  text sub = string_arg(vm, 0);
  int32_t start = int_arg(vm, 1, 0);
  if (start < 0 || size_t(start) >= t.size() || sub.empty()) return int_value(-1);
  size_t at = t.find(sub, size_t(start));
  return int_value(at == text::npos ? -1 : int32_t(at));
}

value str_last_index_of(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  text sub = string_arg(vm, 0);
  int32_t start = int_arg(vm, 1, -1);
  size_t from = start < 0 || size_t(start) >= t.size() ? 0 : size_t(start);
  text searched = t.substr(from);
  if (sub.empty() || searched.empty() || sub.size() > searched.size()) return int_value(-1);
  size_t at = searched.rfind(sub);
  return int_value(at == text::npos ? -1 : int32_t(at + from));
}

value str_compare(VM* vm, value self, value) {
  text a = text_of(self_string(vm, self)), b = string_arg(vm, 0);
  if (a.size() != b.size()) return int_value(a.size() > b.size() ? 1 : -1);
  // Bytes in storage order: each unit's low byte first.
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8}) {
      int x = (a[i] >> shift) & 0xFF, y = (b[i] >> shift) & 0xFF;
      if (x != y) return int_value(x - y);
    }
  }
  return int_value(0);
}

value str_lexical_compare(VM* vm, value self, value) {
  text a = text_of(self_string(vm, self)), b = string_arg(vm, 0);
  uint32_t flags = arg_at(vm, 1) == TRUE_VALUE ? uint32_t(tool::norm_ignore_case) : 0u;
  tool::wstring locale = vm->locale_name();
  int r = tool::locale_compare(tool::wchars(a.data(), a.size()), tool::wchars(b.data(), b.size()),
                               flags, locale.view());
  if (r == -2) {
    // No collator for the locale: code-unit order.
    r = a < b ? -1 : (b < a ? 1 : 0);
  }
  return int_value(r < 0 ? -1 : (r > 0 ? 1 : 0));
}

value str_trim(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  value side = has_arg(vm, 0) ? arg_at(vm, 0) : symbol_of("all");
  bool left = side == symbol_of("all") || side == symbol_of("left");
  bool right = side == symbol_of("all") || side == symbol_of("right");
  size_t b = 0, e = t.size();
  if (left)
    while (b < e && tool::is_space(char32_t(t[b]))) ++b;
  if (right)
    while (e > b && tool::is_space(char32_t(t[e - 1]))) --e;
  if (b == 0 && e == t.size()) return self;
  return make(vm, t.substr(b, e - b));
}

void put_code_point(text& out, uint32_t cp) {
  if (cp > 0xFFFF) {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(char16_t(cp));
  }
}

value str_html_unescape(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  if (t.find(u'&') == text::npos) return self;
  text out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != u'&') {
      out.push_back(t[i]);
      continue;
    }
    // The name between '&' and ';' has 2 to 15 characters.
    size_t semi = text::npos;
    for (size_t k = i + 3; k <= i + 16 && k < t.size(); ++k)
      if (t[k] == u';') {
        semi = k;
        break;
      }
    uint32_t cp = 0;
    if (semi != text::npos) {
      tool::string name(tool::wchars(t.data() + i + 1, semi - i - 1));
      cp = tool::html_entity_char(name.view());
    }
    if (!cp) {
      out.push_back(u'&');
      continue;
    }
    put_code_point(out, cp);
    i = semi;
  }
  return make(vm, out);
}

value str_url_unescape(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  tool::string utf8(tool::wchars(t.data(), t.size()));
  tool::wstring w = tool::url::unescape(utf8.view());
  return vm->new_string(w.view());
}

value str_from_char_code(VM* vm, value, value) {
  text out;
  for (int i = 0; i < argn(vm); ++i) {
    value v = arg_at(vm, i);
    if (!is_int(v)) continue;
    uint32_t cp = uint32_t(to_int(v));
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
    if (out.empty() && cp == 0xFEFF) continue;
    put_code_point(out, cp);
  }
  return make(vm, out);
}

value str_lower(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  for (char16_t& c : t) c = tool::to_lower(c);
  return make(vm, t);
}

value str_upper(VM* vm, value self, value) {
  text t = text_of(self_string(vm, self));
  for (char16_t& c : t) c = tool::to_upper(c);
  return make(vm, t);
}

value str_distance(VM* vm, value self, value) {
  text a = text_of(self_string(vm, self)), b = string_arg(vm, 0);
  std::vector<uint32_t> prev(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = uint32_t(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = uint32_t(i);
    for (size_t j = 1; j <= b.size(); ++j)
      row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0u : 1u)});
    std::swap(prev, row);
  }
  return int_value(int32_t(prev[b.size()]));
}

std::mutex stamp_lock;
uint64_t last_stamp = 0;

value str_uid(VM* vm, value, value) {
  tool::string id = tool::unique_id();
  if (arg_at(vm, 0) != TRUE_VALUE) return vm->new_string_cstr(id.c_str());
  uint64_t stamp;
  {
    // Stamps strictly increase across the process, even within one clock tick.
    std::lock_guard<std::mutex> hold(stamp_lock);
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    stamp = (uint64_t(ts.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(ts.tv_nsec) / 100;
    if (stamp <= last_stamp) stamp = last_stamp + 1;
    last_stamp = stamp;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%08X%08X.", unsigned(stamp >> 32), unsigned(stamp));
  return vm->new_string_cstr((std::string(buf) + id.c_str()).c_str());
}

value str_dollar(VM* vm, value, value) {
  text out;
  for (int i = 0; i < argn(vm); ++i) {
    value v = arg_at(vm, i);
    if (is_string(v) || is_symbol(v)) {
      out += text_of(v);
    } else {
      tool::wstring w = print_to_string(vm, v);
      out.append(w.c_str(), w.length());
    }
    check_length(vm, out.size());
  }
  return make(vm, out);
}

text trimmed(value self) {
  text t = text_of(self);
  size_t b = 0, e = t.size();
  while (b < e && tool::is_space(char32_t(t[b]))) ++b;
  while (e > b && tool::is_space(char32_t(t[e - 1]))) --e;
  return t.substr(b, e - b);
}

// Parses the whole text as a decimal number; false when something is left over.
bool whole_number(const text& t, double& d) {
  std::string s(t.begin(), t.end());
  for (char16_t c : t)
    if (c > 127) return false;
  if (s.empty()) return false;
  char* end = nullptr;
  d = std::strtod(s.c_str(), &end);
  return end && *end == 0 && end != s.c_str();
}

value float_result(double d) { return float_value(d); }

value str_to_float(VM* vm, value self, value) {
  text t = trimmed(self_string(vm, self));
  std::string s(t.begin(), t.end());
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return arg_at(vm, 0);
  return float_result(d);
}

value str_to_integer(VM* vm, value self, value) {
  text t = trimmed(self_string(vm, self));
  std::string s(t.begin(), t.end());
  int radix = int_arg(vm, 1, 0);
  if (radix < 0 || radix == 1 || radix > 36) return arg_at(vm, 0);
  char* end = nullptr;
  errno = 0;
  long long n = std::strtoll(s.c_str(), &end, radix);
  if (end == s.c_str()) return arg_at(vm, 0);
  return int_value(int32_t(uint32_t(uint64_t(n))));
}

value str_to_number(VM* vm, value self, value) {
  text t = trimmed(self_string(vm, self));
  if (t.empty()) return int_value(0);
  std::string s(t.begin(), t.end());
  char* end = nullptr;
  long long n = std::strtoll(s.c_str(), &end, 10);
  if (end && *end == 0 && n >= INT32_MIN && n <= INT32_MAX) return int_value(int32_t(n));
  double d;
  if (whole_number(t, d)) return float_result(d);
  return arg_at(vm, 0);
}

value str_length(VM* vm, value self, value) { return int_value(int32_t(string_length(self_string(vm, self)))); }

native_method_def methods[] = {
    VKS_METHOD("this", str_this),
    VKS_METHOD("toLocaleString", str_locale_string),
    VKS_METHOD("toString", str_to_string),
    VKS_METHOD("toHtmlString", str_html),
    VKS_METHOD("toUrlString", str_url),
    VKS_METHOD("toCssString", str_css),
    VKS_METHOD("toSymbol", str_symbol),
    VKS_METHOD("substring", str_substring),
    VKS_METHOD("substr", str_substr),
    VKS_METHOD("splice", str_splice),
    VKS_METHOD("charAt", str_char_at),
    VKS_METHOD("charCodeAt", str_char_code_at),
    VKS_METHOD("concat", str_concat),
    VKS_METHOD("indexOf", str_index_of),
    VKS_METHOD("lastIndexOf", str_last_index_of),
    VKS_METHOD("compare", str_compare),
    VKS_METHOD("lexicalCompare", str_lexical_compare),
    VKS_METHOD("trim", str_trim),
    VKS_METHOD("htmlEscape", str_html),
    VKS_METHOD("htmlUnescape", str_html_unescape),
    VKS_METHOD("urlEscape", str_url),
    VKS_METHOD("urlUnescape", str_url_unescape),
    VKS_METHOD("slice", str_slice),
    VKS_METHOD("fromCharCode", str_from_char_code),
    VKS_METHOD("toLowerCase", str_lower),
    VKS_METHOD("toUpperCase", str_upper),
    VKS_METHOD("valueOf", str_to_string),
    VKS_METHOD("distance", str_distance),
    VKS_METHOD("UID", str_uid),
    VKS_METHOD("$", str_dollar),
    VKS_METHOD("toFloat", str_to_float),
    VKS_METHOD("toInteger", str_to_integer),
    VKS_METHOD("toNumber", str_to_number),
    VKS_END_METHODS};

native_property_def properties[] = {VKS_PROPERTY("length", str_length, nullptr),
                                    VKS_END_PROPERTIES};

}  // namespace

void add_string_class_members(VM* vm) {
  vm->add_methods(&vm->string_class, methods);
  vm->add_properties(&vm->string_class, properties);
}

}  // namespace vks
