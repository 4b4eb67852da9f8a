// Writing "VAr" archive images from named items (the reader is tool::archive).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct archive_entry {
  std::u16string name;  // relative path with '/', as it goes into the name tree
  std::vector<uint8_t> data;
};

// Builds an archive image of the entries, whose names are taken as given and must be distinct
// and non-empty. Items are numbered in ascending code-unit order of their names, the tree is
// built by inserting the names in that order, and the data lies back to back in item order
// behind the item table. An item is stored LZF-compressed when that makes it smaller.
// False, with the reason in error, when the entries do not fit the format.
bool build_archive(std::vector<archive_entry> entries, std::vector<uint8_t>& image, std::string& error);

}  // namespace tool
