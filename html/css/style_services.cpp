// Listing a style, its script value, used corner radii and the merge of image layers.
#include "html/css/style_services.h"

#include <cmath>

#include "html/css/pixels.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "tool/function_value.h"
#include "tool/mul_div.h"

namespace html {

void each_property(const style& s, const std::function<void(const tool::string& name, const tool::value& v)>& visit) {
  for (int32_t id = 0; id < registered_property_count; ++id) {
    tool::value v;
    property_getter(s, v, id);
    if (!v.is_undefined()) visit(css_property_name(id), v);
  }
}

tool::value style_to_value(const style& s, const style* important) {
  tool::value map = tool::value::make_map();
  each_property(s, [&](const tool::string& name, const tool::value& v) { map.set_item(tool::value::symbol(name.c_str()), v); });
  // The companion's empty family is no declaration: it replaces nothing.
  if (important)
    each_property(*important, [&](const tool::string& name, const tool::value& v) {
      if (v.is_string() && !v.get_chars().length && name == tool::string("font-family")) return;
      tool::handle<tool::function_value> call(new tool::function_value(tool::wchars(u"!important")));
      call->append(tool::value(), v);
      map.set_item(tool::value::symbol(name.c_str()), tool::value::make_function(call));
    });
  return map;
}

void corner_radii::fit(corner_radius (&r)[4], int32_t width, int32_t height) {
  enum { top_left, top_right, bottom_right, bottom_left };
  // Edge sums in 64 bits: two i32 radii may not fit an i32.
  const int64_t sums[4] = {int64_t(r[top_left].x) + r[top_right].x, int64_t(r[bottom_right].x) + r[bottom_left].x,
                           int64_t(r[top_left].y) + r[bottom_left].y, int64_t(r[top_right].y) + r[bottom_right].y};
  const int32_t lengths[4] = {width, width, height, height};
  float f = 1;
  for (int i = 0; i < 4; ++i) {
    if (sums[i] == 0) continue;
    float ratio = float(lengths[i]) / float(sums[i]);
    if (ratio < f) f = ratio;
  }
  if (!(f < 1)) return;
  for (corner_radius& c : r) {
    c.x = tool::trunc_i32(double(c.x) * double(f));
    c.y = tool::trunc_i32(double(c.y) * double(f));
  }
}

bool used_corner_radii(const style& s, length_view* view, length_element* element, corner_radius (&radii)[4],
                       int32_t width, int32_t height) {
  bool some_y = false;
  for (int corner = 0; corner < 4; ++corner) {
    const length_value& x = s.border_radii[2 * corner];
    const length_value& y = s.border_radii[2 * corner + 1];
    if (!x.is_set()) continue;
    radii[corner].x = tool::round_i32(double(pixels(view, element, x, width, height).width_pixels()));
    if (radii[corner].x == 0 || !y.is_set()) continue;
    radii[corner].y = tool::round_i32(double(pixels(view, element, y, width, height).height_pixels()));
    some_y = some_y || radii[corner].y != 0;
  }
  if (!some_y) return false;
  corner_radii::fit(radii, width, height);
  return true;
}

namespace {

// Copies of the steps of `first` and then of `second`, linked in that order.
tool::handle<gool::image_filter> copied_chain(const gool::image_filter* first, const gool::image_filter* second) {
  tool::handle<gool::image_filter> head;
  gool::image_filter* last = nullptr;
  for (const gool::image_filter* chain : {first, second})
    for (const gool::image_filter* step = chain; step; step = step->next.ptr()) {
      tool::handle<gool::image_filter> copy = step->clone();
      if (!copy) continue;
      copy->next = nullptr;
      if (last) last->next = copy;
      else head = copy;
      last = copy;
    }
  return head;
}

}  // namespace

void merge_image_layer(image_layer& d, const image_layer& s) {
  if (s.image.rec || s.image.base) d.image = s.image;
  for (int i = 0; i < 4; ++i)
    if (s.position[i].is_set()) d.position[i] = s.position[i];
  if (s.repeat != int_unset) d.repeat = s.repeat;
  if (s.attachment != int_unset) d.attachment = s.attachment;
  if (s.transformation) {
    d.layer_word = d.layer_word | s.layer_word;
    if (d.layer_word) d.transformation = copied_chain(d.transformation, s.transformation);
    else d.transformation = s.transformation;
  }
  for (int i = 0; i < 2; ++i)
    if (s.size[i].is_set()) d.size[i] = s.size[i];
  if (s.clip != int_unset) d.clip = s.clip;
  if (s.image_frame != int_unset) d.image_frame = s.image_frame;
}

}  // namespace html
