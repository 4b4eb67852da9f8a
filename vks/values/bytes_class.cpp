// Bytes members. Every size taken from a script or from the bytes themselves is bounded by the
// machine's object limit before anything is allocated; saving goes through a temporary file in
// the same folder, renamed over the path only when every byte was written.
#include "vks/values/bytes_class.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tool/async/charsets.h"
#include "tool/base64.h"
#include "tool/data_url.h"
#include "tool/gzip.h"
#include "tool/lzf.h"
#include "tool/md5.h"
#include "tool/stream.h"
#include "tool/whole_file_write.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

using byte_array = tool::array<uint8_t>;

// The most one LZF stream byte can expand to: a three-byte back reference of 264 bytes.
constexpr uint64_t lzf_max_expansion = 88;

value self_bytes(VM* vm, value self) {
  if (!is_bytes(self)) vm->throw_error(err_type_expected, self, "Bytes");
  return self;
}

tool::bytes contents(value b) { return tool::bytes(bytes_data(b), bytes_length(b)); }

std::string utf8(const std::u16string& t) { return tool::string(tool::wchars(t.data(), t.size())).c_str(); }

value new_string(VM* vm, const std::string& s) { return vm->new_string_cstr(s.c_str()); }

// Native output for a new Bytes: checked against the object limit first.
value bytes_from(VM* vm, const byte_array& a) {
  if (a.size() > vm->object_limit()) vm->throw_error(err_memory);
  return vm->new_bytes(a.head(), a.size());
}

void need_file_access(VM* vm) {
  if (!vm->feature_allowed(feature_file_io)) vm->throw_error(err_not_available, "FILE IO");
}

// The method symbol's name; empty when absent or not a symbol.
std::u16string method_of(VM* vm) {
  value m = args::at(vm, 0);
  return is_symbol(m) && m != VOID_VALUE && m != UNDEFINED_VALUE ? symbol_name(m) : u"";
}

std::string base64_of(tool::bytes data) {
  tool::array<char> chars;
  tool::mem_stream_o<char> out(chars);
  tool::base64_encode(data, out);
  return std::string(chars.head() ? chars.head() : "", chars.size());
}

byte_array from_base64(const std::u16string& t) {
  byte_array a;
  tool::mem_stream_o<uint8_t> out(a);
  tool::base64_decode(tool::wchars(t.data(), t.size()), out);
  return a;
}

// ---- Members

value bytes_this(VM* vm, value, value) {
  value n = args::at(vm, 0);
  int64_t length = is_int(n) ? to_int(n) : is_float(n) ? saturate_int(to_float(n)) : 0;
  if (length < 0) length = 0;
  if (uint64_t(length) > vm->object_limit()) vm->throw_error(err_memory);
  return vm->new_bytes(nullptr, size_t(length));
}

value bytes_to_locale_string(VM* vm, value self, value) { return to_string_value(vm, self_bytes(vm, self)); }

value bytes_to_string(VM* vm, value self, value) {
  self_bytes(vm, self);
  std::u16string encoding = args::given(vm, 0) ? args::text_at(vm, 0) : u"base64";
  if (encoding == u"base64") return new_string(vm, base64_of(contents(self)));
  tool::wstring text;
  std::string name = utf8(encoding);
  if (!tool::decode_bytes(contents(self), text, tool::chars(name.data(), name.size())))
    vm->throw_error(err_text, "Unsupported encoding");
  return vm->new_string(text.c_str(), text.length());
}

value bytes_to_integer(VM* vm, value self, value) {
  self_bytes(vm, self);
  return UNDEFINED_VALUE;
}

value bytes_from_base64(VM* vm, value, value) { return bytes_from(vm, from_base64(args::text_at(vm, 0))); }

