// Fuzz target: UTF-8 text as a declaration value (after "x:"), read by each value reader against
// a bag holding a few constants (one an array); every list then goes through the per-property
// readers on a scratch style. The list reader must leave the position after a ";", before a "}"
// or at the end, whatever it answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_page.h"
#include "html/css/box_values.h"
#include "html/css/css_parser.h"
#include "html/css/flow_values.h"
#include "html/css/font_face.h"
#include "html/css/keyword_values.h"
#include "html/css/repeat_values.h"
#include "html/css/shadow_def.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/transforms.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace {

using fuzz_page::quiet_view;

// An element whose border box is 0..99 x 0..49, for the transform matrices.
struct boxed_class : html::element_class {
  gool::geom::rect_t<int> border_box(html::element*, html::view*, int) const override { return {0, 0, 99, 49}; }
};
struct boxed_element : html::element {
  explicit boxed_element(const boxed_class& cls) : html::element(0, cls) {}
};

// A transform list applied, printed, hashed, copied, compared and interpolated.
void use_transforms(tool::handle<html::transforms> list) {
  if (!list) return;
  static const boxed_class cls;
  tool::handle<boxed_element> e(new boxed_element(cls));
  tool::handle<html::transforms> copy = html::transforms::clone(*list);
  tool::handle<html::transforms> neutral = html::transforms::neutral_like(*list);
  gool::affine m;
  for (size_t i = 0; i < list->items.size(); ++i) {
    html::transform_t& f = *list->items[i];
    f.apply(nullptr, e, m);
    tool::wstring text;
    f.to_string(text);
    tool::value v;
    f.to_value(v);
    (void)f.hash();
    copy->items[i]->interpolate(nullptr, e, f, *neutral->items[i], 0.5f);
  }
  (void)html::transforms::equals(*list, nullptr);
  (void)html::transforms::same(list, copy);
  (void)html::transforms::same_structure(*list, *neutral);
  (void)list->hash();
}

// Every reader of one declaration's values, on a scratch style.
void read_all(html::document* d, tool::slice<tool::value> values) {
  tool::handle<html::style> s(new html::style);
  html::parse_border_radius(*s, values);
  html::parse_corner_radius(*s, 2, values);
  html::parse_corner_radius_axis(*s, 1, 1, values);
  html::parse_overflow(s->overflow_x, s->scroll_manner_x, values);
  html::parse_scroll_manner(s->scroll_manner_y, html::value_at(values, 0));
  tool::slice<tool::value> rest = values;
  while (rest.length && html::parse_position(s->background.position, rest)) {
  }
  rest = values;
  while (rest.length && html::parse_image_size(s->background.size[0], s->background.size[1], rest)) {
  }
  html::parse_image_frame(s->background.image_frame, html::value_at(values, 0));
  html::parse_transform_origin(*s, values);
  html::parse_length_property(s->transform_origin_x, html::value_at(values, 0), 2);
  html::parse_shadow_list(s->box_shadow, values);
  if (s->box_shadow) s->box_shadow->same_shape(*s->box_shadow);
  const tool::value& first = html::value_at(values, 0);
  html::font_weight_keyword(first, s->font_weight);
  html::parse_font_variant(s->font_variant_ligatures, s->font_variant_caps, values);
  html::parse_text_decoration(s->text_decoration_line, s->text_decoration_style, s->text_decoration_color,
                              s->text_decoration_thickness, values);
  html::parse_float(s->float_, first);
  html::parse_attachment(s->background.attachment, first);
  html::parse_page_break(s->page_break_inside, first);
  html::parse_draggable(s->draggable, first);
  html::parse_drop(s->drop, first);
  html::parse_popup_position(s->popup_position[0], s->popup_position[1], values);
  html::parse_cursor(d, s->cursor, values);
  html::parse_mapping(s->mapping, values);
  s->color.parse_value(first);
  rest = values;
  int32_t repeat = 0;
  while (rest.length && html::parse_background_repeat(repeat, rest)) html::background_repeat_to_value(repeat);
  html::flow_value flow;
  if (html::parse_flow(flow, values)) html::store_flow(*s, flow);
  s->transform_list = html::transforms::parse(values);
  use_transforms(s->transform_list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::wstring text(tool::chars(reinterpret_cast<const char*>(data), size));
  tool::handle<quiet_view> v(new quiet_view);
  tool::handle<html::document> d(new html::document("http://fuzz/page.html", 0));
  d->attach_view(v);
  html::current_view_scope scope(v);
  {
    tool::wstring consts(u"@const one: 1px; @const list: 1px 2px red; @const groups: a, b / c;");
    html::css_parser p(tool::string("A"), consts.view(), d, tool::string("http://fuzz/a.css"), 1);
    p.parse_sheet(tool::wchars(), false, nullptr);
  }
  for (int mode : {0, 2}) {
    html::css_parser p(tool::string("A"), text.view(), d, tool::string("http://fuzz/a.css"), 1);
    tool::array<tool::value> list;
    bool important = false;
    p.parse_value_list(list, important, nullptr, mode);
    bool at_end = p.cur >= p.end, after_semicolon = p.cur > p.begin && p.cur[-1] == u';',
         before_brace = p.cur < p.end && *p.cur == u'}';
    if (!at_end && !after_semicolon && !before_brace) abort();
    read_all(d, tool::slice<tool::value>(list.head(), list.size()));
  }
  for (bool whole : {true, false}) {
    html::css_parser p(tool::string("A"), text.view(), d, tool::string("http://fuzz/a.css"), 1);
    tool::value one;
    if (whole ? p.parse_const_value(one) : p.parse_value(one)) read_all(d, tool::slice<tool::value>(&one, 1));
  }
  d->unbind(v);
  return 0;
}
