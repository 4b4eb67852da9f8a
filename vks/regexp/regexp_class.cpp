// RegExp objects and the String pattern methods. A RegExp's native word holds its match state,
// released by the finaliser. Every script value a method holds across an allocation or a script
// call sits in a root frame; texts are copied out of Strings before anything runs.
#include "vks/regexp/regexp_class.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vks/interp/operators.h"
#include "vks/interp/value_kinds.h"
#include "vks/regexp/regexp_state.h"
#include "vks/regexp/replace_fun.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using text = std::u16string;
constexpr int err_regexp = 25;
constexpr int32_t default_split_limit = 524288;

void finalize_regexp(VM*, value v);

bool is_regexp(value v) { return is_owned_instance(v, finalize_regexp); }

dispatch* regexp_record(VM* vm) { return owning_class(vm, finalize_regexp); }

void finalize_regexp(VM*, value v) {
  delete reinterpret_cast<regexp_state*>(native_pointer(v));
  native_pointer(v) = 0;
}

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

text string_chars(value s) { return text(string_data(s), string_length(s)); }

// A String's characters or a symbol's name; empty for anything else.
text text_of(value v) {
  if (is_string(v)) return string_chars(v);
  if (is_name_symbol(v)) return symbol_name(v);
  return text();
}

// A String unchanged, a symbol's name, anything else printed.
text text_converted(VM* vm, value v) {
  if (is_string(v)) return string_chars(v);
  if (is_name_symbol(v)) return symbol_name(v);
  return string_chars(to_string_value(vm, v));
}

value make_string(VM* vm, const text& t) { return vm->new_string(t.data(), t.size()); }

[[noreturn]] void regexp_error(VM* vm, const char* what) { vm->throw_error(err_regexp, what); }

regexp_state& state_of(VM* vm, value re) {
  regexp_state* s = regexp_state_of(re);
  if (!s) regexp_error(vm, "wrong RE object");
  return *s;
}

// A search that stopped at a bound of the matcher is an error, not an answer.
void check_limit(VM* vm, const regexp_state& s) {
  if (s.limit_hit) regexp_error(vm, "match limit exceeded");
}

// A text about to be built natively must fit in one String.
void check_size(VM* vm, uint64_t units) {
  if (units * 2 + 64 >= vm->object_limit()) vm->throw_error(err_memory);
}

// An Array of Strings made at its final length; each String is stored as it is made.
value strings_array(VM* vm, const std::vector<text>& pieces) {
  value arr = vm->new_array(pieces.size());
  protector_t hold(vm, arr);
  for (size_t i = 0; i < pieces.size(); ++i) {
    value s = make_string(vm, pieces[i]);
    array_store(arr, uint32_t(i), s);
  }
  return arr;
}

// ---- RegExp methods

value re_this(VM* vm, value self, value) {
  value source = arg_at(vm, 0);
  if (!is_string(source) && !is_name_symbol(source)) vm->throw_error(err_type, source);
  text flags = text_of(arg_at(vm, 1));
  bool icase = flags.find(u'i') != text::npos, global = flags.find(u'g') != text::npos,
       multiline = flags.find(u'm') != text::npos;
  text pattern = text_of(source);
  protector_t hold(vm, self);
  if (!is_regexp(self)) self = vm->new_native_object(regexp_record(vm));
  // A constructed RegExp compiles into its own state again, so that a replacement running over
  // it keeps a valid state.
  regexp_state* state = regexp_state_of(self);
  if (!state) {
    state = new regexp_state;
    native_pointer(self) = reinterpret_cast<value>(state);
  }
  if (!state->compile(pattern, icase, global, multiline)) {
    std::string message(state->error.begin(), state->error.end());
    regexp_error(vm, message.c_str());
  }
  return self;
}

value re_test(VM* vm, value self, value) {
  regexp_state& s = state_of(vm, self);
  bool found = s.exec(text_of(arg_at(vm, 0)));
  check_limit(vm, s);
  return bool_value(found);
}

// `text like /re/`: the RegExp's test on a String, false for any other value.
int like_regexp(VM* vm, value v, value pattern) {
  if (!is_regexp(pattern)) return -1;
  if (!is_string(v)) return 0;
  regexp_state& s = state_of(vm, pattern);
  bool found = s.exec(string_chars(v));
  check_limit(vm, s);
  return found ? 1 : 0;
}

