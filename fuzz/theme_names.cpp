// "theme:" part names of any bytes: the perfect-hash lookup must agree with a scan of the table
// and read nothing outside it, and image_by_name must give the part's image (the one shared image
// of part 0 for every other name) whose URL is "theme:" followed by the first name it was asked
// for. The input is split at NUL bytes into several names asked in turn of one classic theme.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gool/theme.h"
#include "gool/theme_95.h"
#include "gool/theme_part_table.h"

namespace {

int scanned(const std::string& name) {
  for (int n = 1; n <= gool::theme_part_count; ++n)
    if (name == gool::theme_part_rows[n].name) return n;
  return 0;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<gool::theme> theme = new gool::theme_95();
  std::string first_missing;
  const char* bytes = reinterpret_cast<const char*>(data);
  size_t at = 0;
  while (at <= size) {
    const void* nul = at < size ? std::memchr(bytes + at, 0, size - at) : nullptr;
    size_t end = nul ? size_t(static_cast<const char*>(nul) - bytes) : size;
    // A copy of exactly the name's bytes, so that a read past its end is caught.
    std::string name(bytes + at, end - at);
    char* exact = static_cast<char*>(std::malloc(name.size() ? name.size() : 1));
    std::memcpy(exact, name.data(), name.size());
    int number = gool::theme_part_number(tool::chars(exact, name.size()));
    std::free(exact);
    check(number == scanned(name));
    tool::handle<gool::theme_image> img = gool::theme::image_by_name(theme, tool::chars(name.data(), name.size()));
    check(img && img->part == number);
    if (number == 0 && first_missing.empty()) first_missing = "theme:" + name;
    std::string url(img->url.view().start, img->url.view().length);
    check(number ? url == "theme:" + name : url == first_missing);
    if (!nul) break;
    at = end + 1;
  }
  return 0;
}
