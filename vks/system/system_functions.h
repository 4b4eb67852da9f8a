// The natives of System and its sync namespace, and what they share: the feature gates and the
// path conversion. Internal to vks/system.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"
#include "vks/runtime/native.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Error 29 naming the gate when running code may not use the feature; checked before any
// argument is read.
void require_feature(VM* vm, uint32_t feature, const char* gate);
inline constexpr const char* gate_file_io = "FILE IO";
inline constexpr const char* gate_sys_info = "SYS INFO";
inline constexpr const char* gate_sysinfo_parameters = "SYSINFO";

// A path argument as a local path ("file://" and "home://" URLs converted), and as UTF-8.
tool::wstring local_path(tool::wchars text);
tool::string local_path_utf8(tool::wchars text);
// Error 31 "file I/O:" followed by libuv's message for the error.
[[noreturn]] void raise_file_error(VM* vm, int uv_error);

// Files and folders (system_files.cpp).
value system_scan_files(VM* vm, value self, value data);
value system_dir(VM* vm, value self, value data);
value system_md5(VM* vm, value self, value data);
value system_watch(VM* vm, value self, value data);

// Folders, programs and settings (system_info.cpp).
value system_home(VM* vm, value self, value data);
value system_path(VM* vm, value self, value data);
value system_exec(VM* vm, value self, value data);
value system_parameters(VM* vm, value self, value data);
value system_language(VM* vm, value self, value data);
value system_country(VM* vm, value self, value data);
value system_ticks(VM* vm, value self, value data);

// The file requests, asynchronous and blocking (file_requests.cpp).
enum class file_request { unlink, rmdir, mkdir, rename, copy_file, stat, chmod, utimes };
value start_file_request(VM* vm, file_request kind);
value run_file_request(VM* vm, file_request kind);

}  // namespace vks
