// The element's presentational attributes as one declaration list, built anew at every cascade:
// the tag's own step (lists, images, FONT, tables and cells, tree nodes, SVG shapes and USE), then
// the steps every element takes ("dir", horizontal alignment under a direction, "styleset"). The
// list is made on the first declaration, so most elements cost a few attribute lookups and no list.
#include "html/css/attribute_styles.h"

#include "html/css/color_value.h"
#include "html/css/keyword_table.h"
#include "html/css/length_value.h"
#include "html/css/property_ids.h"
#include "html/css/property_registry.h"
#include "html/css/style_conversions.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_sets.h"
#include "html/css/style_texts.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"

namespace html {

namespace {

using namespace attribute_names;
namespace kw = keywords;

constexpr uint64_t state_ltr = state_bit(28), state_rtl = state_bit(29);

// The sides' properties in the order the side loops write them: bottom, top, left, right.
constexpr int32_t border_style_sides[4] = {prop::border_bottom_style, prop::border_top_style, prop::border_left_style,
                                           prop::border_right_style};
constexpr int32_t border_width_sides[4] = {prop::border_bottom_width, prop::border_top_width, prop::border_left_width,
                                           prop::border_right_width};
constexpr int32_t padding_sides[4] = {prop::padding_bottom, prop::padding_top, prop::padding_left, prop::padding_right};

void add(tool::handle<style_prop_list>& out, int32_t id, const tool::value& v) {
  if (id < 0) return;
  if (!out) out = new style_prop_list();
  out->set(uint32_t(id), v);
}

// The keyword of the table as its enumeration value; nothing when the table lacks it.
void add_keyword(tool::handle<style_prop_list>& out, int32_t id, const keyword_table& table, const char16_t* word) {
  int32_t code = enum_unset;
  if (keyword_lookup(table, tool::wchars(word), code)) add(out, id, keyword_to_value(table, code));
}

void add_dips(tool::handle<style_prop_list>& out, int32_t id, double n) {
  add(out, id, length_value::to_value_number(n, length_value::dip));
}

// The colour attribute into the property; absent or unreadable text adds nothing.
void add_color(tool::handle<style_prop_list>& out, int32_t id, const attribute_list& a, int32_t attr) {
  if (!a.has(attr)) return;
  gool::color_v c = a.get_color(attr);
  if (c.is_set()) add(out, id, c.to_value());
}

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An integer attribute (N, or -N when "%" follows the digits); false when absent or without digits.
bool integer_attribute(const attribute_list& a, int32_t attr, int32_t& out) {
  tool::wstring text;
  if (!a.get_to(attr, text)) return false;
  tool::wchars t = text.view();
  size_t i = t.length && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
  if (i >= t.length || !is_digit(t[i])) return false;
  out = attr == a_width ? a.width_number() : a.height_number();
  return true;
}

void list_type_step(const html::element* e, tool::handle<style_prop_list>& out) {
  static const struct {
    const char16_t* attr;
    const char16_t* type;
  } types[] = {{u"1", u"decimal"}, {u"a", u"lower-alpha"}, {u"A", u"upper-alpha"}, {u"i", u"lower-roman"},
               {u"I", u"upper-roman"}, {u"disc", u"disc"}, {u"circle", u"circle"}, {u"square", u"square"}};
  tool::wstring text;
  if (!e->attributes.get_to(a_type, text)) return;
  for (const auto& t : types)
    if (text.view() == tool::wchars(t.attr)) return add_keyword(out, prop::list_style_type, kw::list_style_type, t.type);
}

void zero_vertical_margins(tool::handle<style_prop_list>& out) {
  add(out, prop::margin_top, length_value::to_value_number(0, length_value::px));
  add(out, prop::margin_bottom, length_value::to_value_number(0, length_value::px));
}

void size_step(const html::element* e, tool::handle<style_prop_list>& out) {
  const attribute_list& a = e->attributes;
  int32_t n = 0;
  if (integer_attribute(a, a_width, n)) add_dips(out, prop::width, n);
  if (integer_attribute(a, a_height, n)) add_dips(out, prop::height, n);
  // The length readings come later and win: "50%" is a percentage here, not -50 dips.
  length_value w = a.width_length();
  if (w.is_set()) add(out, prop::width, w.to_value());
  length_value h = a.height_length();
  if (h.is_set()) add(out, prop::height, h.to_value());
}

void font_step(const html::element* e, tool::handle<style_prop_list>& out) {
  const attribute_list& a = e->attributes;
  tool::wstring face;
  if (a.get_to(a_face, face) && !face.is_empty())
    add(out, prop::font_family, tool::value::make_string(face, 0xFFFF));
  tool::wstring size;
  if (a.get_to(a_size, size) && !size.is_empty()) {
    tool::wchars t = size.view();
    size_t i = t[0] == u'-' || t[0] == u'+' ? 1 : 0;
    if (i < t.length && is_digit(t[i])) {
      int64_t v = 0;
      for (size_t k = i; k < t.length && is_digit(t[k]); ++k)
        if (v < 1000) v = v * 10 + (t[k] - u'0');
      if (i) {
        add(out, prop::font_size, length_value::to_value_number(double(t[0] == u'-' ? -v : v), length_value::size_step));
      } else {
        // Sizes 1 to 7 name the keywords xx-small to xx-large; larger ones stay xx-large.
        int64_t clamped = v < 1 ? 1 : v > 7 ? 7 : v;
        add(out, prop::font_size, length_value::to_value_number(double(clamped + 1), length_value::keyword));
      }
    }
  }
  add_color(out, prop::color, a, a_color);
  add_color(out, prop::background_color, a, a_bgcolor);
}

void borders(tool::handle<style_prop_list>& out, int32_t b) {
  for (int32_t id : border_style_sides) add_keyword(out, id, kw::border_style, u"solid");
  for (int32_t id : border_width_sides) add_dips(out, id, b);
}

// A table's "width" or "height": a percentage as a share of the free space, else dips; 0 nothing.
void table_size(const attribute_list& a, int32_t attr, int32_t id, tool::handle<style_prop_list>& out) {
  int32_t n = 0;
  if (!integer_attribute(a, attr, n) || n == 0) return;
  if (n < 0)
    add(out, id, length_value::to_value_number(-double(n) / 100.0, length_value::flex));
  else
    add_dips(out, id, n);
}

void table_step(const html::element* e, tool::handle<style_prop_list>& out) {
  const attribute_list& a = e->attributes;
  int32_t b = a.border_number();
  if (b != -32768) borders(out, b);
  table_size(a, a_width, prop::width, out);
  table_size(a, a_height, prop::height, out);
}

void cell_step(html::element* e, tool::handle<style_prop_list>& out) {
  html::element* table = table_ancestor(e);
  if (!table) return;
  int32_t b = table->attributes.border_number();
  if (b != -32768) borders(out, b);
  int32_t s = table->attributes.cellspacing_number();
  if (s != -32768)
    for (int32_t id : padding_sides) add_dips(out, id, s);
  const attribute_list& a = e->attributes;
  add_color(out, prop::background_color, a, a_bgcolor);
  if (a.get_bool(a_nowrap, false)) add_keyword(out, prop::white_space, kw::white_space, u"nowrap");
  int32_t align = a.get_align();
  if (align != enum_unset) add(out, prop::text_align, keyword_to_value(kw::text_align, align));
  valign_to_vertical_align(e, out);
}

void tree_node_step(html::element* e) {
  if (e->state & (state_expanded | state_collapsed)) return;
  int32_t expanded = e->attributes.get_tristate(a_expanded);
  bool present = !attribute_list::is_unset_tristate(expanded);
  bool node = present || has_child_with_tag(e, tag::t_option);
  if (node)
    e->state |= state_node;
  else
    e->state &= ~state_node;
  if (present && expanded == 1)
    e->state = (e->state | state_expanded) & ~state_collapsed;
  else if (node)
    e->state = (e->state | state_collapsed) & ~state_expanded;
}

void use_step(html::view* v, html::document* d, html::element* e, tool::handle<style_prop_list>& out) {
  static const int32_t xlink_href = attribute_name_to_id(tool::chars("xlink:href"));
  tool::wstring ref;
  if (!d || !e->attributes.get_to(xlink_href, ref) || !ref.view().starts_with(tool::wchars(u"#"))) return;
  html::element* found = d->element_by_id(ref.view().sub(1));
  if (!found) return;
  attribute_list merged(e->attributes);
  merged.merge_missing(found->attributes);
  svg_attribute_styles(v, d, e, merged, out);
}

bool under_svg(const html::element* e) {
  for (const html::element* p = e->parent(); p; p = p->parent())
    if (p->tag_id() >= tag::t_svg && p->tag_id() <= tag::t_stop) return true;
  return false;
}

void common_steps(html::element* e, html::document* d, tool::handle<style_prop_list>& out) {
  const attribute_list& a = e->attributes;
  tool::wstring dir;
  if (a.get_to(a_dir, dir)) {
    if (dir.view() == tool::wchars(u"ltr")) {
      add_keyword(out, prop::direction, kw::direction, u"ltr");
      e->state = (e->state | state_ltr) & ~state_rtl;
    } else if (dir.view() == tool::wchars(u"rtl")) {
      add_keyword(out, prop::direction, kw::direction, u"rtl");
      e->state = (e->state | state_rtl) & ~state_ltr;
    }
  }
  if (e->state & (state_ltr | state_rtl)) add_keyword(out, prop::horizontal_align, kw::text_align, u"start");

  tool::string base = d ? d->base_url().source : tool::string();
  tool::string target;
  if (!a.get_url(target, base.view(), a_styleset)) return;
  tool::chars t = target.view();
  size_t hash = 0;
  while (hash < t.length && t[hash] != '#') ++hash;
  if (hash == t.length) return;
  tool::chars name = t.sub(hash + 1);
  bool after = name.length && name[name.length - 1] == '!';
  if (after) name = tool::chars(name.start, name.length - 1);
  set_style_set(e, name, tool::chars(t.start, hash), after);
}

}  // namespace

int list_depth(const html::element* e) {
  int depth = 0;
  for (; e; e = e->parent()) {
    int t = e->tag_id();
    if (t == tag::t_ul || t == tag::t_ol || t == tag::t_dir) ++depth;
  }
  return depth;
}

html::element* table_ancestor(html::element* e) {
  for (; e; e = e->parent())
    if (e->tag_id() == tag::t_table) return e;
  return nullptr;
}

bool has_child_with_tag(const html::element* e, int32_t t) {
  for (int i = 0, n = e->child_count(); i < n; ++i) {
    html::node* c = e->child(i);
    if (c && c->is_element() && static_cast<html::element*>(c)->tag_id() == t) return true;
  }
  return false;
}

void align_to_float(const html::element* e, tool::handle<style_prop_list>& out) {
  int32_t align = e->attributes.get_align();
  if (align == 1) add_keyword(out, prop::float_, kw::float_side, u"left");
  if (align == 3) add_keyword(out, prop::float_, kw::float_side, u"right");
}

void valign_to_vertical_align(const html::element* e, tool::handle<style_prop_list>& out) {
  tool::wstring text;
  int32_t code = enum_unset;
  if (e->attributes.get_to(a_valign, text) && vertical_align_keyword(code, text.view()))
    add(out, prop::vertical_align, keyword_to_value(kw::vertical_align, code));
}

void svg_attribute_styles(html::view*, html::document* d, const html::element*, const attribute_list& attrs,
                          tool::handle<style_prop_list>& out) {
    for (size_t i = attrs.size(); i-- > 0;) {
    const attribute_entry& entry = attrs.item(ptrdiff_t(i));
    int32_t attr = normalized(int32_t(entry.name));
    const char* property = nullptr;
    switch (attr) {
      case a_fill: property = "fill"; break;
      case a_fill_opacity: property = "fill-opacity"; break;
      case a_fill_rule: property = "fill-rule"; break;
      case a_stroke: property = "stroke"; break;
      case a_stroke_width: property = "stroke-width"; break;
      case a_stroke_linecap: property = "stroke-linecap"; break;
      case a_stroke_linejoin: property = "stroke-linejoin"; break;
      case a_stroke_miterlimit: property = "stroke-miterlimit"; break;
      case a_stroke_dasharray: property = "stroke-dasharray"; break;
      case a_stroke_dashoffset: property = "stroke-dashoffset"; break;
      case a_stroke_opacity: property = "stroke-opacity"; break;
      case a_stop_color: property = "stop-color"; break;
      case a_stop_opacity: property = "stop-opacity"; break;
      case a_opacity: property = "opacity"; break;
      case a_transform:
      case a_gradienttransform: property = "transform"; break;
      case a_alignment_baseline:
      case a_dominant_baseline: {
        tool::wchars t = entry.value.view();
        const char16_t* word = u"baseline";
        if (t == tool::wchars(u"auto")) word = u"auto";
        else if (t == tool::wchars(u"middle") || t == tool::wchars(u"central")) word = u"middle";
        else if (t == tool::wchars(u"hanging") || t == tool::wchars(u"text-top")) word = u"text-top";
        else if (t == tool::wchars(u"text-bottom")) word = u"text-bottom";
        add_keyword(out, prop::vertical_align, kw::vertical_align, word);
        continue;
      }
      default: continue;
    }
    if (entry.value.is_empty()) continue;
    int32_t id = css_property_id(property);
    if (id < 0) continue;
    if (!out) out = new style_prop_list();
    set_style_text(d, id, entry.value.view(), out);
  }
}

bool element_class::attribute_styles(html::element* self, html::view* v, html::document* d,
                                     tool::handle<style_prop_list>& out) const {
  out = nullptr;
  switch (self->tag_id()) {
    case tag::t_p:
    case tag::t_div:
    case tag::t_h1:
    case tag::t_h2:
    case tag::t_h3:
    case tag::t_h4:
    case tag::t_h5:
    case tag::t_h6: {
      int32_t align = self->attributes.get_align();
      if (align != enum_unset) add(out, prop::text_align, keyword_to_value(kw::text_align, align));
      break;
    }
    case tag::t_text:
      if (!under_svg(self)) break;
      add(out, prop::width, length_value::to_value_number(length_value::kw_max_content, length_value::keyword));
      svg_attribute_styles(v, d, self, self->attributes, out);
      break;
    case tag::t_ul: {
      int depth = list_depth(self);
      if (depth == 1) {
        add_keyword(out, prop::list_style_type, kw::list_style_type, u"disc");
      } else if (depth >= 2) {
        zero_vertical_margins(out);
        add_keyword(out, prop::list_style_type, kw::list_style_type, depth == 2 ? u"circle" : u"square");
      }
      list_type_step(self, out);
      break;
    }
    case tag::t_ol:
      if (list_depth(self) > 1) zero_vertical_margins(out);
      list_type_step(self, out);
      break;
    case tag::t_img:
    case tag::t_picture:
    case tag::t_svg:
    case tag::t_video:
    case tag::t_canvas:
      size_step(self, out);
      align_to_float(self, out);
      add_color(out, prop::background_color, self->attributes, a_bgcolor);
      break;
    case tag::t_font: font_step(self, out); break;
    case tag::t_body: {
      static const int32_t text_id = attribute_name_to_id(tool::chars("text"));
      add_color(out, prop::background_color, self->attributes, a_bgcolor);
      add_color(out, prop::color, self->attributes, text_id);
      break;
    }
    case tag::t_table:
      table_step(self, out);
      align_to_float(self, out);
      break;
    case tag::t_td:
    case tag::t_th: cell_step(self, out); break;
    case tag::t_tbody:
    case tag::t_thead:
    case tag::t_tfoot:
      if (self->parent()) {
        add(out, prop::border_spacing_x, tool::value::make_null(0xFFFF));
        add(out, prop::border_spacing_y, tool::value::make_null(0xFFFF));
      }
      break;
    case tag::t_option:
    case tag::t_options: tree_node_step(self); break;
    case tag::t_g:
    case tag::t_path:
    case tag::t_rect:
    case tag::t_circle:
    case tag::t_ellipse:
    case tag::t_line:
    case tag::t_polyline:
    case tag::t_polygon:
    case tag::t_switch:
    case tag::t_radialgradient:
    case tag::t_lineargradient:
    case tag::t_stop: svg_attribute_styles(v, d, self, self->attributes, out); break;
    case tag::t_use: use_step(v, d, self, out); break;
    default: break;
  }
  common_steps(self, d, out);
  return out.ptr() != nullptr;
}

}  // namespace html
