// The tag table: every element name has a tag id, fixed for the process, and per id a row with the
// display type, parse flags and content model. Ids 0-143 are registered at start-up in a fixed
// order; names met later get the next ids. Ids -1 and -2 read as 0 everywhere.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html::tag {

// Display types of a row.
enum display_type : int32_t {
  type_none = 0,  // rows added while parsing
  type_replaced = 1,
  type_block = 2,
  type_inline = 3,
  type_table = 4,
  type_row_group = 5,
  type_row = 6,
  type_cell = 7,
  type_hidden = 8,
};

// Parse flags of a row.
enum parse_flag : int32_t {
  parse_normal = 0,
  parse_empty = 1,     // no content and no end tag; written as "/>"
  parse_raw_text = 2,  // content read verbatim up to the end tag and written unescaped
};

// Content models of a row.
enum content_model : int32_t {
  model_block_inside = 0,
  model_inline_inside = 1,
  model_transparent = 2,
  model_text_only = 3,
  model_table = 4,
  model_none = 5,
};

// The fixed tag ids.
enum fixed_id : int32_t {
  t_unknown, t_tt, t_i, t_b, t_u, t_strike, t_s, t_q, t_del, t_ins,
  t_big, t_small, t_sub, t_sup, t_em, t_strong, t_dfn, t_code, t_samp, t_kbd, t_var, t_cite,
  t_br, t_input, t_output, t_button, t_select, t_textarea, t_htmlarea, t_richtext, t_plaintext,
  t_p, t_text, t_before, t_after, t_marker, t_shade, t_ul, t_ol, t_dl, t_dir, t_menu, t_pre,
  t_div, t_center, t_blockquote, t_dd, t_dt, t_li, t_form, t_hr, t_splitter,
  t_h1, t_h2, t_h3, t_h4, t_h5, t_h6, t_address, t_a, t_img, t_font, t_basefont, t_map, t_area,
  t_html, t_body, t_head, t_table, t_td, t_th, t_tbody, t_thead, t_tfoot, t_caption, t_col,
  t_colgroup, t_tr, t_title, t_isindex, t_base, t_style, t_meta, t_link, t_script, t_component,
  t_reactor, t_option, t_optgroup, t_options, t_widget, t_param, t_object, t_fieldset, t_legend,
  t_span, t_label, t_nobr, t_iframe, t_frame, t_frameset, t_popup, t_include,
  t_picture, t_section, t_article, t_aside, t_hgroup, t_header, t_footer, t_main, t_pageframe,
  t_pagebox, t_nav, t_toolbar, t_mark, t_progress, t_meter, t_time, t_figure, t_figcaption,
  t_details, t_svg, t_g, t_path, t_rect, t_circle, t_ellipse, t_line, t_polyline, t_polygon,
  t_switch, t_use, t_defs, t_mask, t_radialgradient, t_lineargradient, t_stop, t_video, t_source,
  t_canvas, t_service, t_fragment, t_total,
  fixed_count  // 144: the first id given to a name met while parsing
};

// One row of the table.
struct tag_def {
  tool::string name;  // lower case
  int32_t type = type_none;
  int32_t parse_flags = parse_normal;
  int32_t content_model = model_block_inside;
  // The tag's default style rules; null until the tag default styles build them.
  tool::handle<tool::resource> defaults;
};

// ---- Unlocked table access: the caller holds the global names lock. The fixed rows are
// registered first if no lookup has done so yet.

// The id of an already lower-cased name; -1 when absent and not creating. Creating adds an empty
// row, whose name the caller writes.
int32_t find_by_name(tool::chars lower_name, bool create);
// The row of an id; an id outside the rows answers a shared empty row.
tag_def& def_by_index(int32_t id);
tag_def& def_at(int32_t id);
// The number of rows.
int32_t count();

// Registers the fixed rows in id order.
void register_all();

// ---- Locked lookups.

// The id of the name in any letter case; an unknown name answers 0, or with create gets a new row.
int32_t id_of(tool::chars name, bool create = false);
// id_of with create: unknown names are added.
int32_t intern(tool::chars name);
// Adds a row, or for a name already present releases its default styles and keeps the row (false).
bool register_tag(const char* name, int32_t type, int32_t parse_flags, int32_t content_model);
// The lower-case name of the row; an id outside the rows answers "_unknown" and is set to 0.
tool::string name_of(int32_t& id);
tool::string name_of(const int32_t& id);
// Row fields; outside the rows type_of answers inline (3), the other two 0.
int32_t type_of(int32_t id);
int32_t parse_flags_of(int32_t id);
int32_t content_model_of(int32_t id);
// Appends the id of every inline row except "a", in id order.
void inline_tags(tool::array<int>& out);

}  // namespace html::tag
