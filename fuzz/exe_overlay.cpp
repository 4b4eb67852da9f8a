// Fuzz target: the input is an executable's bytes. Finds the appended parts, opens the resource
// and application archives, reads their items and turns the icon groups into pictures.
#include <cstdint>
#include <string>

#include "pal/exe_icon.h"
#include "pal/exe_resources.h"
#include "tool/archive.h"
#include "tool/little_endian.h"

namespace {

// Opens an archive whose items announce at most 16 MiB expanded each (an item may announce up to
// 4 GiB, which would only measure the allocator).
bool open_small(tool::archive& a, tool::bytes image) {
  if (!a.open(image)) return false;
  const uint8_t* items = image.start + 12 + 8 * size_t(tool::le32_at(image.start + 4));
  for (size_t k = 0; k < a.item_count(); ++k)
    if (tool::le32_at(items + 12 * k + 8) > (16u << 20)) return false;
  return true;
}

volatile uint8_t sink = 0;

void touch(tool::bytes b) {
  for (size_t i = 0; i < b.length; i += 97) sink = sink + b.start[i];
  if (b.length) sink = sink + b.start[b.length - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pal::exe_parts parts = pal::find_exe_parts(tool::bytes(data, size));
  if (parts.appended_at > size) __builtin_trap();
  for (tool::bytes part : {parts.application, parts.resources})
    if (part.length && (part.start < data || part.end() > data + size)) __builtin_trap();

  tool::archive application;
  if (parts.application.length && open_small(application, parts.application)) {
    touch(application.get(u"index.htm"));
    touch(application.get(u"main.htm"));
  }

  tool::archive resources;
  if (!parts.resources.length || !open_small(resources, parts.resources)) return 0;
  int items = 0;
  resources.for_each_item([&](const std::u16string&, tool::bytes b) {
    ++items;
    touch(b);
  });
  if (size_t(items) > resources.item_count()) __builtin_trap();
  auto image_of = [&](uint16_t id) { return resources.get(pal::icon_item_name(id).c_str()); };
  for (const char16_t* group : {u"group_icon/107", u"group_icon/velkin-frame-icon"})
    for (int side : {16, 48, 256}) {
      pal::decoded_picture picture;
      if (pal::icon_from_group(resources.get(group), image_of, side, picture) &&
          picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        __builtin_trap();
    }
  return 0;
}
