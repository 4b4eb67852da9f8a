// Enumerating drives and files: tool::enum_files over a pattern and tool::file_exists. On this
// system the drives are the mounted file systems that hold files (not proc, sysfs and the like).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tool/slice.h"

namespace tool {

// Flags of a listed file.
inline constexpr uint32_t file_read_only = 1;  // we may not write to it
inline constexpr uint32_t file_directory = 2;
inline constexpr uint32_t file_hidden = 4;     // its name starts with '.'
inline constexpr uint32_t file_system = 8;     // never set here
// Kinds of a listed drive.
inline constexpr uint32_t drive_fixed = 2;
inline constexpr uint32_t drive_read_only = 3;

// (name, label, flags or kind) → true to go on.
using enum_files_callback = std::function<bool(wchars name, wchars label, uint32_t flags)>;

// "/*.*" (after the URL-to-path rules) lists the drives: mount point, label (the name under
// /dev/disk/by-label linking to its device, else empty) and kind. Any other pattern lists the
// names in its folder matching its last part (engine wildcards; "*.*" matches every name) with
// an empty label and their flags, "." and ".." too when the pattern matches them. Answers the
// number of callback calls, the call that answered false included.
size_t enum_files(wchars pattern, const enum_files_callback& callback);

// True when the path names something that exists and is not a folder.
bool file_exists(wchars path);

}  // namespace tool
