// Writing "VAr" resource archives: the packer behind the pack_archive program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tool/archive_writer.h"

namespace tools {

// Reads every regular file under folder (recursively) as an entry named by its relative path,
// in lower case, then builds the image. False, with the reason in error, when a file cannot be
// read, a name is not UTF-8 or two names fold to the same.
bool pack_folder(const std::filesystem::path& folder, std::vector<uint8_t>& image,
                 std::string& error);

}  // namespace tools
