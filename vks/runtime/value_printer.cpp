// The source form of values. Objects list their own properties in insertion order; arrays stay
// on one line; every nesting level checks the native stack, so a deeply nested value ends in
// error 2 rather than exhausting it.
#include "vks/runtime/value_printer.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

bool is_identifier_char(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'$' || c == u'@' || c == u'_';
}

class value_printer : public gc_callback {
 public:
  value_printer(VM* vm, stream* out, bool indent)
      : gc_callback(vm), vm(vm), out(out), indent(indent) {}
  void forward(VM* v) override {
    for (value& item : visited) gc_forward(v, item);
  }

  bool print(value v, bool key_position) {
    if (v == VOID_VALUE) v = UNDEFINED_VALUE;
    if (is_int(v) || is_float(v) || v == NAN_VALUE || v == INF_VALUE)
      return dispatch_of(v)->print(vm, v, out, 0);
    if (v == UNDEFINED_VALUE) return out->put_str("undefined");
    if (v == NULL_VALUE) return out->put_str("null");
    if (v == TRUE_VALUE) return out->put_str("true");
    if (v == FALSE_VALUE) return out->put_str("false");
    if (is_symbol(v)) return symbol(v, key_position);
    if (has_tag(v, tag_color)) return color(v);
    if (has_tag(v, tag_length)) return dispatch_of(v)->print(vm, v, out, 0);
    if (has_tag(v, tag_angle)) return out->printf(u"%.4frad", to_int(v) / 10000.0);
    if (has_tag(v, tag_duration)) return out->printf(u"%.4fs", to_int(v) / 1000.0);
    if (is_string(v)) return quoted(v);
    if (is_array(v)) return container(v, &value_printer::array);
    if (is_plain_object(v)) return container(v, &value_printer::object);
    if (is_tuple(v)) return container(v, &value_printer::tuple);
    return out->put_str("null /*object of class ") && out->put_str(dispatch_of(v)->name) &&
           out->put_str(" */");
  }

 private:
  bool symbol(value v, bool key_position) {
    std::u16string name = symbol_name(v);
    bool bare = key_position && !name.empty() &&
                std::all_of(name.begin(), name.end(), is_identifier_char);
    if (!bare && !out->put_char('#')) return false;
    return out->put_chars(name.data(), name.size());
  }

  bool color(value v) {
    uint32_t c = uint32_t(v);
    return out->printf(u"color(%d,%d,%d,%f)", int(c & 255), int((c >> 8) & 255),
                       int((c >> 16) & 255), (255 - (c >> 24)) / 255.0);
  }

  bool quoted(value s) {
    if (!out->put_char('"')) return false;
    const char16_t* p = string_data(s);
    for (uint32_t i = 0, n = string_length(s); i < n; ++i) {
      const char* escape = nullptr;
      switch (p[i]) {
        case 7: escape = "\\a"; break;
        case 8: escape = "\\b"; break;
        case 9: escape = "\\t"; break;
        case 10: escape = "\\n"; break;
        case 11: escape = "\\v"; break;
        case 12: escape = "\\f"; break;
        case 13: escape = "\\r"; break;
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        default: break;
      }
      if (!(escape ? out->put_str(escape) : out->put_char(p[i]))) return false;
    }
    return out->put_char('"');
  }

  // Prints a container once per path: met again inside itself it is a recursive reference.
  bool container(value v, bool (value_printer::*body)(value)) {
    if (std::find(visited.begin(), visited.end(), v) != visited.end())
      return out->put_str("<recursive reference!>");
    vm->check_native_stack();
    visited.push_back(v);
    bool ok = (this->*body)(v);
    visited.pop_back();
    return ok;
  }

  // The container being printed is the last visited entry, forwarded by the collector.
  value current() const { return visited.back(); }

  bool line_break() {
    if (!indent) return true;
    if (!out->put_char('\n')) return false;
    for (int i = 0; i < depth; ++i)
      if (!out->put_char('\t')) return false;
    return true;
  }

  bool array(value) {
    if (array_length(current()) == 0) return out->put_str("[]");
    if (!out->put_char('[')) return false;
    for (uint32_t i = 0; i < array_length(current()); ++i) {
      if (i && !out->put_char(',')) return false;
      if (!print(vector_item(word_at(current(), aw_items), i), false)) return false;
    }
    return out->put_char(']');
  }

  bool object(value) {
    if (object_count(current()) == 0) return out->put_str("{}");
    std::vector<std::pair<uint32_t, std::pair<value, value>>> pairs;
    {
      object_props_iterator it(vm, current());
      value key, val;
      uint32_t seq = 0;
      while (it.next(&key, &val, nullptr, &seq)) pairs.push_back({seq, {key, val}});
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The pairs are held for the collector while the values print.
    GC_vector held(vm);
    for (auto& p : pairs) {
      held.items.push_back(p.second.first);
      held.items.push_back(p.second.second);
    }
    ++depth;
    bool ok = out->put_char('{');
    for (size_t i = 0; ok && i < held.items.size(); i += 2) {
      ok = (i == 0 || out->put_char(',')) && line_break() && print(held.items[i], true) &&
           out->put_char(':') && print(held.items[i + 1], false);
    }
    --depth;
    return ok && line_break() && out->put_char('}');
  }

  bool tuple(value) {
    if (!out->put_char('[') || !print(word_at(current(), tw_tag), true) || !out->put_char(':'))
      return false;
    for (uint32_t i = 0; i < tuple_count(current()); ++i) {
      if (i && !out->put_char(',')) return false;
      if (!print(tuple_items(current())[i], false)) return false;
    }
    return out->put_char(']');
  }

  VM* vm;
  stream* out;
  bool indent;
  int depth = 0;
  std::vector<value> visited;
};

}  // namespace

bool print_value_source(VM* vm, value v, stream* out, bool indent) {
  value_printer printer(vm, out, indent);
  return printer.print(v, false);
}

tool::wstring source_text(VM* vm, value v, bool indent) {
  string_stream s;
  print_value_source(vm, v, &s, indent);
  return s.to_string();
}

}  // namespace vks
