// The value printer in its two forms. Objects list their own properties in insertion order;
// arrays stay on one line except in indented JSON; every nesting level checks the native stack
// and the depth limit, so no value can exhaust either. The printer is a collector callback: the
// chain of open containers and the pairs waiting to print are forwarded by every collection a
// replacer may cause. Into a text stream it appends runs of units directly (strings between
// escapes, integers, symbol names); into any other stream each character goes through put_char.
// Both paths write the same text, which the tests compare.
#include "vks/runtime/value_printer.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/text_stream.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

bool (*date_test)(value) = nullptr;

bool is_identifier_char(char16_t c) {
  if (c >= 0x80) return false;
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'$' || c == u'@' || c == u'_';
}

const char* short_escape(char16_t c, bool json) {
  if (c >= 0x20 && c != '"' && c != '\\') return nullptr;
  switch (c) {
    case 7: return json ? nullptr : "\\a";
    case 8: return "\\b";
    case 9: return "\\t";
    case 10: return "\\n";
    case 11: return json ? nullptr : "\\v";
    case 12: return "\\f";
    case 13: return "\\r";
    case '"': return "\\\"";
    case '\\': return "\\\\";
    default: return nullptr;
  }
}

bool is_high(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool is_low(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

class value_printer : public gc_callback {
 public:
  value_printer(VM* vm, stream* out, const print_options& o)
      : gc_callback(vm), vm(vm), out(out), json(o.form == form_json), indent(o.indent),
        indent_repeat(indent.is_empty() ? 0 : o.indent_repeat), replacer(o.replacer), keys(o.keys),
        limited(dynamic_cast<string_stream*>(out)), text(dynamic_cast<text_stream*>(out)) {}
  void forward(VM* v) override {
    for (value& item : visited) gc_forward(v, item);
    for (value& item : held) gc_forward(v, item);
    if (replacer) gc_forward(v, replacer);
    if (keys) gc_forward(v, keys);
  }

  bool print(value v, bool key_position) {
    if (v == VOID_VALUE) v = UNDEFINED_VALUE;
    if (is_int(v)) return integer(to_int(v));
    if (is_float(v)) return dispatch_of(v)->print(vm, v, out, 0);
    if (v == NAN_VALUE || v == INF_VALUE) {
      if (json) return quoted_symbol(v);
      return dispatch_of(v)->print(vm, v, out, 0);
    }
    if (v == UNDEFINED_VALUE) {
      if (json) incompatible(v);
      return put_ascii("undefined");
    }
    if (v == NULL_VALUE) return put_ascii("null");
    if (v == TRUE_VALUE) return put_ascii("true");
    if (v == FALSE_VALUE) return put_ascii("false");
    if (is_symbol(v)) return json ? quoted_symbol(v) : symbol(v, key_position);
    if (is_string(v)) return quoted(string_data(v), string_length(v));
    if (is_array(v)) return container(v, &value_printer::array);
    if (is_plain_object(v)) return container(v, &value_printer::object);
    if (date_test && date_test(v)) return date(v);
    if (json) incompatible(v);
    if (has_tag(v, tag_color)) return color(v);
    if (has_tag(v, tag_length)) return dispatch_of(v)->print(vm, v, out, 0);
    if (has_tag(v, tag_angle)) return out->printf(u"%.4frad", to_int(v) / 10000.0);
    if (has_tag(v, tag_duration)) return out->printf(u"%.4fs", to_int(v) / 1000.0);
    if (is_tuple(v)) return container(v, &value_printer::tuple);
    return out->put_str("null /*object of class ") && out->put_str(dispatch_of(v)->name) &&
           out->put_str(" */");
  }

 private:
  // ---- Output: straight into a text stream's units, else through the stream.

  bool put(char16_t c) { return text ? text->put_unit(c) : out->put_char(c); }
  bool put(const char16_t* p, size_t n) {
    return text ? text->put_units(p, n) : out->put_chars(p, n);
  }
  // ASCII text only.
  bool put_ascii(const char* s) {
    char16_t units[32];
    size_t n = 0;
    for (; *s; ++s) {
      units[n++] = char16_t(*s);
      if (n == 32 && !put(units, std::exchange(n, 0))) return false;
    }
    return put(units, n);
  }
  // Whether `units` more fit a limited stream; any other stream takes what comes.
  bool room_for(uint64_t units) {
    if (text) return text->room_for(units);
    return !limited || limited->room_for(units);
  }

  bool integer(int32_t i) {
    char digits[12];
    char16_t units[12];
    auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    size_t n = size_t(end - digits);
    for (size_t k = 0; k < n; ++k) units[k] = char16_t(digits[k]);
    return put(units, n);
  }

  [[noreturn]] void incompatible(value v) {
    vm->throw_error(err_type_expected, v, "JSON: incompatible value");
  }

  // Names stay in the symbol table for the process, so they are read in place and remembered.
  const char16_t* name_of(value v, size_t* n) {
    uint32_t id = symbol_id(v);
    name_entry& e = names[id & 255];
    if (e.id != id) {
      e.chars = symbol_chars(id, &e.length);
      e.id = e.chars ? id : 0;
    }
    *n = e.length;
    return e.chars;
  }

  bool symbol(value v, bool key_position) {
    size_t n = 0;
    const char16_t* name = name_of(v, &n);
    bool bare = key_position && n && std::all_of(name, name + n, is_identifier_char);
    if (!bare && !put(u'#')) return false;
    return put(name, n);
  }

  bool quoted_symbol(value v) {
    size_t n = 0;
    const char16_t* name = name_of(v, &n);
    return quoted(name, n);
  }

  bool color(value v) {
    uint32_t c = uint32_t(v);
    return out->printf(u"color(%d,%d,%d,%f)", int(c & 255), int((c >> 8) & 255),
                       int((c >> 16) & 255), (255 - (c >> 24)) / 255.0);
  }

  // The type's print operation writes the ISO text.
  bool date(value v) {
    if (!json && !put_ascii("new Date(")) return false;
    if (!put(u'"') || !dispatch_of(v)->print(vm, v, out, 0) || !put(u'"')) return false;
    return json || put(u')');
  }

  // A surrogate pair goes out as one code point. In JSON form every other unit below 0x20 and a
  // lone surrogate are written as \uXXXX, so the text is valid JSON in any encoding.
  // Into a text stream the units between two escapes go out as one run (a well-formed pair is
  // two units there too).
  bool quoted(const char16_t* p, size_t n) {
    if (!put(u'"')) return false;
    size_t run = 0;  // the first unit not written yet
    for (size_t i = 0; i < n; ++i) {
      char16_t c = p[i];
      bool surrogate = c >= 0xD800 && c < 0xE000;
      if (c >= 0x20 && c != u'"' && c != u'\\' && !surrogate) continue;
      if (surrogate && is_high(c) && i + 1 < n && is_low(p[i + 1])) {
        if (text) {
          ++i;
          continue;
        }
        if (!put(p + run, i - run)) return false;
        int cp = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
        if (!out->put_char(cp)) return false;
        run = i + 1;
        continue;
      }
      if (!put(p + run, i - run)) return false;
      run = i + 1;
      if (!escaped(c)) return false;
    }
    return put(p + run, n - run) && put(u'"');
  }

  // One unit that is not written as itself in JSON form, or not at all in source form: a short
  // escape, a \uXXXX escape (JSON), or the unit (a lone surrogate in source form).
  bool escaped(char16_t c) {
    if (const char* escape = short_escape(c, json)) return put_ascii(escape);
    if (json && (c < 0x20 || is_high(c) || is_low(c))) {
      static const char hex[] = "0123456789abcdef";
      char16_t units[6] = {u'\\', u'u', char16_t(hex[c >> 12]), char16_t(hex[(c >> 8) & 15]),
                           char16_t(hex[(c >> 4) & 15]), char16_t(hex[c & 15])};
      return put(units, 6);
    }
    return put(c);
  }

  // Prints a container once per path: met again inside itself it is a recursive reference.
  bool container(value v, bool (value_printer::*body)()) {
    if (std::find(visited.begin(), visited.end(), v) != visited.end()) {
      if (json) return quoted(u"<recursive reference!>", 22);
      return put_ascii(recursive_marker);
    }
    if (visited.size() >= size_t(print_max_depth)) {
      if (json) incompatible(v);
      return put_ascii("...");
    }
    vm->check_native_stack();
    visited.push_back(v);
    bool ok = (this->*body)();
    visited.pop_back();
    return ok;
  }

  // The container being printed is the last visited entry, forwarded by the collector.
  value current() const { return visited.back(); }

  // A line feed and the indent text once per level; refused at once when it cannot fit a
  // limited string stream, so a huge indent never writes a gigabyte before failing.
  bool line_break() {
    if (!indent_repeat) return true;
    uint64_t units = uint64_t(indent.length()) * indent_repeat;
    if (!room_for(1 + units * uint64_t(depth))) return false;
    if (!put(u'\n')) return false;
    for (int level = 0; level < depth; ++level)
      for (uint64_t r = 0; r < indent_repeat; ++r)
        if (!put(indent.c_str(), indent.length())) return false;
    return true;
  }

  // Calls the replacer with `this` = the container and (key, value); the result is rooted by the
  // caller's printing.
  value replace(value key, value val) {
    value args[2] = {key, val};
    return call_function(vm, replacer, current(), args, 2);
  }

  bool array() {
    if (array_length(current()) == 0) return put_ascii("[]");
    load_array(vm, &visited.back());
    ++depth;
    bool breaks = json;
    bool ok = put(u'[');
    for (uint32_t i = 0; ok && i < array_length(current()); ++i) {
      if (i && !put(u',')) return false;
      if (breaks && !line_break()) return false;
      value item = vector_item(word_at(current(), aw_items), i);
      if (replacer) item = replace(int_value(int32_t(i)), item);
      ok = print(item, false);
    }
    --depth;
    return ok && (!breaks || line_break()) && put(u']');
  }

  // Writes one pair: "," after the first, a line break, key, ":" and value.
  bool pair(value key, value val, bool& first) {
    if (!first && !put(u',')) return false;
    first = false;
    return line_break() && print_key(key) && put(u':') && print(val, false);
  }

  bool print_key(value key) {
    if (!json) return print(key, true);
    if (is_int(key)) return put(u'"') && integer(to_int(key)) && put(u'"');
    if (!is_symbol(key) && !is_string(key)) incompatible(key);
    return print(key, true);
  }

  bool object() {
    load_object(vm, &visited.back());
    if (object_count(current()) == 0) return put_ascii("{}");
    size_t mark = held.size();
    ++depth;
    bool first = true;
    bool ok = put(u'{');
    if (ok && replacer) {
      // The own properties in iterator order, each through the replacer.
      object_props_iterator it(vm, current());
      value key, val;
      while (ok && it.next(&key, &val)) {
        held.push_back(key);
        value r = replace(key, val);
        key = held.back();
        held.pop_back();
        if (r == VOID_VALUE || r == UNDEFINED_VALUE) continue;
        held.push_back(r);
        ok = pair(key, held.back(), first);
        held.pop_back();
      }
    } else if (ok && keys) {
      for (uint32_t i = 0; ok && i < array_length(keys); ++i) {
        value key = vector_item(word_at(keys, aw_items), i);
        value lookup = is_string(key) ? symbol_of(string_data(key), string_length(key)) : key;
        value obj = current(), val = UNDEFINED_VALUE;
        if (!get_property(vm, &obj, lookup, &val)) continue;
        held.push_back(val);
        ok = pair(lookup, held.back(), first);
        held.pop_back();
      }
    } else if (ok) {
      // All own pairs by their insertion number. A chain holds them newest first, so its
      // order is reversed rather than sorted.
      scratch.clear();
      object_props_snapshot(current(), scratch);
      auto by_seq = [](const prop_entry& a, const prop_entry& b) { return a.seq < b.seq; };
      if (std::is_sorted(scratch.rbegin(), scratch.rend(), by_seq))
        std::reverse(scratch.begin(), scratch.end());
      else
        std::sort(scratch.begin(), scratch.end(), by_seq);
      for (const prop_entry& entry : scratch) {
        held.push_back(entry.key);
        held.push_back(entry.val);
      }
      for (size_t at = mark; ok && at < held.size(); at += 2)
        ok = pair(held[at], held[at + 1], first);
    }
    held.resize(mark);
    --depth;
    return ok && line_break() && put(u'}');
  }

  bool tuple() {
    if (!put(u'[') || !print(word_at(current(), tw_tag), true) || !put(u':')) return false;
    for (uint32_t i = 0; i < tuple_count(current()); ++i) {
      if (i && !put(u',')) return false;
      if (!print(tuple_items(current())[i], false)) return false;
    }
    return put(u']');
  }

  VM* vm;
  stream* out;
  bool json;
  tool::wstring indent;
  uint64_t indent_repeat;
  value replacer;
  value keys;
  string_stream* limited;
  text_stream* text;
  int depth = 0;
  std::vector<value> visited;
  std::vector<value> held;
  std::vector<prop_entry> scratch;
  // Symbol names by id, read from the table once per printer (they never move).
  struct name_entry {
    uint32_t id = 0;
    const char16_t* chars = nullptr;
    size_t length = 0;
  };
  name_entry names[256];
};

}  // namespace

void set_date_test(bool (*is_date)(value v)) { date_test = is_date; }
bool is_date_value(value v) { return date_test && date_test(v); }

bool print_value_with(VM* vm, value v, stream* out, const print_options& options) {
  value_printer printer(vm, out, options);
  return printer.print(v, false);
}

bool print_value_source(VM* vm, value v, stream* out, bool indent) {
  print_options o;
  if (indent) o.indent = tool::wstring(u"\t");
  return print_value_with(vm, v, out, o);
}

bool print_json(VM* vm, value v, stream* out) {
  print_options o;
  o.form = form_json;
  return print_value_with(vm, v, out, o);
}

tool::wstring source_text(VM* vm, value v, bool indent) {
  string_stream s;
  print_value_source(vm, v, &s, indent);
  return s.to_string();
}

}  // namespace vks
