// The default declarations of every tag: the display of its kind, then what a user agent sheet
// would say for the HTML, engine and SVG tags, as values the property setter takes.
#include "html/css/tag_default_styles.h"

#include "html/css/color_value.h"
#include "html/css/keyword_table.h"
#include "html/css/property_registry.h"
#include "html/css/style_prop_list.h"
#include "html/dom/names_lock.h"
#include "html/dom/tags.h"
#include "tool/units.h"

namespace html {

namespace {

namespace kw = keywords;
using tool::value;

value enum_of(const keyword_table& table, int32_t v) { return value::make_enum(uint32_t(v), &table); }
value len(double n, uint32_t unit) { return value::make_length(int32_t(n * 1000 + (n < 0 ? -0.5 : 0.5)), unit); }
value em(double n) { return len(n, tool::unit_em); }
value dip(double n) { return len(n, tool::unit_dip); }
value percent(double n) { return len(n, tool::unit_percent); }
value star(double n) { return len(n, tool::unit_star); }
value keyword_length(int32_t k) { return value::make_length(k, tool::unit_keyword); }
value name(const char16_t* text) { return value(text, value::string_symbol); }
value colour(const char* text) { return value::make_color(gool::color_parse(tool::chars(text))); }
value rgb(unsigned r, unsigned g, unsigned b) { return value::make_color(gool::color_word::direct(r, g, b, 255)); }
value inherit() { return value::make_null(0xFFFF); }

constexpr int32_t auto_kw = 11, min_content = 13, max_content = 14, contain = 17;

// One list being filled.
class list_builder {
 public:
  explicit list_builder(int32_t tag) : list(dynamic_cast<style_prop_list*>(tag::def_by_index(tag).defaults.ptr())) {}
  list_builder& operator()(const char* property, const value& v) {
    if (list) list->set(uint32_t(css_property_id(property)), v);
    return *this;
  }
  list_builder& operator()(const char* property, std::initializer_list<value> values) {
    if (list) list->set_list(uint32_t(css_property_id(property)), tool::slice<value>(values.begin(), values.size()));
    return *this;
  }