value re_exec(VM* vm, value self, value) {
  regexp_state& s = state_of(vm, self);
  bool found = s.exec(text_converted(vm, arg_at(vm, 0)));
  check_limit(vm, s);
  return found ? self : NULL_VALUE;
}

value re_positions(VM* vm, value self, value) {
  regexp_state& s = state_of(vm, self);
  value i = arg_at(vm, 0);
  if (!is_int(i)) vm->throw_error(err_type, i);
  if (to_int(i) < 0) return make_value_list2(vm, int_value(0), int_value(0));
  size_t n = size_t(to_int(i));
  if (n >= s.ranges.size()) return UNDEFINED_VALUE;
  return make_value_list2(vm, int_value(int32_t(s.range_start(n))), int_value(int32_t(s.range_end(n))));
}

// ---- RegExp properties

value re_length(VM*, value self, value) {
  if (!is_regexp(self)) return UNDEFINED_VALUE;
  regexp_state* s = regexp_state_of(self);
  return int_value(s ? int32_t(s->ranges.size()) : 0);
}

value re_input(VM* vm, value self, value) {
  if (!is_regexp(self)) return UNDEFINED_VALUE;
  regexp_state* s = regexp_state_of(self);
  return make_string(vm, s ? s->input : text());
}

value re_source(VM* vm, value self, value) {
  if (!is_regexp(self)) return UNDEFINED_VALUE;
  regexp_state* s = regexp_state_of(self);
  return make_string(vm, s ? s->source : text());
}

value re_index(VM*, value self, value) {
  if (!is_regexp(self)) return UNDEFINED_VALUE;
  regexp_state* s = regexp_state_of(self);
  return int_value(s ? int32_t(s->range_start(0)) : 0);
}

// Reading gives the end of the last match; writing sets where the next global search starts.
value re_last_index(VM*, value self, value) {
  if (!is_regexp(self)) return UNDEFINED_VALUE;
  regexp_state* s = regexp_state_of(self);
  return int_value(s ? int32_t(s->range_end(0)) : 0);
}

void re_set_last_index(VM* vm, value self, value v, value) {
  if (!is_int(v)) vm->throw_error(err_type_expected, v, "integer");
  regexp_state& s = state_of(vm, self);
  int32_t n = to_int(v);
  uint32_t at = n < 0 ? 0 : uint32_t(n);
  s.last_index = at < s.input.size() ? at : uint32_t(s.input.size());
}

// ---- Type operations

value re_get_item(VM* vm, value self, value key) {
  if (!is_int(key)) vm->throw_error(err_type, key);
  regexp_state& s = state_of(vm, self);
  int32_t i = to_int(key);
  if (i < 0) return make_string(vm, text());
  if (size_t(i) >= s.ranges.size()) return UNDEFINED_VALUE;
  return make_string(vm, s.range_text(size_t(i)));
}

void re_set_item(VM* vm, value, value key, value) { vm->throw_error(err_read_only, key); }

value re_next(VM* vm, value* cursor, value self, int) {
  regexp_state* s = regexp_state_of(self);
  uint32_t i = *cursor == VOID_VALUE ? 0 : uint32_t(to_int(*cursor));
  if (!s || i >= s->ranges.size()) return VOID_VALUE;
  *cursor = int_value(int32_t(i + 1));
  value t = make_string(vm, s->range_text(i));
  return make_value_list2(vm, int_value(int32_t(i)), t);
}

native_method_def regexp_methods[] = {
    VKS_METHOD("this", re_this),
    VKS_METHOD("test", re_test),
    VKS_METHOD("exec", re_exec),
    VKS_METHOD("positions", re_positions),
    VKS_END_METHODS,
};

native_property_def regexp_properties[] = {
    VKS_PROPERTY("length", re_length, nullptr),
    VKS_PROPERTY("input", re_input, nullptr),
    VKS_PROPERTY("source", re_source, nullptr),
    VKS_PROPERTY("index", re_index, nullptr),
    VKS_PROPERTY("lastIndex", re_last_index, re_set_last_index),
    VKS_END_PROPERTIES,
};

