// The Tokenizer class: script access to the token chain over an element's text. The object's
// native slot holds the current tokenizer counted; push and pop move it along the chain. Token
// kinds are symbols interned once per process.
#include "vks/bindings/tokenizer_class.h"

#include <array>

#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "tool/utf8.h"
#include "vks/bindings/element_token_stream.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

xtokenizer*& payload(value v) { return *reinterpret_cast<xtokenizer**>(&native_pointer(v)); }

// A receiver of the class, or of a class whose parent or grandparent it is.
bool is_tokenizer(VM* vm, value self) {
  dispatch* d = machine(vm)->tokenizer_class;
  return d && has_tag(self, tag_object) && is_family(dispatch_of(self), d);
}

xtokenizer* current_of(VM* vm, value self) { return is_tokenizer(vm, self) ? payload(self) : nullptr; }

// Makes `next` the object's current tokenizer (the chain keeps the one it replaces).
void set_current(value self, xtokenizer* next) {
  xtokenizer* old = payload(self);
  if (next) next->add_ref();
  payload(self) = next;
  if (old) old->release();
}

const value& type_markup() {
  static const value v = symbol_of("markup");
  return v;
}
const value& type_source() {
  static const value v = symbol_of("source");
  return v;
}
bool style_mode(value mode) {
  static const value style = symbol_of("style"), css = symbol_of("css");
  return mode == style || mode == css;
}

// The markup scanner's codes and the names script sees ("ENTITIY" as scripts have always read it).
struct markup_row {
  int code;
  const char* name;
};
constexpr markup_row markup_rows[] = {{1, "TAG-START"}, {2, "TAG-END"}, {3, "TAG-HEAD-END"}, {4, "TAG-EMPTY-END"},
                                      {5, "TAG-ATTR"},  {6, "TEXT"},    {7, "COMMENT"},      {8, "CDATA"},
                                      {9, "PI"},        {12, "DOCTYPE"}, {13, "ENTITIY"},    {-1, "ERROR"}};
constexpr size_t markup_count = std::size(markup_rows);

value markup_kind(int code) {
  static const std::array<value, markup_count> symbols = [] {
    std::array<value, markup_count> out{};
    for (size_t i = 0; i < markup_count; ++i) out[i] = symbol_of(markup_rows[i].name);
    return out;
  }();
  if (code == html::markup_scanner::TT_EOF) return NULL_VALUE;
  for (size_t i = 0; i < markup_count; ++i)
    if (markup_rows[i].code == code) return symbols[i];
  return UNDEFINED_VALUE;
}

// The source scanner's kinds by their names; characters that form no token of their own are
// "UNKNOWN", the end of the text null.
value source_kind(int kind) {
  using s = tool::source_scanner;
  constexpr int first = s::tok_number, last = s::tok_end_of_island;
  static const std::array<value, last - first + 2> symbols = [] {
    std::array<value, last - first + 2> out{};
    for (int k = first; k <= last; ++k) out[size_t(k - first)] = symbol_of(s::kind_name(k));
    out[size_t(last - first + 1)] = symbol_of("UNKNOWN");
    return out;
  }();
  if (kind == s::tok_end) return NULL_VALUE;
  if (kind >= first && kind <= last) return symbols[size_t(kind - first)];
  return symbols[size_t(last - first + 1)];
}

xtokenizer* make_tokenizer(element_token_stream* stream, xtokenizer* parent, bool markup, bool style) {
  if (markup) return new xtokenizer_markup(stream, parent);
  return new xtokenizer_source(stream, parent, style);
}

// ---- Methods

value tokenizer_this(VM* vm, value self, value) {
  value element_value = UNDEFINED_VALUE;
  uint32_t type = 0, mode = 0;
  get_args(vm, "**V=L|L", &element_value, machine(vm)->element_class, &type, &mode);
  html::element* e = machine(vm)->element_of(element_value);
  protector_t hold(vm, self);
  if (!is_tokenizer(vm, self)) self = vm->new_native_object(machine(vm)->tokenizer_class);
  if (!e) return self;  // an Element object whose element is gone: a tokenizer of nothing
  tool::handle<element_token_stream> stream(new element_token_stream(e));
  tool::handle<xtokenizer> first(make_tokenizer(stream, nullptr, symbol_value(type) == type_markup(), style_mode(symbol_value(mode))));
  set_current(self, first);
  return self;
}

value tokenizer_push(VM* vm, value self, value) {
  uint32_t type = 0, mode = 0;
  const char16_t* end_text = nullptr;
  int32_t end_length = 0;
  get_args(vm, "**L|S#L", &type, &end_text, &end_length, &mode);
  tool::handle<xtokenizer> current = current_of(vm, self);
  if (!current) return UNDEFINED_VALUE;
  const value t = symbol_value(type);
  bool markup = t == type_markup();
  if (!markup && t != type_source()) return NULL_VALUE;
  if (markup ? current->is_markup() : current->is_source()) return FALSE_VALUE;
  tool::handle<xtokenizer> pushed(make_tokenizer(current->stream, current, markup, style_mode(symbol_value(mode))));
  pushed->saved_island_end = current->stream->island_end;
  current->stream->island_end = end_text ? tool::wstring(tool::wchars(end_text, size_t(end_length))) : tool::wstring();
  set_current(self, pushed);
  return self;
}

