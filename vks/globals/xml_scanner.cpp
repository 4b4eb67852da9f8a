// XMLScanner: the markup scanner over an input that reads a Stream object's characters. The
// scanner record lives in native memory; the object's scan forwards the Stream it reads.
#include "vks/globals/xml_scanner.h"

#include <memory>

#include "html/dom/markup_scanner.h"
#include "tool/instream.h"
#include "tool/utf8.h"
#include "vks/globals/stream_class.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

constexpr int no_token = -100;

// The characters of a Stream object; 0 at its end, on a time-out, for a NUL and once closed.
class xml_stream : public tool::instream<char16_t> {
 public:
  xml_stream(VM* vm, value source) : vm(vm), source(source) {}
  char16_t get() override {
    stream* s = stream_of(vm, source);
    if (!s) return 0;
    int c = s->get_char();
    if (c <= 0) return 0;
    if (c == '\n') ++line;
    return char16_t(c);
  }
  VM* vm;
  value source;  // the Stream object, forwarded by the scanner object's scan
};

struct scanner_record {
  scanner_record(VM* vm, value source) : input(vm, source), scanner(&input) {}
  xml_stream input;
  html::markup_scanner scanner;
  int last = no_token;
  int stepped_back = no_token;
};

void xml_scan(VM* vm, value v) {
  if (auto* r = reinterpret_cast<scanner_record*>(native_pointer(v))) gc_forward(vm, r->input.source);
  native_scan(vm, v);
}

void xml_finalize(VM*, value v) {
  delete reinterpret_cast<scanner_record*>(native_pointer(v));
  native_pointer(v) = 0;
}

scanner_record* record_of(VM* vm, value self) {
  if (!is_owned_instance(self, xml_finalize))
    vm->throw_error(err_type_expected, self, "XMLScanner");
  auto* r = reinterpret_cast<scanner_record*>(native_pointer(self));
  if (!r) vm->throw_error(err_no_instance);
  return r;
}

value xml_this(VM* vm, value self, value) {
  value source = vm->arg_count() > 2 ? *vm->arg(3) : UNDEFINED_VALUE;
  if (!is_stream_object(source)) vm->throw_error(err_type_expected, source, "Stream");
  if (!is_owned_instance(self, xml_finalize))
    vm->throw_error(err_type_expected, self, "XMLScanner");
  delete reinterpret_cast<scanner_record*>(native_pointer(self));
  native_pointer(self) = reinterpret_cast<value>(new scanner_record(vm, source));
  return self;
}

value xml_token(VM* vm, value self, value) {
  scanner_record* r = record_of(vm, self);
  if (r->stepped_back != no_token) {
    r->last = r->stepped_back;
    r->stepped_back = no_token;
    return int_value(r->last);
  }
  value words = vm->arg_count() > 2 ? *vm->arg(3) : FALSE_VALUE;
  r->scanner.word_mode = words != FALSE_VALUE && words != UNDEFINED_VALUE &&
                         words != NULL_VALUE && words != int_value(0);
  r->last = r->scanner.next();
  return int_value(r->last);
}

value xml_step_back(VM* vm, value self, value) {
  scanner_record* r = record_of(vm, self);
  r->stepped_back = r->last;
  return UNDEFINED_VALUE;
}

value utf8_string(VM* vm, tool::chars name) {
  tool::wstring text = tool::from_utf8(name);
  return vm->new_string(text.c_str(), text.length());
}

value get_value(VM* vm, value self, value) {
  tool::wchars text = record_of(vm, self)->scanner.value_text();
  return vm->new_string(text.start, text.length);
}

value get_tag(VM* vm, value self, value) {
  return utf8_string(vm, record_of(vm, self)->scanner.tag_name());
}

value get_attribute(VM* vm, value self, value) {
  return utf8_string(vm, record_of(vm, self)->scanner.attr_name());
}

value get_line(VM* vm, value self, value) { return int_value(record_of(vm, self)->input.line); }

native_method_def methods[] = {
    VKS_METHOD("this", xml_this),
    VKS_METHOD("token", xml_token),
    VKS_METHOD("stepBack", xml_step_back),
    VKS_END_METHODS,
};

native_property_def properties[] = {
    VKS_PROPERTY("value", get_value, nullptr),
    VKS_PROPERTY("tag", get_tag, nullptr),
    VKS_PROPERTY("attribute", get_attribute, nullptr),
    VKS_PROPERTY("lineNo", get_line, nullptr),
    VKS_END_PROPERTIES,
};

using scanner_codes = html::markup_scanner;
const constant_def constants[] = {
    {"ERROR", int_value(scanner_codes::TT_ERROR)},
    {"EOF", int_value(scanner_codes::TT_EOF)},
    {"HEAD", int_value(scanner_codes::TT_TAG_START)},
    {"TAIL", int_value(scanner_codes::TT_TAG_END)},
    {"HEAD_END", int_value(scanner_codes::TT_TAG_HEAD_END)},
    {"EMPTY_HEAD_END", int_value(scanner_codes::TT_EMPTY_END)},
    {"ATTR", int_value(scanner_codes::TT_ATTR)},
    {"TEXT", int_value(scanner_codes::TT_TEXT)},
    {"COMMENT", int_value(scanner_codes::TT_COMMENT)},
    {"CDATA", int_value(scanner_codes::TT_CDATA)},
    {"PI", int_value(scanner_codes::TT_PI)},
    {"WORD", int_value(scanner_codes::TT_WORD)},
    {"SPACE", int_value(scanner_codes::TT_SPACE)},
    {"DOCTYPE", int_value(scanner_codes::TT_DOCTYPE)},
    {nullptr, 0},
};

}  // namespace

void define_xml_scanner_class(VM* vm) {
  define_owning_class(vm, "XMLScanner", methods, properties, constants, xml_finalize, xml_scan);
}

}  // namespace vks
