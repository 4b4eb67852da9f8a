// Resolving value paths step by step: objects take names, arrays integer indexes and the names
// first, last and length; every step but the last is read.
#include "vks/interp/reference_path.h"

#include <string>

#include "tool/xjson_lexer.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

bool parse_index(tool::wchars text, int32_t* out) {
  int64_t n = 0;
  size_t i = 0;
  bool negative = text.length && text.start[0] == u'-';
  if (negative) i = 1;
  if (i == text.length) return false;
  for (; i < text.length; ++i) {
    char16_t c = text.start[i];
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c - u'0');
    if (n > INT32_MAX) return false;
  }
  *out = int32_t(negative ? -n : n);
  return true;
}

bool is_array_name(value key) {
  static const value first = symbol_of("first"), last = symbol_of("last"),
                     length = symbol_of("length");
  return key == first || key == last || key == length;
}

// The key of one step for the current value, or 0 when the step does not fit it.
value key_of_step(const tool::xjson::lexer::step& s, value current) {
  using namespace tool::xjson;
  bool name = s.kind == token_name || s.kind == tool::xjson::step_key;
  if (is_object(current)) return name ? symbol_of(s.text.start, s.text.length) : 0;
  if (!is_array(current)) return 0;
  if (s.kind == step_index) {
    int32_t i;
    return parse_index(s.text, &i) ? int_value(i) : 0;
  }
  if (!name) return 0;
  value key = symbol_of(s.text.start, s.text.length);
  return is_array_name(key) ? key : 0;
}

}  // namespace

value resolve_path(VM* vm, value obj, value path) {
  protector_t hold(vm, obj, path);
  std::u16string text(string_data(path), string_length(path));
  tool::xjson::lexer lx(tool::wchars(text.data(), text.size()));
  value current = obj, key = 0;
  protector_t hold_walk(vm, current, key);
  auto fail = [&] { return make_value_list2(vm, NULL_VALUE, NULL_VALUE); };
  auto s = lx.path_step();
  if (s.kind == tool::xjson::token_end) return fail();
  for (;;) {
    key = key_of_step(s, current);
    if (!key) return fail();
    auto following = lx.path_step();
    if (following.kind == tool::xjson::token_end) return make_value_list2(vm, current, key);
    if (is_int(key)) {
      int32_t i = to_int(key);
      if (i < 0 || uint32_t(i) >= array_length(current)) return fail();
      load_array(vm, &current);
      current = vector_item(word_at(current, aw_items), uint32_t(i));
    } else {
      value out = UNDEFINED_VALUE;
      value holder = current;
      current = get_property(vm, &holder, key, &out) ? out : UNDEFINED_VALUE;
    }
    s = following;
  }
}

}  // namespace vks
