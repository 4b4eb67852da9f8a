// png_io: reading and writing pictures as PNG files for picture tests and developer tools. A
// picture holds premultiplied pixels (bytes B, G, R, A), rows top to bottom; the file holds
// straight alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png_io {

struct picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width × height premultiplied words, alpha in the top byte
};

// False (with a message in `error`) when the file cannot be written.
bool write(const std::string& file, const picture& p, std::string* error = nullptr);
// False (with a message in `error`) when the file is missing or not a readable PNG.
bool read(const std::string& file, picture& out, std::string* error = nullptr);

// The first pixel of two pictures that differs by more than 2 in a channel, as "pixel x,y"; empty
// when none does. A size difference reports the sizes.
std::string first_difference(const picture& a, const picture& b);

}  // namespace png_io
