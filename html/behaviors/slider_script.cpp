// The slider's script face: the passport "slider" (`el.slider.min`, `max`, `step`) and the by-name
// calls ("sliderMin", "sliderMax", "sliderStep", "sliderRange"). Writes normalise the value but
// neither place the knob nor repaint: the next background paint or size change does.
#include <cmath>

#include "html/behaviors/slider_ctl.h"
#include "html/behaviors/script_face.h"
#include "tool/member_def.h"

namespace html::behavior {

namespace {

using script_face::control_of;
using script_face::in_of;
using script_face::out_of;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

constexpr float default_min = 0, default_max = 100, default_step = 10;
constexpr int64_t currency_scale = 10000;



// A bound or step as the script reads it: 0 when not set.
value field_value(const slider_ctl& s, float f) {
  return s.value_of(slider_range::is_set(f) ? f : 0.0f);
}

// An int, float or currency argument as a double; false for any other type.
bool number_arg(const value& v, double& out) {
  if (v.is_int() || v.is_float()) {
    out = v.get_double(0);
    return true;
  }
  if (v.is_currency()) {
    out = double(v.get_int64()) / currency_scale;
    return true;
  }
  return false;
}

// A written property: a number, or the default for undefined.
float written(const slider_ctl& s, const value& v, float if_undefined) {
  return v.is_undefined() ? if_undefined : s.range.accept(v.get_double(std::nan("")));
}

int32_t get_min(vom_asset_t* a, VALUE* out) {
  slider_ctl* s = control_of<slider_ctl>(a);
  if (!s) return 0;
  out_of(out) = field_value(*s, s->range.min);
  return 1;
}
int32_t get_max(vom_asset_t* a, VALUE* out) {
  slider_ctl* s = control_of<slider_ctl>(a);
  if (!s) return 0;
  out_of(out) = field_value(*s, s->range.max);
  return 1;
}
int32_t get_step(vom_asset_t* a, VALUE* out) {
  slider_ctl* s = control_of<slider_ctl>(a);
  if (!s) return 0;
  out_of(out) = field_value(*s, s->range.step);
  return 1;
}

int32_t set_min(vom_asset_t* a, const VALUE* v) {
  slider_ctl* s = control_of<slider_ctl>(a);
  if (!s) return 0;
  s->set_range(written(*s, in_of(v), default_min), s->range.max, s->range.step);
  return 1;
}
int32_t set_max(vom_asset_t* a, const VALUE* v) {
  slider_ctl* s = control_of<slider_ctl>(a);
  if (!s) return 0;
  s->set_range(s->range.min, written(*s, in_of(v), default_max), s->range.step);
  return 1;
}
int32_t set_step(vom_asset_t* a, const VALUE* v) {
  slider_ctl* s = control_of<slider_ctl>(a);
  if (!s) return 0;
  s->set_range(s->range.min, s->range.max, written(*s, in_of(v), default_step));
  return 1;
}

passport_def slider_passport("slider", {member_def("min", &get_min, &set_min), member_def("max", &get_max, &set_max),
                                        member_def("step", &get_step, &set_step)});

}  // namespace

vom_passport_t* slider_ctl::asset_get_passport() { return slider_passport.get(); }

bool slider_ctl::on_script_call(html::view*, html::element* e, tool::chars name, int argc, const tool::value* argv,
                                tool::value& result) {
  if (!e || e != element()) return false;
  auto is = [&](const char* a, const char* b) { return name == tool::chars(a) || name == tool::chars(b); };
  if (argc == 0) {
    if (is("min", "sliderMin")) return result = field_value(*this, range.min), true;
    if (is("max", "sliderMax")) return result = field_value(*this, range.max), true;
    if (is("step", "sliderStep")) return result = field_value(*this, range.step), true;
    return false;
  }
  if (name != tool::chars("sliderRange") || (argc != 2 && argc != 3)) return false;
  double numbers[3] = {0, 0, 0};
  for (int i = 0; i < argc; ++i)
    if (!number_arg(argv[i], numbers[i])) return false;
  float step = argc == 3 ? range.accept(numbers[2]) : slider_range::unset;
  set_range(range.accept(numbers[0]), range.accept(numbers[1]), step);
  result = tool::value();
  return true;
}

}  // namespace html::behavior
