// The keyword tables of the style properties and the operations over them.
#include "html/css/keyword_table.h"

#include "tool/nocase_text.h"

namespace html {

namespace {

constexpr uint32_t marker_inherit = 0xFFFF, marker_none = 0xAFEE, marker_auto = 0xAFEF;

bool lookup(const keyword_table& t, const char16_t* text, int32_t& out) {
  return keyword_lookup(t, tool::wchars(text), out);
}

template <size_t N>
constexpr keyword_table table(const char16_t* label, const keyword (&rows)[N]) {
  return keyword_table{label, rows, N};
}

constexpr keyword direction_rows[] = {{0, u"ltr"}, {1, u"rtl"}, {2, u"ttb"}};
constexpr keyword display_rows[] = {
    {0, u"none"}, {3, u"block"}, {1, u"inline"}, {2, u"inline-block"}, {5, u"list-item"},
    {4, u"contents"}, {6, u"table"}, {7, u"inline-table"}, {9, u"table-row"},
    {10, u"table-cell"}, {8, u"table-body"}};
constexpr keyword visibility_rows[] = {{0, u"visible"}, {1, u"hidden"}, {2, u"collapse"}, {3, u"none"}};
constexpr keyword clear_rows[] = {{0, u"none"}, {1, u"left"}, {2, u"right"}, {3, u"both"}, {1, u"before"}, {2, u"after"}};
constexpr keyword float_rows[] = {{0, u"none"}, {1, u"left"}, {2, u"right"}};
constexpr keyword font_style_rows[] = {{0, u"normal"}, {1, u"italic"}, {2, u"oblique"}};
constexpr keyword ligature_rows[] = {
    {0, u"normal"}, {255, u"none"}, {0, u"common-ligatures"}, {1, u"no-common-ligatures"},
    {0, u"discretionary-ligatures"}, {2, u"no-discretionary-ligatures"},
    {0, u"historical-ligatures"}, {4, u"no-historical-ligatures"}, {0, u"contextual"},
    {8, u"no-contextual"}};
constexpr keyword caps_rows[] = {
    {0, u"normal"}, {1, u"small-caps"}, {2, u"all-small-caps"}, {3, u"petite-caps"},
    {4, u"all-petite-caps"}, {5, u"unicase"}, {6, u"titling-caps"}};
constexpr keyword rendering_rows[] = {
    {0, u"sub-pixel"}, {1, u"snap-pixel"}, {0, u"enhanced"}, {0, u"scaleable"}, {1, u"classic"},
    {2, u"sub-pixel-scaled"}};
constexpr keyword text_align_rows[] = {
    {0, u"auto"}, {1, u"left"}, {3, u"right"}, {2, u"center"}, {4, u"justify"}, {5, u"start"}, {6, u"end"}};
constexpr keyword decoration_style_rows[] = {{0, u"solid"}, {1, u"double"}, {2, u"dotted"}, {3, u"dashed"}, {4, u"wavy"}};
constexpr keyword decoration_rows[] = {{0, u"none"}, {1, u"underline"}, {2, u"overline"}, {4, u"line-through"}};
constexpr keyword text_overflow_rows[] = {{0, u"clip"}, {1, u"ellipsis"}, {2, u"path-ellipsis"}};
constexpr keyword text_transform_rows[] = {{0, u"none"}, {1, u"capitalize"}, {2, u"uppercase"}, {3, u"lowercase"}};
constexpr keyword white_space_rows[] = {
    {0, u"normal"}, {1, u"nowrap"}, {2, u"pre"}, {3, u"prewrap"}, {1, u"no-wrap"}, {3, u"pre-wrap"}};
constexpr keyword overflow_wrap_rows[] = {{0, u"normal"}, {1, u"break-word"}, {2, u"anywhere"}};
constexpr keyword word_break_rows[] = {{0, u"normal"}, {1, u"keep-all"}, {2, u"break-all"}};
constexpr keyword box_sizing_rows[] = {{0, u"content-box"}, {1, u"padding-box"}, {2, u"border-box"}};
constexpr keyword clip_box_rows[] = {
    {0, u"default"}, {1, u"content-box"}, {2, u"padding-box"}, {3, u"border-box"},
    {4, u"margin-box"}, {5, u"hit-margin-box"}};
constexpr keyword vertical_align_rows[] = {
    {0, u"auto"}, {1, u"top"}, {2, u"middle"}, {3, u"bottom"}, {4, u"sub"}, {5, u"super"},
    {6, u"baseline"}, {7, u"text-top"}, {8, u"text-bottom"}, {9, u"text-middle"}};
constexpr keyword attachment_rows[] = {{0, u"scroll"}, {1, u"fixed"}, {2, u"local"}};
constexpr keyword clip_rows[] = {
    {0, u"border-box"}, {1, u"padding-box"}, {2, u"margin-box"}, {3, u"content-box"}, {4, u"hit-margin-box"}};
constexpr keyword border_style_rows[] = {
    {0, u"none"}, {1, u"solid"}, {4, u"double"}, {2, u"dotted"}, {3, u"dashed"}, {5, u"groove"},
    {6, u"ridge"}, {7, u"inset"}, {8, u"outset"}, {9, u"glow"}, {10, u"nwse-hatch"}, {11, u"nesw-hatch"}};
constexpr keyword border_collapse_rows[] = {{0, u"separate"}, {1, u"collapse"}};
constexpr keyword list_position_rows[] = {{0, u"outside"}, {1, u"inside"}};
constexpr keyword list_type_rows[] = {
    {0, u"none"}, {1, u"disc"}, {2, u"circle"}, {3, u"square"}, {4, u"decimal"},
    {5, u"lower-roman"}, {6, u"upper-roman"}, {7, u"lower-alpha"}, {8, u"upper-alpha"},
    {9, u"index"}, {11, u"tree-line"}};
constexpr keyword overflow_rows[] = {
    {0, u"visible"}, {-1, u"none"}, {1, u"hidden"}, {2, u"scroll"}, {3, u"auto"},
    {4, u"hidden-scroll"}, {5, u"scroll-indicator"}};
constexpr keyword image_rendering_rows[] = {
    {0, u"default"}, {0, u"crisp-edges"}, {1, u"optimize-speed"}, {1, u"pixelated"},
    {2, u"optimize-quality"}, {2, u"auto"}};
constexpr keyword position_rows[] = {{0, u"static"}, {1, u"relative"}, {2, u"absolute"}, {3, u"fixed"}, {4, u"popup"}};
constexpr keyword fill_rule_rows[] = {{0, u"nonzero"}, {1, u"evenodd"}};
constexpr keyword linecap_rows[] = {{0, u"butt"}, {2, u"round"}, {1, u"square"}};
constexpr keyword linejoin_rows[] = {{0, u"miter"}, {2, u"round"}, {1, u"bevel"}};
constexpr keyword flow_rows[] = {
    {0, u"default"}, {1, u"vertical"}, {2, u"horizontal"}, {3, u"horizontal-wrap"},
    {3, u"horizontal-flow"}, {3, u"h-flow"}, {4, u"vertical-wrap"}, {4, u"vertical-flow"},
    {4, u"v-flow"}, {5, u"grid"}, {13, u"columns"}, {7, u"table"}, {8, u"table-fixed"},
    {11, u"table-row"}, {9, u"stack"}, {14, u"null"}, {10, u"text"}, {16, u"svg"},
    {17, u"svg-element"}};
constexpr keyword animation_direction_rows[] = {
    {0, u"normal"}, {1, u"reverse"}, {2, u"alternate"}, {3, u"alternate-reverse"}};
constexpr keyword fill_mode_rows[] = {{0, u"none"}, {1, u"forwards"}, {2, u"backwards"}, {3, u"both"}};
constexpr keyword play_state_rows[] = {{0, u"running"}, {1, u"paused"}};
constexpr keyword appearance_rows[] = {{0, u"auto"}, {1, u"none"}};

}  // namespace

namespace keywords {
const keyword_table direction = table(u"direction", direction_rows);
const keyword_table display = table(u"display", display_rows);
const keyword_table visibility = table(u"visibility", visibility_rows);
const keyword_table clear = table(u"clear", clear_rows);
const keyword_table float_side = table(u"float", float_rows);
const keyword_table font_style = table(u"font-style", font_style_rows);
const keyword_table font_variant_ligatures = table(u"font-variant-ligatures", ligature_rows);
const keyword_table font_variant_caps = table(u"font-variant-caps", caps_rows);
const keyword_table font_rendering_mode = table(u"font-rendering-mode", rendering_rows);
const keyword_table text_align = table(u"text-align", text_align_rows);
const keyword_table text_decoration_style = table(u"text-decoration-style", decoration_style_rows);
const keyword_table text_decoration = table(u"text-decoration", decoration_rows);
const keyword_table text_overflow = table(u"text-overflow", text_overflow_rows);
const keyword_table text_transform = table(u"text-tranform", text_transform_rows);  // label as published
const keyword_table white_space = table(u"white-space", white_space_rows);
const keyword_table overflow_wrap = table(u"overflow-wrap", overflow_wrap_rows);
const keyword_table word_break = table(u"word-break", word_break_rows);
const keyword_table box_sizing = table(u"box-sizing", box_sizing_rows);
const keyword_table clip_box = table(u"clip-box", clip_box_rows);
const keyword_table vertical_align = table(u"vertical-align", vertical_align_rows);
const keyword_table image_attachment = table(u"image-attachment", attachment_rows);
const keyword_table clip = table(u"clip", clip_rows);
const keyword_table border_style = table(u"border-style", border_style_rows);
const keyword_table border_collapse = table(u"border-collapse", border_collapse_rows);
const keyword_table list_style_position = table(u"list-style-position", list_position_rows);
const keyword_table list_style_type = table(u"list-style-type", list_type_rows);
const keyword_table overflow = table(u"overflow", overflow_rows);
const keyword_table image_rendering_mode = table(u"image-rendering-mode", image_rendering_rows);
const keyword_table position = table(u"position", position_rows);
const keyword_table fill_rule = table(u"fill-rule", fill_rule_rows);
const keyword_table stroke_linecap = table(u"stroke-linecap", linecap_rows);
const keyword_table stroke_linejoin = table(u"stroke-linejoin", linejoin_rows);
const keyword_table flow = table(u"flow", flow_rows);
const keyword_table animation_direction = table(u"animation-direction", animation_direction_rows);
const keyword_table animation_fill_mode = table(u"animation-fill-mode", fill_mode_rows);
const keyword_table animation_play_state = table(u"animation-play-state", play_state_rows);
const keyword_table appearance = table(u"appearance", appearance_rows);
}  // namespace keywords

bool keyword_to_enum(int32_t& out, tool::wchars text, const keyword_table& table) {
  out = enum_unset;
  return keyword_lookup(table, text, out);
}

bool keyword_lookup(const keyword_table& table, tool::wchars text, int32_t& out) {
  if (tool::wstr_equal_nocase(text, u"inherit")) {
    out = enum_inherit;
    return true;
  }
  for (size_t i = 0; i < table.count; ++i) {
    if (tool::wstr_equal_nocase(text, table.rows[i].text)) {
      out = table.rows[i].value;
      return true;
    }
  }
  return false;
}

bool keyword_from_value(const keyword_table& table, const tool::value& v, int32_t& out) {
  switch (v.type()) {
    case tool::value::t_null:
      if (v.units() == marker_inherit) {
        out = enum_inherit;
        return true;
      }
      if (v.units() == marker_none) return lookup(table, u"none", out);
      if (v.units() == marker_auto) return lookup(table, u"auto", out);
      return false;
    case tool::value::t_enum:
      if (table_of(v) != &table) return false;
      out = int32_t(v.units());
      return true;
    case tool::value::t_string:
      return keyword_lookup(table, v.get_chars(), out);
    case tool::value::t_int:
      out = v.get_int();  // stored whatever its value; nothing indexes a table with it
      return true;
    default:
      return false;
  }
}

int32_t keyword_from_value(const keyword_table& table, const tool::value& v) {
  int32_t out = enum_unset;
  return keyword_from_value(table, v, out) ? out : enum_unset;
}

tool::value keyword_to_value(const keyword_table& table, int32_t value) {
  if (value == enum_unset) return tool::value();
  if (value == enum_inherit) return tool::value::make_null(marker_inherit);
  return tool::value::make_enum(uint32_t(value), &table);
}

const keyword_table* table_of(const tool::value& v) {
  if (!v.is_enum()) return nullptr;
  return reinterpret_cast<const keyword_table*>(uintptr_t(v.payload()));
}

tool::wchars enum_to_name(int32_t value, const keyword* rows, size_t count) {
  if (value == enum_unset) return tool::wchars();
  if (value == enum_inherit) return tool::wchars(u"inherit");
  for (size_t i = 0; i < count; ++i)
    if (rows[i].value == value) return tool::wchars(rows[i].text);
  return tool::wchars(u"{unknown}");
}

bool font_variant_ligatures_from_list(const tool::value& list, int32_t& inout) {
  bool any = false;
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    int32_t v;
    if (!keyword_from_value(keywords::font_variant_ligatures, list.get_item(i), v)) continue;
    any = true;
    if (v == 0)
      inout = 0;
    else if (inout == enum_unset)
      inout = v;
    else
      inout |= v;
  }
  return any;
}

}  // namespace html
