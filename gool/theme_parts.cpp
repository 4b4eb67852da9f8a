// Looking parts up in the native theme part table and their nine-part parameters. The hash must
// stay the one scripts/gen_theme_parts computes: FNV-1a over the key (the name's length, then its
// characters at 0, 6, 8, 12, 19, 22 and 25, 0 where the name is shorter), once with each seed.
#include <cstring>
#include <iterator>

#include "gool/expansion.h"
#include "gool/theme_part_table.h"

namespace gool {

namespace {

constexpr int key_positions[] = {0, 6, 8, 12, 19, 22, 25};
constexpr size_t longest_name = 37;

uint32_t fnv(const uint8_t* key, size_t size, uint32_t seed) {
  uint32_t h = 2166136261u ^ seed;
  for (size_t i = 0; i < size; ++i) {
    h ^= key[i];
    h *= 16777619u;
  }
  return h;
}

}  // namespace

tool::chars theme_class_name(int class_index) {
  static const char* const names[theme_class_count] = {"Button", "Edit", "Scrollbar", "Treeview", "Combobox",
                                                        "Tab",    "Spin", "Progress",  "Trackbar", "Rebar",
                                                        "Toolbar", "Header", "Tooltip", "Listview"};
  if (class_index < 0 || class_index >= theme_class_count) return {};
  return tool::chars(names[class_index]);
}

int theme_part_number(tool::chars name) {
  // Names of the table are 8 to 37 characters; anything else cannot be in it (and a longer
  // length would not fit the key's length byte).
  if (name.length < 8 || name.length > longest_name) return 0;
  uint8_t key[1 + std::size(key_positions)];
  key[0] = uint8_t(name.length);
  for (size_t i = 0; i < std::size(key_positions); ++i) {
    size_t at = size_t(key_positions[i]);
    key[1 + i] = at < name.length ? uint8_t(name.start[at]) : 0;
  }
  uint32_t bucket = fnv(key, sizeof key, theme_part_hash_seeds[0]) % theme_part_buckets;
  uint32_t slot = (fnv(key, sizeof key, theme_part_hash_seeds[1]) + theme_part_displacement[bucket]) %
                  uint32_t(theme_part_slot_count);
  int number = theme_part_slots[slot];
  if (number == 0) return 0;
  const char* candidate = theme_part_rows[number].name;
  if (std::strlen(candidate) != name.length || std::memcmp(candidate, name.start, name.length) != 0) return 0;
  return number;
}

const theme_part_row& theme_part(int number) {
  if (number < 1 || number > theme_part_count) return theme_part_rows[0];
  return theme_part_rows[number];
}

bool theme_part_expansion(int number, expansion_params& out) {
  const theme_part_row& row = theme_part(number);
  if (row.margin == 0 || row.direction == expand_none) return false;
  expansion_params p;
  p.left = p.top = p.right = p.bottom = row.margin;
  p.center_mode = expansion_params::stretch;
  constexpr int32_t tile = 1, stretch = expansion_params::stretch;
  switch (row.direction) {
    case expand_horizontal: p.top_bottom_mode = tile, p.left_right_mode = stretch; break;
    case expand_vertical: p.top_bottom_mode = stretch, p.left_right_mode = tile; break;
    case expand_both: p.top_bottom_mode = p.left_right_mode = p.center_mode = tile; break;
    default: p.top_bottom_mode = p.left_right_mode = stretch; break;
  }
  out = p;
  return true;
}

}  // namespace gool