value tokenizer_pop(VM* vm, value self, value) {
  tool::handle<xtokenizer> current = current_of(vm, self);
  if (!current) return UNDEFINED_VALUE;
  if (!current->parent) return self;
  // The island end in force below the popped island is the one it saved when it was pushed.
  current->stream->island_end = current->saved_island_end;
  tool::handle<xtokenizer> below = current->parent;
  current->parent = nullptr;
  set_current(self, below);
  return self;
}

value tokenizer_token(VM* vm, value self, value) {
  tool::handle<xtokenizer> current = current_of(vm, self);
  if (!current) return UNDEFINED_VALUE;
  int code = current->token();
  return current->is_markup() ? markup_kind(code) : source_kind(code);
}

value tokenizer_element_type(VM* vm, value, value) {
  std::u16string name = args::text_at(vm, 0);
  tool::string narrow(tool::wchars(name.data(), name.size()));
  const int32_t id = html::tag::id_of(narrow.view(), false);
  if (!id) return make_value_list3(vm, NULL_VALUE, NULL_VALUE, NULL_VALUE);
  return make_value_list3(vm, int_value(html::tag::type_of(id)), int_value(html::tag::content_model_of(id)),
                          int_value(html::tag::parse_flags_of(id)));
}

// ---- Properties

value get_token_start(VM* vm, value self, value) {
  xtokenizer* t = current_of(vm, self);
  return t ? machine(vm)->bookmark_to_value(t->start) : UNDEFINED_VALUE;
}

value get_token_end(VM* vm, value self, value) {
  xtokenizer* t = current_of(vm, self);
  if (!t) return UNDEFINED_VALUE;
  // An empty token ends after its start.
  if (t->end.node.ptr() == t->start.node.ptr() && t->end.index() == t->start.index() && t->end.after == t->start.after)
    t->end.after = true;
  return machine(vm)->bookmark_to_value(t->end);
}

value utf8_string(VM* vm, tool::chars bytes) { return vm->new_string(tool::from_utf8(bytes).view()); }

value get_tag(VM* vm, value self, value) {
  xtokenizer* t = current_of(vm, self);
  if (!t) return UNDEFINED_VALUE;
  return t->is_markup() ? utf8_string(vm, t->tag()) : NULL_VALUE;
}

value get_attr(VM* vm, value self, value) {
  xtokenizer* t = current_of(vm, self);
  if (!t) return UNDEFINED_VALUE;
  return t->is_markup() ? utf8_string(vm, t->attr()) : NULL_VALUE;
}

value get_value(VM* vm, value self, value) {
  xtokenizer* t = current_of(vm, self);
  if (!t) return UNDEFINED_VALUE;
  tool::wstring text = t->value();
  return vm->new_string(text.view());
}

value get_type(VM* vm, value self, value) {
  xtokenizer* t = current_of(vm, self);
  if (!t) return UNDEFINED_VALUE;
  return t->is_markup() ? type_markup() : type_source();
}

value get_element(VM* vm, value self, value) {
  xtokenizer* t = current_of(vm, self);
  if (!t) return UNDEFINED_VALUE;
  html::element* e = t->stream->current_element();
  return e ? machine(vm)->wrap_element(e) : NULL_VALUE;
}

void tokenizer_finalize(VM*, value v) {
  xtokenizer* t = payload(v);
  payload(v) = nullptr;
  if (t) t->release();
}

native_method_def tokenizer_methods[] = {
    VKS_METHOD("this", tokenizer_this),
    VKS_METHOD("push", tokenizer_push),
    VKS_METHOD("pop", tokenizer_pop),
    VKS_METHOD("token", tokenizer_token),
    VKS_METHOD("elementType", tokenizer_element_type),
    VKS_END_METHODS,
};

native_property_def tokenizer_properties[] = {
    VKS_PROPERTY("tokenStart", get_token_start, nullptr),
    VKS_PROPERTY("tokenEnd", get_token_end, nullptr),
    VKS_PROPERTY("tag", get_tag, nullptr),
    VKS_PROPERTY("attr", get_attr, nullptr),
    VKS_PROPERTY("value", get_value, nullptr),
    VKS_PROPERTY("type", get_type, nullptr),
    VKS_PROPERTY("element", get_element, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

void register_tokenizer_class(xvm* vm) {
  dispatch* d = vm->define_native_class("Tokenizer", tokenizer_methods, tokenizer_properties, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->finalize = tokenizer_finalize;
  d->scan = native_scan;
  vm->tokenizer_class = d;
}

}  // namespace vks
