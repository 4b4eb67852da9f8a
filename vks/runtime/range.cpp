// Ranges of Strings and arrays, and markup escaping.
#include "vks/runtime/range.h"

#include <algorithm>
#include <string>

#include "vks/runtime/layouts.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

struct bounds {
  bool valid;
  int64_t start, end;
};

bounds resolve(value start, value end, int64_t length) {
  int64_t s = is_int(start) ? to_int(start) : 0;
  int64_t e = is_int(end) ? to_int(end) : -1;
  if (s < 0) s += length;
  if (s < 0 || s > length) return {false, 0, 0};
  if (e < 0) e = std::max<int64_t>(e + length + 1, 0);
  if (e > length) e = length;
  return {true, s, e};
}

}  // namespace

value value_range(VM* vm, value v, value start, value end) {
  if (is_string(v)) {
    bounds b = resolve(start, end, string_length(v));
    if (!b.valid) return UNDEFINED_VALUE;
    int64_t from = std::min(b.start, b.end), to = std::max(b.start, b.end);
    // new_string copies characters that lie in the heap before it allocates.
    return vm->new_string(string_data(v) + from, size_t(to - from));
  }
  if (is_array(v)) {
    bounds b = resolve(start, end, array_length(v));
    if (!b.valid) return UNDEFINED_VALUE;
    size_t n = b.end > b.start ? size_t(b.end - b.start) : 0;
    protector_t hold(vm, v);
    load_array(vm, &v);
    value out = vm->new_array(n);
    for (size_t i = 0; i < n; ++i)
      vector_item(word_at(out, aw_items), i) =
          vector_item(word_at(v, aw_items), size_t(b.start) + i);
    word_at(out, aw_proto) = word_at(v, aw_proto);
    return out;
  }
  vm->throw_error(err_not_supported, v, "range operation");
}

tool::wstring xml_escape(tool::wchars text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case '"': out += u"&quot;"; break;
      case '&': out += u"&amp;"; break;
      case '\'': out += u"&apos;"; break;
      case '<': out += u"&lt;"; break;
      case '>': out += u"&gt;"; break;
      default:
        if (c < 32) {
          out += u"&#";
          for (char d : std::to_string(int(c))) out += char16_t(d);
          out += u';';
        } else {
          out += c;
        }
    }
  }
  return tool::wstring(out.data(), out.size());
}

}  // namespace vks
