// The built-in archive, opened once over the bytes linked into the program.
#include "gool/engine_archive.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gool/pixel_lock.h"
#include "tool/archive.h"
#include "tool/string.h"

namespace gool {
extern const uint8_t engine_archive_bytes[];
extern const size_t engine_archive_bytes_length;
}  // namespace gool

namespace html {

namespace {
std::atomic<engine_archive_lookup> installed_lookup{nullptr};
}  // namespace

engine_archive_lookup set_engine_archive_lookup(engine_archive_lookup lookup) { return installed_lookup.exchange(lookup); }

tool::bytes engine_archive_item(tool::wchars name) {
  if (engine_archive_lookup lookup = installed_lookup.load()) return lookup(name);
  tool::critical_section::lock guard(gool::pixel_lock());
  // Never destroyed: slices handed out stay valid for the whole run.
  static tool::archive* archive = [] {
    auto* a = new tool::archive();
    a->open(tool::bytes(gool::engine_archive_bytes, gool::engine_archive_bytes_length));
    return a;
  }();
  tool::wstring z(name);  // the archive looks up NUL-terminated names
  if (z.is_empty()) return {};
  return archive->get(z.c_str());
}

}  // namespace html
