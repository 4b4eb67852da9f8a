// The objects style scripts run against: html::csss::calc_env, the environment of an element's
// style expression (constants, typed attributes, states, relatives, functions, lengths to pixels),
// html::csss::element_1, the proxy through which an expression reads a relative, and
// html::csss::run_css_script, which evaluates a conduit for an element under a recursion guard.
#pragma once

#include <cstdint>

#include "html/css/eval/conduit.h"
#include "tool/handle.h"
#include "tool/object.h"
#include "tool/value.h"

namespace html {

class element;
class pixels;
class view;

// The bit of a state name ("hover", "focus", ...); false for an unknown name.
bool state_name_to_bit(tool::chars name, uint64_t& out);

namespace csss {

// State reads see only these bits.
inline constexpr uint64_t readable_states = 0x070000FFFFFFFFFFull;
// Style-script runs a thread may hold nested at once; deeper ones answer undefined.
inline constexpr int max_nested_runs = 32;

// An attribute text as a value: a length when the whole text is one, else the most specific
// value tool::value::parse_auto gives (undefined for the empty text).
tool::value typed_attribute_value(tool::wchars text);

class calc_env : public tool::object {
 public:
  calc_env(html::view* v, html::element* e, bool horizontal, html::pixels* context);
  ~calc_env() override;

  bool get_var(tool::wchars name, tool::value& out) override;
  bool get_attr(tool::wchars name, tool::value& out) override;
  bool get_state(tool::wchars name, tool::value& out) override;
  bool call(tool::wchars name, int argc, const tool::value* argv, tool::value& out) override;
  bool to_pixels(const tool::value& v, int& out) override;
  bool is_valid() const override { return bool(elem); }

  html::view* view;
  tool::handle<html::element> elem;
  bool horizontal;
  html::pixels* context;
  bool running = true;  // cleared when the run ends: proxies stop reading the environment
};

class element_1 : public tool::object {
 public:
  static constexpr int32_t tag = int32_t(0xAFED0001u);
  element_1(calc_env* env, html::element* e);

  bool get_attr(tool::wchars name, tool::value& out) override;
  bool get_state(tool::wchars name, tool::value& out) override;
  bool call(tool::wchars, int, const tool::value*, tool::value&) override { return true; }
  bool is_valid() const override { return bool(elem); }
  int32_t type_code() const override { return tag; }
  bool native_element(tool::resource*& out) override;

  tool::handle<calc_env> env;
  tool::handle<html::element> elem;
};

// Evaluates the conduit for the element: a length result in pixels (unit ppx, ×1000) along the
// width (horizontal) or the height, any other result as an integer. Undefined without a document
// or view, when the (element, conduit) pair is already running, or past the nesting limit.
tool::value run_css_script(html::element* e, tool::eval::conduit* c, bool horizontal, html::pixels* context);

}  // namespace csss
}  // namespace html
