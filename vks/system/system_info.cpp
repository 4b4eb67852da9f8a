// Folders, programs and settings for scripts: the executable's and the special folders, starting
// a program, the wallpaper setting, the user's language and country, and the millisecond clock.
#include <cstring>
#include <string>

#include "pal/wallpaper.h"
#include "tool/async/clock.h"
#include "tool/async/os_identity.h"
#include "tool/async/os_paths.h"
#include "tool/async/spawn.h"
#include "tool/utf8.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/system/system_functions.h"

namespace vks {

namespace {

// The names of `path`, in the order of the special folder indexes.
constexpr const char* special_folder_names[] = {
    "SYSTEM",         "SYSTEM_BIN",       "PROGRAM_FILES", "USER_APPDATA", "COMMON_APPDATA",
    "USER_DOCUMENTS", "COMMON_DOCUMENTS", "USER_HOME",     "DOWNLOADS",
};
constexpr size_t wallpaper_name_length = 17;

tool::wstring with_slashes(tool::wstring s) {
  s.replace_char(u'\\', u'/');
  return s;
}

bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

value symbol_or_undefined(const tool::wstring& name) {
  if (name.is_empty()) return UNDEFINED_VALUE;
  return symbol_of(name.view());
}

}  // namespace

value system_home(VM* vm, value, value) {
  require_feature(vm, feature_sys_info, gate_sys_info);
  const char16_t* relative = nullptr;
  get_args(vm, "**|S", &relative);
  tool::wchars tail(relative ? relative : u"");
  if (tail.length && is_separator(tail[0])) tail = tail.sub(1);
  return vm->new_string(with_slashes(tool::exe_folder_path(tail)).view());
}

value system_path(VM* vm, value, value) {
  require_feature(vm, feature_sys_info, gate_sys_info);
  uint32_t symbol = 0;
  const char16_t* relative = nullptr;
  get_args(vm, "**L|S", &symbol, &relative);
  std::u16string name = symbol_table_name(symbol);
  std::string narrow(tool::to_utf8(tool::wchars(name.data(), name.size())).c_str());
  int index = -1;
  for (size_t i = 0; i < sizeof special_folder_names / sizeof special_folder_names[0]; ++i)
    if (narrow == special_folder_names[i]) index = int(i);
  if (index < 0) vm->throw_error(err_text, ("#" + narrow + " is not a valid name").c_str());
  tool::wstring folder = tool::special_folder_path(index);
  if (relative) {
    tool::wchars tail(relative);
    if (!tail.length || !is_separator(tail[0])) folder += u'/';
    folder += tail;
  }
  return vm->new_string(with_slashes(folder).view());
}

value system_exec(VM* vm, value, value) {
  require_feature(vm, feature_sys_info, gate_sys_info);
  const char16_t* program = nullptr;
  int32_t length = 0;
  get_args(vm, "**S#", &program, &length);
  tool::array<tool::wstring> arguments;
  for (int i = 4; i <= vm->arg_count(); ++i) {
    value a = *vm->arg(i);
    if (!is_string(a)) vm->throw_error(err_type_expected, a, "string only");
    arguments.push(tool::wstring(tool::wchars(string_data(a), string_length(a))));
  }
  return int_value(tool::spawn_program(tool::wchars(program, size_t(length)), arguments));
}

value system_parameters(VM* vm, value, value) {
  require_feature(vm, feature_sys_info, gate_sysinfo_parameters);
  value verb = 0, setting = UNDEFINED_VALUE;
  const char16_t* name = nullptr;
  int32_t length = 0;
  get_args(vm, "**V=S#|V", &verb, &symbol_dispatch, &name, &length, &setting);
  tool::wchars which(name, size_t(length));
  if (which.length != wallpaper_name_length || !(which == tool::wchars(u"desktop.wallpaper"))) return NULL_VALUE;
  if (verb == symbol_of("set")) {
    if (!is_string(setting)) vm->throw_error(err_type_expected, setting, "string");
    tool::wstring path = local_path(tool::wchars(string_data(setting), string_length(setting)));
    return bool_value(pal::set_desktop_wallpaper(tool::to_utf8(path.view())));
  }
  tool::string path;
  if (!pal::desktop_wallpaper(path)) return NULL_VALUE;
  return vm->new_string(tool::from_utf8(path.view()).view());
}

value system_language(VM*, value, value) {
  tool::wstring language, country;
  if (!tool::user_locale_names(language, country)) return UNDEFINED_VALUE;
  return symbol_or_undefined(language);
}

value system_country(VM*, value, value) {
  tool::wstring language, country;
  if (!tool::user_locale_names(language, country)) return UNDEFINED_VALUE;
  return symbol_or_undefined(country);
}

value system_ticks(VM*, value, value) { return int_value(int32_t(tool::async::ms_clock())); }

}  // namespace vks