value bytes_from_string(VM* vm, value, value) {
  std::u16string text = args::text_at(vm, 0);
  std::u16string encoding = args::given(vm, 1) ? args::text_at(vm, 1) : u"base64";
  if (encoding == u"base64") return bytes_from(vm, from_base64(text));
  byte_array out;
  std::string name = utf8(encoding);
  if (!tool::encode_wide(tool::wchars(text.data(), text.size()), out, tool::chars(name.data(), name.size())))
    vm->throw_error(err_text, "Unsupported encoding");
  return bytes_from(vm, out);
}

value bytes_md5(VM* vm, value self, value) {
  uint8_t digest[16];
  tool::md5(contents(self_bytes(vm, self)), digest);
  return new_string(vm, tool::md5_hex(digest).c_str());
}

value bytes_crc32(VM* vm, value self, value) {
  tool::bytes data = contents(self_bytes(vm, self));
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB less one per call; Bytes stay below the heap cap anyway.
  crc = crc32(crc, data.start, uInt(data.length));
  return int_value(int32_t(uint32_t(crc)));
}

value bytes_compare(VM* vm, value self, value) {
  self_bytes(vm, self);
  value other = args::at(vm, 0);
  if (!is_bytes(other)) vm->throw_error(err_type_expected, other, "Bytes");
  size_t a = bytes_length(self), b = bytes_length(other);
  if (a != b) return int_value(a > b ? 1 : -1);
  int r = a ? std::memcmp(bytes_data(self), bytes_data(other), a) : 0;
  return int_value(r < 0 ? -1 : r > 0 ? 1 : 0);
}

value bytes_compress(VM* vm, value self, value) {
  self_bytes(vm, self);
  std::u16string method = method_of(vm);
  if (method == u"gz" || method == u"gzip") {
    byte_array out;
    if (!tool::deflate_or_inflate(true, contents(self), out, method == u"gzip", size_t(vm->object_limit())))
      return NULL_VALUE;
    return bytes_from(vm, out);
  }
  return bytes_from(vm, lzf_container_compress(contents(self)));
}

value bytes_decompress(VM* vm, value self, value) {
  self_bytes(vm, self);
  std::u16string method = method_of(vm);
  byte_array out;
  if (method == u"gz" || method == u"gzip") {
    if (!tool::deflate_or_inflate(false, contents(self), out, method == u"gzip", size_t(vm->object_limit())))
      return NULL_VALUE;
  } else if (!lzf_container_decompress(contents(self), vm->object_limit(), out)) {
    return NULL_VALUE;
  }
  return bytes_from(vm, out);
}

value bytes_to_data_url(VM* vm, value self, value) {
  self_bytes(vm, self);
  value type = word_at(self, bw_type);
  std::string text = "data:" + utf8(std::u16string(string_text(type).c_str())) + ";base64,\n";
  text += base64_of(contents(self));
  return new_string(vm, text);
}

value bytes_from_data_url(VM* vm, value, value) {
  std::string url = utf8(args::text_at(vm, 0));
  tool::string media_type;
  byte_array data;
  // A text without a comma is empty Bytes of an empty type.
  tool::parse_data_url(tool::chars(url.data(), url.size()), media_type, data);
  if (data.size() > vm->object_limit()) vm->throw_error(err_memory);
  value b = vm->new_bytes_shared(data);
  protector_t hold(vm, b);
  value type = vm->new_string_cstr(media_type.c_str());
  word_at(b, bw_type) = type;
  return b;
}

value bytes_save(VM* vm, value self, value) {
  self_bytes(vm, self);
  need_file_access(vm);
  std::string path = utf8(args::text_at(vm, 0));
  if (path.empty()) return FALSE_VALUE;
  if (path.rfind("file://", 0) == 0) path = path.substr(7);
  return bool_value(tool::write_whole_file(path, contents(self)));
}

