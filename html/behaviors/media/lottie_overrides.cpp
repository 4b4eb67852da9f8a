// The Lottie player's property overrides: `update` for its ten property names, and the "param"
// children applied when an animation arrives.
#include <string>

#include "html/behaviors/media/lottie_ctl.h"
#include "html/css/color_value.h"
#include "html/css/css_parser.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
// Length units whose numbers are stored in thousandths.
constexpr uint32_t thousandths_units = 0x8F3F9E;
constexpr double degrees_per_radian = 57.2958;

enum class kind { colour, number, rotation, point, size };

constexpr struct {
  const char16_t* name;
  Lottie_Animation_Property property;
  kind accepts;
} properties[] = {
    {u"fillcolor", LOTTIE_ANIMATION_PROPERTY_FILLCOLOR, kind::colour},
    {u"strokecolor", LOTTIE_ANIMATION_PROPERTY_STROKECOLOR, kind::colour},
    {u"fillopacity", LOTTIE_ANIMATION_PROPERTY_FILLOPACITY, kind::number},
    {u"strokeopacity", LOTTIE_ANIMATION_PROPERTY_STROKEOPACITY, kind::number},
    {u"strokewidth", LOTTIE_ANIMATION_PROPERTY_STROKEWIDTH, kind::number},
    {u"tropacity", LOTTIE_ANIMATION_PROPERTY_TR_OPACITY, kind::number},
    {u"trrotation", LOTTIE_ANIMATION_PROPERTY_TR_ROTATION, kind::rotation},
    {u"tranchor", LOTTIE_ANIMATION_PROPERTY_TR_ANCHOR, kind::point},
    {u"trposition", LOTTIE_ANIMATION_PROPERTY_TR_POSITION, kind::point},
    {u"trscale", LOTTIE_ANIMATION_PROPERTY_TR_SCALE, kind::size},
};

// A number as the overrides read it: ints and floats as they are, currency by its amount,
// durations and angles by their stored number, lengths of thousandths units by their number;
// anything else 0.
float number_of(const tool::value& v) {
  switch (v.type()) {
    case tool::value::t_int:
    case tool::value::t_float:
    case tool::value::t_duration:
    case tool::value::t_angle: return float(v.get_double(0));
    case tool::value::t_currency: return float(double(v.get_int64()) / 10000.0);
    case tool::value::t_length: {
      const uint32_t unit = v.units() & 0xFF;
      return unit < 32 && (thousandths_units >> unit) & 1 ? float(v.get_length_thousandths()) / 1000.0f : 0.0f;
    }
    default: return 0.0f;
  }
}

bool is_pair(const tool::value& v) { return v.is_array() && v.size() == 2; }

}  // namespace

bool lottie_ctl::update(tool::chars path, tool::wchars property, const tool::value& v) {
  if (!animation) return false;
  const std::string key(path.start, path.length);
  for (const auto& p : properties) {
    if (property != tool::wchars(p.name)) continue;
    // rlottie reads each component as a double.
    double a = 0, b = 0, c = 0;
    switch (p.accepts) {
      case kind::colour: {
        if (!v.is_color()) return false;
        gool::color_v colour;
        if (!colour.parse_value(v)) return false;
        const gool::argb px = colour.to_pixel(element);
        a = gool::pixel_red(px) / 255.0, b = gool::pixel_green(px) / 255.0, c = gool::pixel_blue(px) / 255.0;
        break;
      }
      case kind::number:
      case kind::rotation:
        if (v.is_number()) a = number_of(v);
        else if (p.accepts == kind::rotation && v.is_angle()) a = v.get_double(0) * degrees_per_radian;
        else return false;
        break;
      case kind::point:
      case kind::size:
        if (!is_pair(v)) return false;
        a = number_of(v.get_item(size_t(0))), b = number_of(v.get_item(size_t(1)));
        break;
    }
    settle();
    if (p.accepts == kind::colour)
      lottie_animation_property_override(animation.get(), p.property, key.c_str(), a, b, c);
    else if (p.accepts == kind::point || p.accepts == kind::size)
      lottie_animation_property_override(animation.get(), p.property, key.c_str(), a, b);
    else
      lottie_animation_property_override(animation.get(), p.property, key.c_str(), a);
    // rlottie keeps the last frame's layer tree until the frame or the size changes: a render at
    // another size makes the next one build it anew with the override. (Its node tree query
    // would do the same, but reads an image layer's missing picture.)
    uint32_t scratch = 0;
    lottie_animation_render(animation.get(), 0, &scratch, 1, 1, sizeof scratch);
    if (view && element) view->refresh_area(element, whole_element);
    reset_cache();
    return true;
  }
  return false;
}

void lottie_ctl::apply_params() {
  if (!element) return;
  const int32_t a_path = html::attribute_name_to_id(tool::chars("path"));
  const int32_t a_prop = html::attribute_name_to_id(tool::chars("prop"));
  tool::handle<html::element> hold(element);
  for (int i = 0; i < element->child_count(); ++i) {
    html::node* n = element->child(i);
    if (!n || !n->is_element()) continue;
    html::element* param = static_cast<html::element*>(n);
    if (param->tag_id() != html::tag::t_param) continue;
    if (!param->attributes.has(a_path) || !param->attributes.has(a_prop)) continue;
    tool::wstring text = param->attributes.get(html::attribute_names::a_value);
    html::css_parser parser(text.view(), tool::string(), 0);
    tool::value value;
    if (!parser.parse_value(value) || value.is_undefined()) continue;
    tool::string key = tool::to_utf8(param->attributes.get(a_path).view());
    update(key.view(), param->attributes.get(a_prop).view(), value);
  }
}

}  // namespace html::behavior