// ---- String pattern methods

// A String pattern compiled without flags; error 25 "bad expression" when it does not compile.
std::unique_ptr<regexp_state> plain_pattern(VM* vm, value pattern) {
  auto s = std::make_unique<regexp_state>();
  if (!s->compile(string_chars(pattern), false, false, false)) regexp_error(vm, "bad expression");
  return s;
}

value str_match(VM* vm, value self, value) {
  text subject = text_converted(vm, self);
  value pattern = arg_at(vm, 0);
  if (is_regexp(pattern)) {
    regexp_state& s = state_of(vm, pattern);
    bool found = s.global ? s.exec_all(subject) : s.exec(subject);
    check_limit(vm, s);
    if (!found) return NULL_VALUE;
    std::vector<text> pieces;
    for (size_t i = 0; i < s.ranges.size(); ++i) pieces.push_back(s.range_text(i));
    return strings_array(vm, pieces);
  }
  if (!is_string(pattern)) vm->throw_error(err_type, pattern);
  std::unique_ptr<regexp_state> s = plain_pattern(vm, pattern);
  bool found = s->exec(subject);
  check_limit(vm, *s);
  if (!found) return NULL_VALUE;
  value re = vm->new_native_object(regexp_record(vm));
  native_pointer(re) = reinterpret_cast<value>(s.release());
  return re;
}

value str_search(VM* vm, value self, value) {
  text subject = text_converted(vm, self);
  value pattern = arg_at(vm, 0);
  std::unique_ptr<regexp_state> own;
  regexp_state* s;
  if (is_regexp(pattern)) {
    s = &state_of(vm, pattern);
    s->last_index = 0;
  } else if (is_string(pattern)) {
    own = plain_pattern(vm, pattern);
    s = own.get();
  } else {
    vm->throw_error(err_type, pattern);
  }
  bool found = s->exec(subject);
  check_limit(vm, *s);
  return int_value(found ? int32_t(s->range_start(0)) : -1);
}

// Every occurrence of a plain text replaced by another, taken literally.
value replace_text(VM* vm, value self, const text& subject, value pattern, value replacement) {
  if (!is_string(replacement)) vm->throw_error(err_type_expected, replacement, "string");
  text needle = string_chars(pattern), with = string_chars(replacement);
  if (needle.empty()) return self;
  text out;
  size_t from = 0, at;
  bool replaced = false;
  while ((at = subject.find(needle, from)) != text::npos) {
    out.append(subject, from, at - from);
    out += with;
    check_size(vm, out.size());
    from = at + needle.size();
    replaced = true;
  }
  if (!replaced) return self;
  out.append(subject, from, text::npos);
  return make_string(vm, out);
}

// Replaces the matches of a RegExp: the first, or with the global flag every one. The loop keeps
// its own text and position, so a replacement function that uses the same RegExp cannot move it.
value replace_regexp(VM* vm, value self, const text& subject, value re, value replacement) {
  protector_t hold(vm, self, re, replacement);
  regexp_state* s = &state_of(vm, re);
  // Every search of this replace draws on one budget; undone however the loop ends.
  struct budget_guard {
    regexp_state* state;
    bool own;
    ~budget_guard() {
      if (own) state->share_budget(false);
    }
  } budget{s, s->share_budget(true, subject.size())};
  s->input.clear();
  bool found = s->exec(subject);
  check_limit(vm, *s);
  if (!found) return self;
  bool with_function = is_callable(replacement);
  if (!with_function && !is_string(replacement))
    vm->throw_error(err_type_expected, replacement, "string");
  text tmpl = with_function ? text() : string_chars(replacement);
  std::unique_ptr<replace_fun> fun;
  if (with_function) fun = std::make_unique<replace_fun>(vm, replacement, *s);  // the state stays
  bool global = s->global;
  text out;
  uint32_t done = 0;  // end of the previous match
  for (;;) {
    uint32_t start = s->range_start(0), end = s->range_end(0);
    if (start > done) out.append(subject, done, start - done);
    out += with_function ? fun->call(vm) : s->expand_template(tmpl);
    check_size(vm, out.size());
    done = end;
    if (!global) break;
    uint32_t next = end == start ? end + 1 : end;
    // The function may have searched other text or recompiled: search our text from our place.
    if (s->input != subject) s->input = subject;
    s->last_index = next;
    bool was_global = s->global;
    s->global = true;
    found = s->exec(s->input);
    s->global = was_global;
    check_limit(vm, *s);
    if (!found) break;
  }
  if (done < subject.size()) out.append(subject, done, text::npos);
  return make_string(vm, out);
}