value bytes_load(VM* vm, value, value) {
  need_file_access(vm);
  std::u16string url = args::text_at(vm, 0);
  if (url.empty()) return NULL_VALUE;
  tool::wstring wurl(url.data(), url.size());
  stream* s = vm->loader_open_source(wurl, false);
  if (!s) vm->throw_error(19, wurl.c_str());
  byte_array data;
  {
    stream_closer closer(s);
    data = s->read_all_bytes();
  }
  if (data.size() > vm->object_limit()) vm->throw_error(err_memory);
  value b = vm->new_bytes_shared(data);
  protector_t hold(vm, b);
  value name = vm->new_string(url.data(), url.size());
  word_at(b, bw_name) = name;
  return b;
}

value bytes_length_get(VM* vm, value self, value) { return int_value(int32_t(bytes_length(self_bytes(vm, self)))); }
value bytes_type_get(VM* vm, value self, value) { return word_at(self_bytes(vm, self), bw_type); }
void bytes_type_set(VM* vm, value self, value v, value) { word_at(self_bytes(vm, self), bw_type) = v; }
value bytes_name_get(VM* vm, value self, value) { return word_at(self_bytes(vm, self), bw_name); }
void bytes_name_set(VM* vm, value self, value v, value) { word_at(self_bytes(vm, self), bw_name) = v; }

native_method_def bytes_methods[] = {VKS_METHOD("this", bytes_this),
                                     VKS_METHOD("toLocaleString", bytes_to_locale_string),
                                     VKS_METHOD("toString", bytes_to_string),
                                     VKS_METHOD("toInteger", bytes_to_integer),
                                     VKS_METHOD("save", bytes_save),
                                     VKS_METHOD("load", bytes_load),
                                     VKS_METHOD("fromBase64", bytes_from_base64),
                                     VKS_METHOD("fromString", bytes_from_string),
                                     VKS_METHOD("md5", bytes_md5),
                                     VKS_METHOD("crc32", bytes_crc32),
                                     VKS_METHOD("compare", bytes_compare),
                                     VKS_METHOD("compress", bytes_compress),
                                     VKS_METHOD("decompress", bytes_decompress),
                                     VKS_METHOD("toDataUrl", bytes_to_data_url),
                                     VKS_METHOD("fromDataUrl", bytes_from_data_url),
                                     VKS_END_METHODS};

native_property_def bytes_properties[] = {VKS_PROPERTY("length", bytes_length_get, nullptr),
                                          VKS_PROPERTY("type", bytes_type_get, bytes_type_set),
                                          VKS_PROPERTY("name", bytes_name_get, bytes_name_set), VKS_END_PROPERTIES};

}  // namespace

byte_array lzf_container_compress(tool::slice<uint8_t> in) {
  byte_array out;
  uint64_t capacity = 4 + uint64_t(in.length) * 3 / 2 + 16;
  out.size(ptrdiff_t(capacity));
  uint32_t n = uint32_t(in.length);
  uint8_t* p = out.head();
  p[0] = uint8_t(n >> 24);
  p[1] = uint8_t(n >> 16);
  p[2] = uint8_t(n >> 8);
  p[3] = uint8_t(n);
  uint32_t packed = n ? tool::lzf_compress(in.start, n, p + 4, uint32_t(capacity - 4)) : 0;
  out.size(ptrdiff_t(4 + packed));
  return out;
}

bool lzf_container_decompress(tool::slice<uint8_t> in, uint64_t limit, byte_array& out) {
  if (in.length < 4) return false;
  uint64_t announced =
      uint64_t(in.start[0]) << 24 | uint64_t(in.start[1]) << 16 | uint64_t(in.start[2]) << 8 | in.start[3];
  uint64_t stream_bytes = in.length - 4;
  if (announced > limit || announced > stream_bytes * lzf_max_expansion) return false;
  out.clear();
  if (announced == 0) return stream_bytes == 0;
  out.size(ptrdiff_t(announced));
  uint32_t n = tool::lzf_decompress(in.start + 4, uint32_t(stream_bytes), out.head(), uint32_t(announced));
  return n == announced;
}

void define_bytes_class(VM* vm) {
  vm->add_methods(&vm->bytes_class, bytes_methods);
  vm->add_properties(&vm->bytes_class, bytes_properties);
}

}  // namespace vks
