// The attribute-name atoms: every attribute name (and any other name interned through them) gets a
// dense id, fixed for the process; lookups ignore ASCII letter case and the name keeps the form it
// was first registered in. Ids 0-124 are registered at start-up; -1 and -2 read as 0.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

// The atom of the name, added when absent (under the global names lock).
int32_t attribute_name_to_id(tool::chars name);
// The name of the atom as first registered; ids -1, -2 and those past the table answer the name
// of id 0, "UNKNOWN".
tool::string attribute_id_to_name(int32_t id);
// Whether the name of the atom (as attribute_id_to_name answers it) begins with the character.
bool attribute_name_begins_with(int32_t id, char c);

namespace attribute_names {

// The fixed attribute ids.
enum fixed_id : int32_t {
  a_unknown, a_class, a_style, a_name, a_id, a_key, a_href, a_src, a_width, a_height, a_target,
  a_type, a_lang, a_forlang, a_styleset, a_background, a_bgcolor, a_vspace, a_hspace, a_border,
  a_bordercolor, a_cellpadding, a_cellspacing, a_fixedrows, a_fixedcols, a_fixedlayout, a_align,
  a_valign, a_alt, a_size, a_value, a_novalue, a_placeholder, a_color, a_nowrap, a_rowspan,
  a_colspan, a_flow, a_minwidth, a_minheight, a_maxwidth, a_maxheight, a_face, a_tabindex,
  a_checked, a_selected, a_disabled, a_readonly, a_current, a_anchor, a_multiple, a_label,
  a_popup, a_cols, a_rows, a_title, a_titleid, a_role, a_prototype, a_max, a_maxvalue, a_min,
  a_minvalue, a_step, a_maxlength, a_dir, a_command, a_start, a_tooltip, a_expanded, a_collapsed,
  a_visible, a_hidden, a_for, a_at, a_contenteditable, a_rel, a_aria_label, a_aria_labelledby,
  a_aria_describedby, a_aria_description, a_media, a_rx, a_ry, a_r, a_x, a_y, a_viewbox, a_d,
  a_x1, a_y1, a_x2, a_y2, a_cx, a_cy, a_fill, a_fill_opacity, a_fill_rule, a_stroke,
  a_stroke_width, a_stroke_linecap, a_stroke_linejoin, a_stroke_miterlimit, a_stroke_dasharray,
  a_stroke_dashoffset, a_stroke_opacity, a_marker, a_marker_start, a_marker_mid, a_marker_end,
  a_stop_color, a_stop_opacity, a_opacity, a_text_anchor, a_alignment_baseline,
  a_dominant_baseline, a_gradientunits, a_offset, a_gradienttransform, a_transform, a_points,
  a_spellcheck, a_as, a_theme, a_window_state,
  fixed_count  // 125: the first id given to a name met later
};

// Interns the fixed names in id order.
void register_all();

// -1 and -2 stand for 0 in an attribute id field.
constexpr int32_t normalized(int32_t id) { return id == -1 || id == -2 ? 0 : id; }

}  // namespace attribute_names

}  // namespace html