 private:
  style_prop_list* list;
};

list_builder defaults(int32_t tag_id) { return list_builder(tag_id); }

// Table 1: the display of a tag kind.
void set_default_display(int32_t tag_id) {
  list_builder set(tag_id);
  switch (tag::type_of(tag_id)) {
    case tag::type_none: set("display", enum_of(kw::display, 4)); break;
    case tag::type_replaced: set("display", enum_of(kw::display, 2))("width", keyword_length(max_content)); break;
    case tag::type_block: set("display", enum_of(kw::display, 3)); break;
    case tag::type_inline: set("display", enum_of(kw::display, 1)); break;
    case tag::type_table: set("display", enum_of(kw::display, 6)); break;
    // "table-body" is no flow keyword: that declaration does not apply, and row groups take their
    // layout from their display.
    case tag::type_row_group: set("display", enum_of(kw::display, 8))("flow", name(u"table-body")); break;
    case tag::type_row: set("display", enum_of(kw::display, 9))("flow", name(u"table-row")); break;
    case tag::type_cell: set("display", enum_of(kw::display, 10)); break;
    case tag::type_hidden: set("display", enum_of(kw::display, 0)); break;
    default: break;
  }
}

// Table 3: the defaults of the SVG shapes.
void set_svg_element_defaults(int32_t tag_id) {
  defaults(tag_id)("flow", name(u"svg-element"))("fill", inherit())("fill-opacity", value(1.0))(
      "fill-rule", inherit())("stroke", inherit());
}

void foreground_box(list_builder& set) {
  set("foreground-repeat", name(u"no-repeat"))("foreground-clip", enum_of(kw::clip, 3))(
      "foreground-position-top", percent(50))("foreground-position-left", percent(50));
}

void table_2() {
  using namespace tag;
  for (int32_t t : {t_b, t_strong}) defaults(t)("font-weight", value(700));
  for (int32_t t : {t_i, t_em, t_dfn, t_cite}) defaults(t)("font-style", enum_of(kw::font_style, 1));
  defaults(t_nobr)("white-space", enum_of(kw::white_space, 1));
  defaults(t_sub)("vertical-align", enum_of(kw::vertical_align, 4))("font-size", em(0.83));
  defaults(t_sup)("vertical-align", enum_of(kw::vertical_align, 5))("font-size", em(0.83));
  for (int32_t t : {t_tt, t_code, t_samp, t_kbd}) defaults(t)("font-family", value(u"monospace"));
  for (int32_t t : {t_s, t_strike, t_del}) defaults(t)("text-decoration-line", enum_of(kw::text_decoration, 4));
  defaults(t_mark)("background-color", rgb(0xFC, 0xFC, 0x93));
  for (int32_t t : {t_u, t_ins}) defaults(t)("text-decoration-line", enum_of(kw::text_decoration, 1));
  defaults(t_big)("font-size", em(1.17));
  defaults(t_small)("font-size", em(0.83));
  defaults(t_pre)("font-family", value(u"monospace"))("margin-top", em(1))("margin-bottom", em(1))(
      "white-space", enum_of(kw::white_space, 2));
  defaults(t_style)("white-space", enum_of(kw::white_space, 2))("behavior", name(u"style-bag"));
  defaults(t_script)("white-space", enum_of(kw::white_space, 2));
  defaults(t_p)("margin-top", em(1))("margin-bottom", em(1));
  for (int32_t t : {t_img, t_picture}) {
    list_builder set(t);
    set("width", keyword_length(auto_kw))("height", keyword_length(auto_kw))("flow", value(15));
    foreground_box(set);
    set("foreground-width", percent(100))("foreground-height", percent(100));
  }
  defaults(t_popup)("background-color", rgb(0xFF, 0xFF, 0xFF))("display", enum_of(kw::display, 0));
  defaults(t_text)("flow", enum_of(kw::flow, 10));
  defaults(t_center)("text-align", enum_of(kw::text_align, 2));
  const struct {
    int32_t tag;
    double margin, size;
  } headings[] = {{t_h1, 0.67, 2}, {t_h2, 0.83, 1.5}, {t_h3, 1, 1.17}, {t_h4, 1.33, 1}, {t_h5, 1.67, 0.83}, {t_h6, 2.33, 0.67}};
  for (const auto& h : headings)
    defaults(h.tag)("margin-top", em(h.margin))("margin-bottom", em(h.margin))("font-size", em(h.size))(
        "font-weight", value(700));
  defaults(t_hr)("margin-top", dip(6))("margin-bottom", dip(6))("height", dip(0))("border-top-width", dip(1))(
      "border-bottom-width", dip(1))("border-top-style", enum_of(kw::border_style, 1))(
      "border-bottom-style", enum_of(kw::border_style, 1))("border-top-color", colour("threedshadow"))(
      "border-bottom-color", colour("threedlight"));
  defaults(t_body)("margin", dip(8))("overflow", enum_of(kw::overflow, -1))("width", star(1))("height", star(1));
  defaults(t_legend)("margin-left", dip(6))("margin-right", star(1))("padding-left", dip(4))("padding-right", dip(4))(
      "max-width", keyword_length(max_content))("width", star(1))("color", colour("inactivecaption"));
  defaults(t_fieldset)("border-color", colour("threeddarkshadow"))("border-width", dip(1))(
      "border-style", enum_of(kw::border_style, 1))("padding", {em(-0.7), dip(4), dip(4), dip(4)})(
      "margin-top", em(0.7))("margin-bottom", dip(1));
  defaults(t_html)("color", colour("windowtext"))("size", star(1))("background-color", colour("window"))(
      "text-selection-color", colour("highlighttext"))("text-selection-background-color", colour("highlight"))(
      "clear", enum_of(kw::clear, 3));
  for (int32_t t : {t_frame, t_iframe}) defaults(t)("flow", enum_of(kw::flow, 1));
  defaults(t_frameset)("overflow", enum_of(kw::overflow, 1));
  defaults(t_toolbar)("flow", enum_of(kw::flow, 2))("background-color", colour("threedface"));
  defaults(t_table)("border-color", colour("threedlight"))("border-style", enum_of(kw::border_style, 1))(
      "border-width", dip(0))("width", keyword_length(auto_kw))("border-spacing", dip(2))("padding", dip(2))(
      "overflow", enum_of(kw::overflow, -1));
  for (int32_t t : {t_tbody, t_thead, t_tfoot})
    defaults(t)("width", star(1))("overflow", enum_of(kw::overflow, -1))("border-collapse", inherit());
  defaults(t_tr)("border-collapse", inherit());
  for (int32_t t : {t_td, t_th})
    defaults(t)("border-color", colour("threedlight"))("border-style", enum_of(kw::border_style, 1))(
        "border-width", dip(0))("vertical-align", enum_of(kw::vertical_align, 2))(
        "overflow", enum_of(kw::overflow, -1))("border-collapse", inherit());
  defaults(t_caption)("width", keyword_length(auto_kw));
  defaults(t_blockquote)("margin", {em(1), em(2)});
  defaults(t_ul)("margin-top", em(1))("margin-bottom", em(1))("padding-left", em(2))(
      "list-style-type", enum_of(kw::list_style_type, 1));
  defaults(t_ol)("margin-top", em(1))("margin-bottom", em(1))("padding-left", em(2))(
      "list-style-type", enum_of(kw::list_style_type, 4));
  defaults(t_li)("display", enum_of(kw::display, 5));
  defaults(t_dl)("margin-top", em(1))("margin-bottom", em(1));
  defaults(t_dd)("padding-left", em(2));
  for (int32_t t : {t_dir, t_menu}) defaults(t)("margin-top", em(1))("margin-bottom", em(1))("padding-left", em(2));
  defaults(t_reactor)("behavior", name(u"reactor"))("white-space", enum_of(kw::white_space, 2));
  defaults(t_component)("behavior", name(u"reactor"));
  for (int32_t t : {t_input, t_select, t_textarea}) defaults(t)("width", keyword_length(min_content));
  defaults(t_output)("behavior", name(u"output"))("width", keyword_length(max_content))("height", em(1.2));
  for (int32_t t : {t_before, t_after}) defaults(t)("text-decoration-style", inherit());
  defaults(t_marker)("flow", enum_of(kw::flow, 10));
  defaults(t_htmlarea)("behavior", name(u"htmlarea"));
  defaults(t_label)("behavior", name(u"label"));
  {
    list_builder set(t_video);
    set("behavior", name(u"video"));
    foreground_box(set);
    set("foreground-width", keyword_length(contain))("foreground-height", keyword_length(contain));
  }
  defaults(t_canvas)("behavior", name(u"graphics"))("stroke-width", dip(1))("stroke", colour("currentcolor"))(
      "fill", colour("currentcolor"));
  defaults(t_pageframe)("behavior", name(u"page-content-box"));
  defaults(t_pagebox)("behavior", name(u"page-box"));
  defaults(t_svg)("size", keyword_length(auto_kw))("flow", enum_of(kw::flow, 16))("overflow", enum_of(kw::overflow, 1))(
      "background-color", colour("window"))("font-rendering-mode", enum_of(kw::font_rendering_mode, 2));
}

void svg_rows() {
  using namespace tag;
  for (int32_t t : {t_g, t_rect, t_circle, t_ellipse, t_line, t_polyline, t_polygon, t_switch, t_use})
    set_svg_element_defaults(t);
  list_builder path(t_path);
  path("flow", enum_of(kw::flow, 17));
  for (const char* p : {"fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin",
                        "stroke-dasharray", "stroke-dashoffset", "stroke-opacity"})
    path(p, inherit());
  for (int32_t t : {t_radialgradient, t_lineargradient, t_stop}) defaults(t)("flow", enum_of(kw::flow, 17));
}

}  // namespace

void build_tag_default_styles() {
  tool::critical_section::lock guard(global_names_lock());
  for (int32_t id = 0, n = tag::count(); id < n; ++id) {
    tag::def_by_index(id).defaults = new style_prop_list;
    set_default_display(id);
  }
  table_2();
  svg_rows();
}

tool::value& style_value::set_one(tool::value& out) {
  out = value(int32_t(1));
  return out;
}

style_prop_list* tag_default_style(int32_t tag_id) {
  if (tag_id < 0 || tag_id >= tag::count()) return nullptr;
  return dynamic_cast<style_prop_list*>(tag::def_by_index(tag_id).defaults.ptr());
}

}  // namespace html
