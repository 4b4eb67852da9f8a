// The native theme part table: 215 parts numbered 1 to 215 in table order (0 is the row of names
// that are not in the table), each with its theme class, the class's part and state ids, a border
// margin and an expansion direction; and the lookup of a part name through the table's perfect
// hash (scripts/gen_theme_parts writes the rows and the hash arrays into theme_part_table.cpp).
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace gool {

struct expansion_params;

// The theme classes in the order of the platform's class-handle table.
enum theme_class_index : int {
  class_button = 0,
  class_edit,
  class_scrollbar,
  class_treeview,
  class_combobox,
  class_tab,
  class_spin,
  class_progress,
  class_trackbar,
  class_rebar,
  class_toolbar,
  class_header,
  class_tooltip,
  class_listview,
  theme_class_count,
};

// How a part stretches: 0 as a whole, 1 horizontally, 2 vertically, 3 both, 4 all parts stretched.
enum theme_direction : uint8_t { expand_none = 0, expand_horizontal, expand_vertical, expand_both, expand_stretch };

struct theme_part_row {
  const char* name;
  uint8_t class_index;
  uint8_t part_id;
  uint8_t state_id;
  uint8_t margin;     // border width in pixels
  uint8_t direction;  // theme_direction
};

inline constexpr int theme_part_count = 215;
inline constexpr int theme_part_buckets = 64;
inline constexpr int theme_part_slot_count = 722;

// Generated data: the rows (index = part number), the two hash seeds, the bucket displacements
// and the slots (part number, 0 for an empty slot).
extern const theme_part_row theme_part_rows[theme_part_count + 1];
extern const uint32_t theme_part_hash_seeds[2];
extern const uint16_t theme_part_displacement[theme_part_buckets];
extern const uint8_t theme_part_slots[theme_part_slot_count];

// The class names of the handle table, in class order.
tool::chars theme_class_name(int class_index);

// The part number of a name (any bytes); 0 when it is not in the table. Allocates nothing.
int theme_part_number(tool::chars name);
// The row of a part number; row 0 (empty name) outside 1 to 215.
const theme_part_row& theme_part(int number);
// The nine-part parameters of a part: false (and `out` untouched) when its margin or direction
// is 0.
bool theme_part_expansion(int number, expansion_params& out);

}  // namespace gool
