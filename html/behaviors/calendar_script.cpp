// The calendar's script face: the passport "calendar" (`el.calendar.stepUp(n)`, `stepDown(n)` and
// the property `mode`).
#include <cmath>

#include "html/behaviors/calendar_ctl.h"
#include "html/behaviors/script_face.h"
#include "tool/member_def.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

using script_face::control_of;
using script_face::in_of;
using script_face::out_of;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;



// The count of cells: a number argument as an integer (kept within the int range), else 1.
int cells_of(uint32_t argc, const VALUE* argv) {
  if (argc < 1) return 1;
  const value& v = in_of(argv);
  if (!v.is_int() && !v.is_float()) return 1;
  double d = v.get_double(1);
  if (!std::isfinite(d)) return 1;
  constexpr double limit = 1e6;  // far beyond any year range in cells
  return int(std::trunc(std::fmax(-limit, std::fmin(limit, d))));
}

int32_t m_step(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result, int sign) {
  calendar_ctl* c = control_of<calendar_ctl>(a);
  if (!c) return 0;
  out_of(result) = value(c->step_cells(sign * cells_of(argc, argv)));
  return 1;
}
int32_t m_step_up(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) { return m_step(a, argc, argv, result, 1); }
int32_t m_step_down(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  return m_step(a, argc, argv, result, -1);
}

int32_t get_mode(vom_asset_t* a, VALUE* out) {
  calendar_ctl* c = control_of<calendar_ctl>(a);
  if (!c) return 0;
  out_of(out) = value::symbol(calendar_ctl::mode_name(c->mode));
  return 1;
}

int32_t set_mode(vom_asset_t* a, const VALUE* v) {
  calendar_ctl* c = control_of<calendar_ctl>(a);
  if (!c) return 0;
  const value& name = in_of(v);
  tool::wstring text = name.is_string() ? name.get_string() : tool::wstring();
  // An unknown name changes nothing; the write itself is not an error.
  c->set_mode_name(text.view());
  return 1;
}

passport_def calendar_passport("calendar", {member_def("stepUp", 1, &m_step_up), member_def("stepDown", 1, &m_step_down),
                                            member_def("mode", &get_mode, &set_mode)});

}  // namespace

vom_passport_t* calendar_ctl::asset_get_passport() { return calendar_passport.get(); }

}  // namespace html::behavior
