// Icon groups to pictures: the chosen image is put back into a one-image icon file and decoded.
#include "pal/exe_icon.h"

#include <string>
#include <vector>

#include "pal/exe_resources.h"
#include "tool/little_endian.h"

namespace pal {

namespace {

constexpr size_t group_header = 6, group_entry = 14;

}  // namespace

bool icon_from_group(tool::bytes group, const std::function<tool::bytes(uint16_t id)>& image_of, int size,
                     decoded_picture& out) {
  if (group.length < group_header || tool::le16_at(group.start) != 0 || tool::le16_at(group.start + 2) != 1)
    return false;
  const size_t count = tool::le16_at(group.start + 4);
  if (count == 0 || group.length < group_header + group_entry * count) return false;
  // A width byte of 0 means 256.
  auto width_of = [&](size_t k) {
    int w = group.start[group_header + group_entry * k];
    return w == 0 ? 256 : w;
  };
  size_t best = 0;
  for (size_t k = 1; k < count; ++k) {
    const int w = width_of(k), b = width_of(best);
    const bool fits = w >= size, best_fits = b >= size;
    if ((fits && (!best_fits || w < b)) || (!fits && !best_fits && w > b)) best = k;
  }
  const tool::byte* entry = group.start + group_header + group_entry * best;
  const tool::bytes image = image_of(tool::le16_at(entry + 12));
  if (image.length == 0 || image.length > UINT32_MAX - 22) return false;

  // The icon file: header, one directory entry (the group's first 12 bytes, then the offset).
  std::vector<uint8_t> file;
  file.reserve(22 + image.length);
  tool::put_le16(file, 0);
  tool::put_le16(file, 1);
  tool::put_le16(file, 1);
  file.insert(file.end(), entry, entry + 8);
  tool::put_le32(file, uint32_t(image.length));
  tool::put_le32(file, 22);
  file.insert(file.end(), image.start, image.start + image.length);
  image_decoder decoder;
  return decoder.decode(file.data(), file.size(), max_icon_pixels, out);
}

std::u16string icon_item_name(unsigned id) {
  std::u16string name = u"icon/";
  for (char c : std::to_string(id)) name.push_back(char16_t(c));
  return name;
}

bool own_icon(std::u16string_view name, int size, decoded_picture& out) {
  const tool::bytes group = own_resource(std::u16string(u"group_icon/") + std::u16string(name));
  if (group.length == 0) return false;
  return icon_from_group(
      group, [](uint16_t id) { return own_resource(icon_item_name(id)); }, size, out);
}

}  // namespace pal
