// Listing files and folders for scripts (scanFiles over the drive and pattern enumerator, dir
// over the folder reader) and the MD5 digest of a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "tool/async/directory.h"
#include "tool/async/file_enum.h"
#include "tool/async/mm_file.h"
#include "tool/md5.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/function.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"
#include "vks/system/async_object.h"
#include "vks/system/stat_record.h"
#include "vks/system/system_functions.h"

namespace vks {

namespace {

// A callback declaring this many parameters gets the stat record of each entry.
constexpr int stat_parameter_count = 3;

struct scan_entry {
  uint32_t flags;
  tool::wstring name;
  tool::wstring caption;
};

// Folders first, then by UTF-16 code units, a name that is a prefix of another first.
bool scan_order(const scan_entry& a, const scan_entry& b) {
  bool a_folder = (a.flags & tool::file_directory) != 0, b_folder = (b.flags & tool::file_directory) != 0;
  if (a_folder != b_folder) return a_folder;
  tool::wchars x = a.name.view(), y = b.name.view();
  return std::lexicographical_compare(x.start, x.start + x.length, y.start, y.start + y.length);
}

// The count of parameters a script function declares, required and optional.
int declared_parameters(value fn) {
  frame_shape shape = is_function(fn) ? code_frame_shape(word_at(fn, fw_code)) : frame_shape{};
  return shape.valid ? shape.required + shape.optional - 2 : 0;
}

// The symbols of the entry types, made once per process.
value type_symbol(tool::dir_entry_type type) {
  static const value symbols[] = {symbol_of("unknown"), symbol_of("file"), symbol_of("dir"),    symbol_of("link"),
                                  symbol_of("fifo"),    symbol_of("socket"), symbol_of("char"), symbol_of("block")};
  size_t i = size_t(type);
  return i < sizeof symbols / sizeof symbols[0] ? symbols[i] : symbols[0];
}

}  // namespace

value system_scan_files(VM* vm, value self, value) {
  require_feature(vm, feature_file_io, gate_file_io);
  const char16_t* pattern = nullptr;
  int32_t length = 0;
  value callback = UNDEFINED_VALUE;
  get_args(vm, "**S#|m", &pattern, &length, &callback);
  tool::wstring converted = local_path(tool::wchars(pattern, size_t(length)));
  std::vector<scan_entry> entries;
  size_t found = tool::enum_files(converted.view(), [&](tool::wchars name, tool::wchars caption, uint32_t flags) {
    if (callback != UNDEFINED_VALUE) entries.push_back({flags, tool::wstring(name), tool::wstring(caption)});
    return true;
  });
  if (callback == UNDEFINED_VALUE) return int_value(int32_t(found));
  std::sort(entries.begin(), entries.end(), scan_order);
  value name = 0, caption = 0;
  protector_t hold(vm, self, callback, name, caption);
  for (const scan_entry& e : entries) {
    name = vm->new_string(e.name.view());
    caption = e.caption.is_empty() ? name : vm->new_string(e.caption.view());
    value args[3] = {name, int_value(int32_t(e.flags)), caption};
    if (!is_true(call_in_own_namespace(vm, callback, self, args, 3))) break;
  }
  return int_value(int32_t(found));
}

value system_dir(VM* vm, value self, value) {
  require_feature(vm, feature_file_io, gate_file_io);
  const char16_t* path = nullptr;
  int32_t length = 0;
  value callback = 0;
  get_args(vm, "**S#m", &path, &length, &callback);
  bool with_stat = declared_parameters(callback) >= stat_parameter_count;
  tool::wstring folder = local_path(tool::wchars(path, size_t(length)));
  // Read whole first: the callbacks may raise, which must not leave the folder read half done.
  std::vector<tool::dir_entry> entries;
  int64_t r = tool::read_directory(folder.view(), [&](const tool::dir_entry& e) { entries.push_back(e); }, with_stat);
  if (r < 0) raise_file_error(vm, int(r));
  value name = 0, record = 0;
  protector_t hold(vm, self, callback, name, record);
  for (const tool::dir_entry& e : entries) {
    name = vm->new_string(e.name.view());
    record = with_stat ? to_script_value(vm, stat_record(e.stat)) : UNDEFINED_VALUE;
    value args[3] = {name, type_symbol(e.type), record};
    call_in_own_namespace(vm, callback, self, args, with_stat ? 3 : 2);
  }
  return TRUE_VALUE;
}

value system_md5(VM* vm, value, value) {
  require_feature(vm, feature_file_io, gate_file_io);
  const char16_t* path = nullptr;
  int32_t length = 0;
  get_args(vm, "**S#", &path, &length);
  tool::wstring file = local_path(tool::wchars(path, size_t(length)));
  tool::byte digest[16];
  tool::mm_file mapped;
  if (mapped.open(file.view())) {
    tool::md5(mapped.content(), digest);
  } else {
    // An empty file cannot be mapped but has a digest all the same.
    int fd = ::open(tool::to_utf8(file.view()).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NULL_VALUE;
    struct stat st;
    bool empty = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
    ::close(fd);
    if (!empty) return NULL_VALUE;
    tool::md5(tool::bytes(), digest);
  }
  tool::string hex = tool::md5_hex(digest);
  return vm->new_string_cstr(hex.c_str());
}

}  // namespace vks
