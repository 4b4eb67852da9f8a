// pal::cursor_value: a mouse cursor as the window layer needs it to make the real one (standing in
// for a cursor handle), made without a display: a theme cursor name, or a picture with a hot spot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pal {

struct cursor_value {
  std::string theme_name;  // a cursor of the desktop theme when not empty
  int width = 0, height = 0;
  int hot_x = 0, hot_y = 0;
  std::vector<uint32_t> pixels;  // B, G, R, A words with straight alpha, rows top to bottom

  bool is_empty() const { return theme_name.empty() && pixels.empty(); }
};

// The theme cursor names of the system cursors 0 to 13 (arrow, I-beam, wait, cross, up arrow,
// the four sizing arrows, size all, no, app starting, help, hand); null for other indexes.
const char* system_cursor_name(int index);

}  // namespace pal