value str_replace(VM* vm, value self, value) {
  text subject = text_converted(vm, self);
  if (!is_string(self)) self = make_string(vm, subject);
  value pattern = arg_at(vm, 0), replacement = arg_at(vm, 1);
  if (is_regexp(pattern)) return replace_regexp(vm, self, subject, pattern, replacement);
  if (is_string(pattern)) return replace_text(vm, self, subject, pattern, replacement);
  regexp_error(vm, "first parameter is not a RE object");
}

std::vector<text> split_by_regexp(VM* vm, const text& subject, value re, int32_t limit) {
  regexp_state& s = state_of(vm, re);
  s.last_index = 0;
  bool found = s.exec_all(subject);
  check_limit(vm, s);
  if (!found) return {subject};
  std::vector<text> pieces;
  size_t used = std::min(size_t(limit < 0 ? 0 : limit), s.ranges.size());
  uint32_t done = 0;
  for (size_t i = 0; i < used; ++i) {
    const re_range& r = s.ranges[i];
    pieces.push_back(r.start > done ? subject.substr(done, r.start - done) : text());
    if (s.whole_group) pieces.push_back(s.range_text(i));
    done = r.end;
  }
  pieces.push_back(done < subject.size() ? subject.substr(done) : text());
  return pieces;
}

std::vector<text> split_by_text(const text& subject, const text& separator) {
  std::vector<text> pieces;
  if (separator.empty()) {
    for (size_t i = 0; i < subject.size();) {
      size_t n = subject[i] >= 0xD800 && subject[i] < 0xDC00 && i + 1 < subject.size() &&
                         subject[i + 1] >= 0xDC00 && subject[i + 1] < 0xE000
                     ? 2
                     : 1;
      pieces.push_back(subject.substr(i, n));
      i += n;
    }
    return pieces;
  }
  size_t from = 0, at;
  while ((at = subject.find(separator, from)) != text::npos) {
    pieces.push_back(subject.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(subject.substr(from));
  return pieces;
}

value str_split(VM* vm, value self, value) {
  text subject = text_converted(vm, self);
  value separator = arg_at(vm, 0), limit_arg = arg_at(vm, 1);
  int32_t limit = default_split_limit;
  if (limit_arg != UNDEFINED_VALUE && limit_arg != VOID_VALUE) {
    if (!is_int(limit_arg)) vm->throw_error(err_type_expected, limit_arg, "integer");
    limit = to_int(limit_arg);
  }
  if (is_regexp(separator)) return strings_array(vm, split_by_regexp(vm, subject, separator, limit));
  if (is_string(separator)) return strings_array(vm, split_by_text(subject, string_chars(separator)));
  vm->throw_error(err_type, separator);
}

native_method_def string_pattern_methods[] = {
    VKS_METHOD("match", str_match),
    VKS_METHOD("search", str_search),
    VKS_METHOD("replace", str_replace),
    VKS_METHOD("split", str_split),
    VKS_END_METHODS,
};

void define_regexp(VM* vm) {
  if (regexp_record(vm)) return;
  dispatch* d = define_owning_class(vm, "RegExp", regexp_methods, regexp_properties, nullptr,
                                    finalize_regexp);
  d->get_item = re_get_item;
  d->set_item = re_set_item;
  d->next = re_next;
  vm->add_methods(&vm->string_class, string_pattern_methods);
}

}  // namespace

regexp_state* regexp_state_of(value v) {
  return is_regexp(v) ? reinterpret_cast<regexp_state*>(native_pointer(v)) : nullptr;
}

void install_regexp(VM* vm) {
  static std::once_flag once;
  std::call_once(once, [] {
    add_class_installer(define_regexp);
    set_like_matcher(like_regexp);
  });
  if (vm) define_regexp(vm);
}

}  // namespace vks
