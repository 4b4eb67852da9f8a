// The parts appended to the runner's own executable, read from its end with every length checked.
#include "lunex/runner.h"
#include "pal/exe_resources.h"

namespace lunex {

exe_overlay overlay_of(const uint8_t* bytes, uint64_t length) {
  exe_overlay o;
  if (!bytes || !length) return o;
  o.image = bytes;
  o.image_length = length;
  const pal::exe_parts parts = pal::find_exe_parts(tool::bytes(bytes, size_t(length)));
  o.executable_length = parts.appended_at;
  if (parts.application.length) {
    o.archive = parts.application.start;
    o.archive_length = parts.application.length;
  }
  return o;
}

bool read_exe_overlay(exe_overlay& out) {
  const tool::bytes image = pal::own_executable();
  out = overlay_of(image.start, image.length);
  return out.image != nullptr;
}

}  // namespace lunex
