// Fuzzes file lists offered as text/uri-list and x-special/gnome-copied-files: every path kept is
// absolute UTF-8 without a NUL and within the limits, the DROPFILES block made of the list reads
// back to it, and the list written as URIs again reads back to the same paths.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pal/window/clipboard_targets.h"
#include "tool/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view list(reinterpret_cast<const char*>(data), size);
  for (bool copied : {false, true}) {
    std::vector<std::string> paths;
    if (!pal::paths_of_uri_list(list, copied, paths)) continue;
    if (paths.size() > pal::max_offered_files) std::abort();
    std::vector<std::u16string> entries;
    for (const std::string& p : paths) {
      bool well_formed = true;
      tool::wstring wide = tool::from_utf8(tool::chars(p.data(), p.size()), &well_formed);
      if (p.empty() || p[0] != '/' || p.size() > pal::max_offered_file_bytes || p.find('\0') != std::string::npos ||
          !well_formed)
        std::abort();
      entries.emplace_back(wide.c_str(), wide.length());
    }
    std::vector<std::u16string> read;
    if (!pal::read_dropfiles(pal::bytes_of(pal::make_dropfiles(entries)), read) || read != entries) std::abort();
    std::vector<std::string> again;
    if (!pal::paths_of_uri_list(pal::uri_list_of_entries(entries), false, again) || again != paths) std::abort();
  }
  return 0;
}
