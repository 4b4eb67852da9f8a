// pal::exe_resources: what a packaged executable carries behind its ELF image, read from the end
// of the file: a resource archive (items "TYPE/NAME", the counterpart of executable resources)
// and application archives, each followed by its length and a tag.
//
//   runner image | resource archive, u32 R, u32 0x0001AFED | application archive, u32 L, u32 0x0000AFED
//
// Re-packaging appends to a packaged file, so older application archives (and older resource
// archives) may lie between the runner and the newest parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tool/slice.h"

namespace pal {

constexpr uint32_t application_archive_tag = 0x0000AFED;
constexpr uint32_t resource_archive_tag = 0x0001AFED;
// Older application archives stepped back over on the way to the resource archive.
constexpr int max_older_application_archives = 16;

struct exe_parts {
  tool::bytes application;  // the newest application archive's image, empty when none
  tool::bytes resources;    // the resource archive's image, empty when none
  // Where the appended parts the reader found begin: the resource archive's start when there is
  // one, else the application archive's, else the file's length.
  uint64_t appended_at = 0;
};

// Reads the parts of a whole file's bytes. A tag counts only when its length word fits the bytes
// before it; anything else ends the walk with what was found so far.
exe_parts find_exe_parts(tool::bytes file);

// The running executable (/proc/self/exe), mapped read-only once for the process; empty when it
// cannot be read.
tool::bytes own_executable();

// The item "TYPE/NAME" (compared without regard to case) of the running executable's resource
// archive; empty when there is none.
tool::bytes own_resource(std::u16string_view name);

// A resource archive of the items, followed by its length and tag, ready to be written after a
// runner image. False with the reason when the items do not fit the archive format.
bool build_resource_part(std::vector<std::pair<std::u16string, std::vector<uint8_t>>> items, std::vector<uint8_t>& out,
                         std::string& error);

// The 8 bytes that follow an appended part: its length and its tag.
void append_trailer(std::vector<uint8_t>& out, uint32_t length, uint32_t tag);

}  // namespace pal
