// URLs from script: crackUrl, $url, and the URL namespace (parse, relative, absolute, encode,
// encodeParam, decode, toPath, fromPath) over the base library's URL type.
#include <string>

#include "tool/url.h"
#include "vks/globals/value_functions.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : VOID_VALUE; }

tool::wstring text_arg(VM* vm, int i) {
  value v = arg_at(vm, i);
  if (!is_string(v) && !is_symbol(v)) vm->throw_error(err_type_expected, v, "string");
  return string_text(v);
}

std::string utf8(const tool::wstring& w) { return tool::string(w.view()).c_str(); }

value string_of(VM* vm, const tool::string& s) { return vm->new_string_cstr(s.c_str()); }
value string_of(VM* vm, const tool::wstring& s) { return vm->new_string(s.c_str(), s.length()); }

// The parts of a URL as a new Object, in a fixed order; null for text without any part.
value crack(VM* vm) {
  std::string text = utf8(text_arg(vm, 0));
  tool::url u(tool::chars(text.data(), text.size()));
  if (u.scheme.length() == 0 && u.host.length() == 0 && u.path.length() == 0) return NULL_VALUE;
  value o = vm->new_object(vm->object_class);
  protector_t hold(vm, o);
  auto put = [&](const char* name, value v) {
    protector_t hold_v(vm, v);
    vm->set_prop(o, symbol_of(name), v);
  };
  put("port", int_value(u.port ? u.port : u.default_port > 0 ? u.default_port : 0));
  put("protocol", string_of(vm, u.scheme));
  put("hostname", string_of(vm, u.host));
  put("anchor", string_of(vm, u.anchor));
  if (!u.is_file()) {
    put("username", string_of(vm, u.user_name));
    put("password", string_of(vm, u.password));
  }
  put("params", string_of(vm, u.query));
  put("dir", string_of(vm, tool::url::unescape(u.folder().view())));
  put("name", string_of(vm, tool::url::unescape(u.name().view())));
  put("ext", string_of(vm, tool::url::unescape(u.ext().view())));
  put("name_ext", string_of(vm, tool::url::unescape(u.name_ext().view())));
  put("filename", string_of(vm, tool::url::unescape(u.path.view())));
  return o;
}

value g_crack_url(VM* vm, value, value) { return crack(vm); }

// The base the calling code's URLs resolve against: the source being loaded.
tool::wstring base_url(VM* vm) {
  if (vm->source_url.length()) return vm->source_url;
  tool::wstring name = vm->current_source_name();
  if (name.length() && name[0] == u'/') return tool::wstring(u"file://") + name;
  return name;
}

// Literal texts at the odd positions, values (through toUrlString) at the even ones.
value g_url_template(VM* vm, value, value) {
  tool::wstring text;
  for (int i = 0; i < argn(vm); ++i) {
    value v = arg_at(vm, i);
    if (i % 2 == 0) {
      text += string_text(v);
      continue;
    }
    value r = method_text(vm, v, "toUrlString", "toUrlString() method");
    if (is_string(r)) text += tool::wstring(string_data(r), string_length(r));
  }
  return string_of(vm, vm->resolve_url(base_url(vm), text));
}

value url_relative(VM* vm, value, value) {
  std::string target = utf8(text_arg(vm, 0)), base = utf8(text_arg(vm, 1));
  tool::url t(tool::chars(target.data(), target.size())), b(tool::chars(base.data(), base.size()));
  if (t.scheme != b.scheme || t.host != b.host) return string_of(vm, tool::string(target.c_str()));
  return string_of(vm, t.relative_to(b));
}

value url_absolute(VM* vm, value, value) {
  std::string target = utf8(text_arg(vm, 0)), base = utf8(text_arg(vm, 1));
  tool::url t(tool::chars(target.data(), target.size())), b(tool::chars(base.data(), base.size()));
  t.absolute(b);
  return string_of(vm, t.to_string());
}

value url_encode(VM* vm, value, value) {
  tool::wstring t = text_arg(vm, 0);
  return string_of(vm, tool::url::escape(tool::wchars(t.c_str(), t.length())));
}

value url_encode_param(VM* vm, value, value) {
  tool::wstring t = text_arg(vm, 0);
  return string_of(vm, tool::url::escape_param(tool::wchars(t.c_str(), t.length())));
}

value url_decode(VM* vm, value, value) {
  std::string t = utf8(text_arg(vm, 0));
  return string_of(vm, tool::url::unescape(tool::chars(t.data(), t.size())));
}

value url_to_path(VM* vm, value, value) {
  tool::wstring t = text_arg(vm, 0);
  return string_of(vm, tool::url::url_to_path(tool::wchars(t.c_str(), t.length())));
}

value url_from_path(VM* vm, value, value) {
  tool::wstring t = text_arg(vm, 0);
  return string_of(vm, tool::url::path_to_url(tool::wchars(t.c_str(), t.length())));
}

native_method_def url_globals[] = {VKS_METHOD("crackUrl", g_crack_url),
                                   VKS_METHOD("$url", g_url_template), VKS_END_METHODS};

native_method_def url_namespace[] = {
    VKS_METHOD("parse", g_crack_url),        VKS_METHOD("relative", url_relative),
    VKS_METHOD("absolute", url_absolute),    VKS_METHOD("encode", url_encode),
    VKS_METHOD("encodeParam", url_encode_param), VKS_METHOD("decode", url_decode),
    VKS_METHOD("toPath", url_to_path),       VKS_METHOD("fromPath", url_from_path),
    VKS_END_METHODS};

}  // namespace

void define_url_functions(VM* vm) {
  value global = vm->global_namespace();
  protector_t hold(vm, global);
  vm->add_methods(&global, url_globals);
  value ns = vm->new_namespace(global, symbol_of("URL"), UNDEFINED_VALUE);
  protector_t hold_ns(vm, ns);
  vm->add_methods(&ns, url_namespace);
  vm->set_prop(global, symbol_of("URL"), ns);
}

}  // namespace vks
