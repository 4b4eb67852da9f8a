// Fuzz target: UTF-8 text read as a declaration value and handed to every reader of gradients,
// image values, the layer, border, outline and list-style shorthands, filter lists, image
// transformations and transitions on a scratch style; two gradients read from the value are then
// interpolated, and the record is copied and destroyed. The value and the filter list stored from
// it are built into a filter graph whose every radius and amount must be usable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_page.h"
#include "gool/filter_graph_builder.h"

#include "html/css/css_parser.h"
#include "html/css/filter_values.h"
#include "html/css/gradient_values.h"
#include "html/css/image_values.h"
#include "html/css/style.h"
#include "html/css/transition_def.h"
#include "html/dom/document.h"
#include "html/paint/filter_graph.h"
#include "html/view/view.h"

namespace {

using fuzz_page::quiet_view;

// Aborts on a radius outside 0…1000 or any value that is not finite.
class checking_builder : public gool::filter_graph_builder {
 public:
  bool blur(float r) override { return radius(r); }
  bool brightness(float a) override { return finite(a); }
  bool contrast(float a) override { return finite(a); }
  bool grayscale(float a) override { return finite(a); }
  bool hue_rotate(float a) override { return finite(a); }
  bool invert() override { return true; }
  bool opacity(float a) override { return finite(a); }
  bool saturate(float a) override { return finite(a); }
  bool sepia(float a) override { return finite(a); }
  bool drop_shadow(float dx, float dy, float blur, float spread, gool::argb) override {
    return finite(dx) && finite(dy) && radius(blur) && finite(spread);
  }

 private:
  static bool finite(float v) {
    if (!std::isfinite(v)) std::abort();
    return true;
  }
  static bool radius(float v) {
    if (!(v >= 0 && v <= 1000)) std::abort();
    return true;
  }
};

void interpolate(const html::gradient* a, const html::gradient* b) {
  if (!a || !b || !a->is_compatible(*b)) return;
  tool::handle<html::gradient> result = a->clone();
  html::interpolation_context ctx;
  if (a->kind() == html::gradient::linear_kind)
    static_cast<html::linear_gradient&>(*result).interpolate(ctx, static_cast<const html::linear_gradient&>(*a),
                                                             static_cast<const html::linear_gradient&>(*b), 0.37);
  else if (a->kind() == html::gradient::radial_kind)
    static_cast<html::radial_gradient&>(*result).interpolate(ctx, static_cast<const html::radial_gradient&>(*a),
                                                             static_cast<const html::radial_gradient&>(*b), 0.5);
  result->hash();
  result->equals(*a);
}

void read_all(html::document* d, tool::slice<tool::value> values) {
  tool::handle<html::style> s(new html::style);
  for (const tool::value& v : values) {
    html::parse_gradient(s->background_gradient, v);
    html::parse_image_value(d, s->foreground.image, v);
    html::make_image_filter(v);
    html::ease::by_name(v);
  }
  tool::handle<html::gradient> first = s->background_gradient;
  html::parse_background(d, *s, values);
  interpolate(first, s->background_gradient);
  interpolate(s->background_gradient, s->background_gradient);
  html::parse_foreground(d, *s, values);
  html::parse_border(*s, values);
  html::parse_border_side(*s, 2, values);
  html::parse_outline(*s, values);
  html::parse_list_style(d, *s, values);
  html::parse_filter_list(s->filter, values);
  checking_builder b;
  html::build_filter_graph(html::current_view(), d, values, b);
  if (s->filter)
    html::build_filter_graph(html::current_view(), d, tool::slice<tool::value>(s->filter->items.head(), s->filter->items.size()),
                             b);
  html::parse_image_transformation(s->background, values);
  html::parse_transition(*s, values);
  html::rect_style copy;
  copy.assign(*s);
  copy.assign(copy);
  s->hash();
  s->equals(*s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::wstring text(tool::chars(reinterpret_cast<const char*>(data), size));
  tool::handle<quiet_view> v(new quiet_view);
  tool::handle<html::document> d(new html::document("http://fuzz/page.html", 0));
  d->attach_view(v);
  html::current_view_scope scope(v);
  html::css_parser p(tool::string("A"), text.view(), d, tool::string("http://fuzz/a.css"), 1);
  tool::array<tool::value> list;
  bool important = false;
  p.parse_value_list(list, important, nullptr, 0);
  read_all(d, tool::slice<tool::value>(list.head(), list.size()));
  d->unbind(v);
  return 0;
}
