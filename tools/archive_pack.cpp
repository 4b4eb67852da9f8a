// The archive packer: name tree, item table and data of "VAr" images.
#include "tools/archive_pack.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tool/archive_writer.h"
#include "tool/unicode.h"
#include "tool/utf8.h"

namespace tools {

bool pack_folder(const std::filesystem::path& folder, std::vector<uint8_t>& image,
                 std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "not a folder: " + folder.string();
    return false;
  }
  std::vector<tool::archive_entry> entries;
  fs::recursive_directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = fs::relative(it->path(), folder, ec).generic_string();
    bool well_formed = true;
    tool::wstring wide = tool::from_utf8(tool::chars(rel.data(), rel.size()), &well_formed);
    if (!well_formed) {
      error = "a file name is not UTF-8: " + rel;
      return false;
    }
    tool::archive_entry e;
    for (char16_t c : wide.view()) e.name.push_back(tool::to_lower(c));
    std::ifstream in(it->path(), std::ios::binary);
    if (in.is_open())
      e.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
      error = "cannot read " + it->path().string();
      return false;
    }
    entries.push_back(std::move(e));
  }
  if (ec) {
    error = "cannot list " + folder.string() + ": " + ec.message();
    return false;
  }
  return tool::build_archive(std::move(entries), image, error);
}

}  // namespace tools
