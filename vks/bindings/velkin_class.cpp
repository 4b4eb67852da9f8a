// The engine object `Velkin`. The names and `launch` need the machine's system-information
// feature; `requestQuit` does not. `launch` never runs a command line: the text becomes a URI
// that the desktop's default-application lookup opens, or is refused.
#include "vks/bindings/velkin_class.h"

#include "pal/system_info.h"
#include "pal/uri_launch.h"
#include "pal/window/message_queue.h"
#include "tool/utf8.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/native.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// The machine decides: a window machine narrows its flags while a remote page's code runs.
bool has_system_information(VM* vm) { return vm->feature_allowed(feature_sys_info); }

value name_string(VM* vm, const tool::string& text, size_t limit) {
  tool::wstring wide = bounded_name(tool::chars(text.c_str(), text.length()), limit);
  return vm->new_string(wide.c_str(), wide.length());
}

bool is_scheme_char(char16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// requestQuit([code]): ends the main message loop with that exit code.
value velkin_request_quit(VM* vm, value, value) {
  int32_t code = 0;
  get_args(vm, "**|i", &code);
  pal::post_quit(code);
  return UNDEFINED_VALUE;
}

// userName([flag]): the effective user's login name.
value velkin_user_name(VM* vm, value, value) {
  uint8_t ignored = 0;
  get_args(vm, "**|B", &ignored);
  if (!has_system_information(vm)) return UNDEFINED_VALUE;
  return name_string(vm, pal::user_name(), user_name_limit);
}

// machineName([qualified]): the host name, with true its fully qualified name.
value velkin_machine_name(VM* vm, value, value) {
  uint8_t qualified = 0;
  get_args(vm, "**|B", &qualified);
  if (!has_system_information(vm)) return UNDEFINED_VALUE;
  return name_string(vm, qualified ? pal::canonical_host_name() : pal::host_name(), machine_name_limit);
}

// launch(text): true when the desktop opened what the text names.
value velkin_launch(VM* vm, value, value) {
  const char16_t* chars = nullptr;
  int32_t length = 0;
  get_args(vm, "**S#", &chars, &length);
  if (!has_system_information(vm) || length <= 0) return UNDEFINED_VALUE;
  tool::string uri = launch_uri(tool::wchars(chars, size_t(length)));
  if (uri.is_empty()) return FALSE_VALUE;
  return pal::open_uri(uri) ? TRUE_VALUE : FALSE_VALUE;
}

value velkin_version(VM* vm, value, value) { return vm->new_string_cstr("4.4.7.0"); }

native_method_def velkin_methods[] = {
    VKS_METHOD("requestQuit", velkin_request_quit),
    VKS_METHOD("userName", velkin_user_name),
    VKS_METHOD("machineName", velkin_machine_name),
    VKS_METHOD("launch", velkin_launch),
    VKS_END_METHODS,
};

native_property_def velkin_properties[] = {
    VKS_PROPERTY("version", velkin_version, nullptr),
    VKS_END_PROPERTIES,
};

// The version numbers 4.4.7.0 as two words, and the build number.
const constant_def velkin_constants[] = {
    {"VERSION", int_value(0x40004)},
    {"REVISION", int_value(0x70000)},
    {"BUILD", int_value(8624)},
    {nullptr, 0},
};

}  // namespace

tool::wstring bounded_name(tool::chars utf8, size_t limit) {
  tool::wstring wide = tool::from_utf8(utf8);
  return wide.length() > limit ? tool::wstring() : wide;
}

tool::string launch_uri(tool::wchars text) {
  bool blank = false;
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F) return {};  // nothing we open holds control characters
    blank = blank || c == ' ';
  }
  tool::string narrow = tool::to_utf8(text);
  if (!text.empty() && text[0] == '/') return pal::file_uri(narrow);  // blanks get escaped
  size_t colon = 0;
  while (colon < text.length && is_scheme_char(text[colon])) ++colon;
  bool has_scheme = colon >= 2 && colon < text.length && text[colon] == ':' &&
                    ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
  // A URI holds no blank; text with one is a command line or a mistake.
  return has_scheme && !blank ? narrow : tool::string();
}

void register_velkin_class(VM* vm) {
  if (!vm->define_native_class("Velkin", velkin_methods, velkin_properties, velkin_constants))
    vm->throw_error(err_memory);
}

}  // namespace vks
