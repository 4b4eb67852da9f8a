// pal::exe_icon: pictures of the icon groups in an executable's resources — a group record
// ("group_icon/NAME": u16 0, u16 1, u16 count, then per image 14 bytes ending in its identifier)
// whose images are the items "icon/ID" (a DIB or a PNG, as in an icon file).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pal/image_decoder.h"
#include "tool/slice.h"

namespace pal {

// Pictures larger than this many pixels are refused.
constexpr uint64_t max_icon_pixels = 1024 * 1024;

// The picture of the group's image nearest the size: the smallest at least `size` wide, else
// the widest. `image_of` answers the bytes of an image by identifier. False for a damaged group
// (short, wrong header, no images), a missing image or one that does not decode.
bool icon_from_group(tool::bytes group, const std::function<tool::bytes(uint16_t id)>& image_of, int size,
                     decoded_picture& out);

// The name of an icon group's image item: "icon/" and the identifier.
std::u16string icon_item_name(unsigned id);

// The same for a group of the running executable ("group_icon/" + name).
bool own_icon(std::u16string_view name, int size, decoded_picture& out);

}  // namespace pal
