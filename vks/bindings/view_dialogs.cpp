// The View's file and folder pickers. Both need the system-information right and a live view,
// and answer undefined without them or when cancelled; chosen paths come back as "file://" URLs.
#include "tool/url.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/view_window.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks::view_natives {

namespace {

// A String argument's text; `fallback` for anything else.
tool::wstring text_arg(VM* vm, int i, tool::wchars fallback) {
  value v = arg_at(vm, i);
  if (is_string(v)) return tool::wstring(tool::wchars(string_data(v), string_length(v)));
  return tool::wstring(fallback);
}

value url_string(VM* vm, const tool::wstring& path) {
  tool::wstring url = tool::url::path_to_url(path.view());
  return vm->new_string(url.c_str(), url.length());
}

}  // namespace

// selectFile(mode[, filter[, extension[, path[, caption]]]]).
value select_file(VM* vm, value self, value) {
  static const value many = symbol_of("open-multiple"), save = symbol_of("save");
  tool::handle<xview> v = view_or_null(vm, self);
  if (!vm->feature_allowed(feature_sys_info) || !v) return UNDEFINED_VALUE;
  tool::wstring filter = text_arg(vm, 1, tool::wchars(u"All Files (*.*)|*.*"));
  if (filter.is_empty()) return UNDEFINED_VALUE;
  tool::wstring extension = text_arg(vm, 2, tool::wchars(u"html"));
  tool::wstring path = tool::url::url_to_path(text_arg(vm, 3, tool::wchars()).view());
  tool::wstring caption = text_arg(vm, 4, tool::wchars());
  value mode = arg_at(vm, 0);
  int kind = mode == many ? 1 : mode == save ? 2 : 0;
  filter += tool::wstring(u"|");
  tool::array<tool::wstring> chosen =
      v->window_ops().select_file(*v, kind, caption.view(), path.view(), extension.view(), filter.view());
  if (chosen.size() == 0) return UNDEFINED_VALUE;
  if (chosen.size() == 1) return url_string(vm, chosen[0]);
  value list = vm->new_array(0), item = UNDEFINED_VALUE;
  protector_t hold(vm, list, item);
  for (size_t i = 0; i < chosen.size(); ++i) {
    item = url_string(vm, chosen[i]);
    array_push(vm, list, item);
  }
  return list;
}

// selectFolder([caption[, folder]]).
value select_folder(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  if (!vm->feature_allowed(feature_sys_info) || !v) return UNDEFINED_VALUE;
  tool::wstring caption = text_arg(vm, 0, tool::wchars(u"Select folder..."));
  tool::wstring folder = tool::url::url_to_path(text_arg(vm, 1, tool::wchars()).view());
  if (!v->window_ops().select_folder(*v, caption.view(), folder)) return UNDEFINED_VALUE;
  return url_string(vm, folder);
}

}  // namespace vks::view_natives
