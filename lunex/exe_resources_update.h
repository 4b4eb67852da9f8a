// The resource part a packaged runner gets: the input's resource items with the icon of an icon
// file and the existing version strings replaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool/slice.h"
#include "tool/value.h"

namespace lunex {

// The items of an icon file as resources: "icon/1" … "icon/N" (each image, clipped to the file)
// and "group_icon/107" (6 + 14 x N bytes). False, leaving `items` as it was, for a file whose
// header or directory lies past its end, a count of 0, a wrong type or an image starting past
// the end.
bool icon_file_items(tool::bytes ico, std::vector<std::pair<std::u16string, std::vector<uint8_t>>>& items);

// A version string replaced in place: the new text cut to the old length in UTF-16 units (never
// inside a surrogate pair) and zero-filled to it, so the item keeps its size.
std::vector<uint8_t> replaced_version_string(tool::bytes old_utf16le, const std::u16string& text);

// The new resource part (archive, length, tag) for the options, built over the resources the
// executable already carries. False when nothing is to be written: no "icofile", an icon file
// that cannot be mapped or is damaged.
bool update_exe_resources(tool::bytes executable, const tool::value& options, std::vector<uint8_t>& part);

}  // namespace lunex
