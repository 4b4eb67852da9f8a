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

using rlottie::Property;

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
// Length units whose numbers are stored in thousandths.
constexpr uint32_t thousandths_units = 0x8F3F9E;
constexpr double degrees_per_radian = 57.2958;

enum class kind { colour, number, rotation, point, size };

constexpr struct {
  const char16_t* name;
  Property property;
  kind accepts;
} properties[] = {
    {u"fillcolor", Property::FillColor, kind::colour},
    {u"strokecolor", Property::StrokeColor, kind::colour},
    {u"fillopacity", Property::FillOpacity, kind::number},
    {u"strokeopacity", Property::StrokeOpacity, kind::number},
    {u"strokewidth", Property::StrokeWidth, kind::number},
    {u"tropacity", Property::TrOpacity, kind::number},
    {u"trrotation", Property::TrRotation, kind::rotation},
    {u"tranchor", Property::TrAnchor, kind::point},
    {u"trposition", Property::TrPosition, kind::point},
    {u"trscale", Property::TrScale, kind::size},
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
  bool applied = false;
  for (const auto& p : properties) {
    if (property != tool::wchars(p.name)) continue;
    switch (p.accepts) {
      case kind::colour: {
        if (!v.is_color()) break;
        gool::color_v c;
        if (!c.parse_value(v)) break;
        const gool::argb px = c.to_pixel(element);
        const rlottie::Color colour(float(gool::pixel_red(px)) / 255.0f, float(gool::pixel_green(px)) / 255.0f,
                                    float(gool::pixel_blue(px)) / 255.0f);
        settle();
        if (p.property == Property::FillColor) animation->setValue<Property::FillColor>(key, colour);
        else animation->setValue<Property::StrokeColor>(key, colour);
        applied = true;
        break;
      }
      case kind::number:
      case kind::rotation: {
        float n = 0;
        if (v.is_number()) n = number_of(v);
        else if (p.accepts == kind::rotation && v.is_angle()) n = float(v.get_double(0) * degrees_per_radian);
        else break;
        settle();
        switch (p.property) {
          case Property::FillOpacity: animation->setValue<Property::FillOpacity>(key, n); break;
          case Property::StrokeOpacity: animation->setValue<Property::StrokeOpacity>(key, n); break;
          case Property::StrokeWidth: animation->setValue<Property::StrokeWidth>(key, n); break;
          case Property::TrOpacity: animation->setValue<Property::TrOpacity>(key, n); break;
          default: animation->setValue<Property::TrRotation>(key, n); break;
        }
        applied = true;
        break;
      }
      case kind::point:
      case kind::size: {
        if (!is_pair(v)) break;
        const float x = number_of(v.get_item(size_t(0))), y = number_of(v.get_item(size_t(1)));
        settle();
        if (p.property == Property::TrAnchor) animation->setValue<Property::TrAnchor>(key, rlottie::Point(x, y));
        else if (p.property == Property::TrPosition) animation->setValue<Property::TrPosition>(key, rlottie::Point(x, y));
        else animation->setValue<Property::TrScale>(key, rlottie::Size(x, y));
        applied = true;
        break;
      }
    }
    break;
  }
  if (!applied) return false;
  // rlottie keeps the last frame's layer tree until the frame or the size changes: a tree of
  // another size makes the next render build it anew with the override.
  animation->renderTree(0, 1, 1);
  if (view && element) view->refresh_area(element, whole_element);
  reset_cache();
  return true;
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
