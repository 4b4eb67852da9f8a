// Helpers of the style-expression tests and fuzz target: a fake environment (global names, one
// host function, pixel conversion that refuses em lengths), a fake self with attributes, states,
// styles and items, and compilers of condition lists and calc() bodies.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "html/css/eval/compiler.h"
#include "html/css/eval/errors.h"
#include "html/css/eval/vm.h"
#include "html/css/length_value.h"
#include "tool/handle.h"
#include "tool/object.h"
#include "tool/value.h"

namespace eval_test {

using tool::value;
using tool::wchars;

inline std::u16string key(wchars s) { return std::u16string(s.start, s.length); }

// Answers the names it holds and the host function "twice"; converts px and ppx lengths to
// pixels and refuses every other unit (em among them). With `answer_all`, every name, every
// call and every length gets an answer (for the fuzz target).
class fake_env : public tool::object {
 public:
  std::map<std::u16string, value> names;
  bool answer_all = false;

  bool get_var(wchars name, value& out) override {
    auto it = names.find(key(name));
    if (it != names.end()) {
      out = it->second;
      return true;
    }
    if (!answer_all) return false;
    out = value(int32_t(name.length));
    return true;
  }
  bool call(wchars name, int argc, const value* argv, value& out) override {
    if (key(name) == u"twice" && argc == 1) {
      out = value(argv[0].get_int() * 2);
      return true;
    }
    if (!answer_all) return false;
    out = argc ? argv[0] : value(true);
    return true;
  }
  bool to_pixels(const value& v, int& out) override {
    uint32_t unit = v.units() & 0xFF;
    if (!answer_all && unit != html::length_value::px && unit != html::length_value::ppx) return false;
    out = v.get_length_thousandths() / 1000;
    return true;
  }
};

// An element stand-in: attributes, state flags and style properties in maps (a set stores and
// answers true unless the name is "readonly"), and items for loops.
class fake_self : public tool::object {
 public:
  std::map<std::u16string, value> attrs, states, styles;
  std::vector<value> items;
  bool answer_all = false;

  bool get_attr(wchars name, value& out) override { return get(attrs, name, out); }
  bool set_attr(wchars name, const value& v) override { return set(attrs, name, v); }
  bool get_state(wchars name, value& out) override { return get(states, name, out); }
  bool set_state(wchars name, const value& v) override { return set(states, name, v); }
  bool get_style(wchars name, value& out) override { return get(styles, name, out); }
  bool set_style(wchars name, const value& v) override { return set(styles, name, v); }
  void enumerate(enumerator& e) override {
    for (const value& v : items)
      if (!e.visit(v)) break;
  }

 private:
  bool get(std::map<std::u16string, value>& m, wchars name, value& out) {
    auto it = m.find(key(name));
    if (it == m.end()) {
      if (!answer_all) return false;
      out = value(int32_t(1));
      return true;
    }
    out = it->second;
    return true;
  }
  bool set(std::map<std::u16string, value>& m, wchars name, const value& v) {
    if (key(name) == u"readonly") return false;
    m[key(name)] = v;
    return true;
  }
};

inline tool::handle<tool::eval::conduit> new_conduit() {
  tool::handle<tool::eval::conduit> c(new tool::eval::conduit);
  c->source = "test.css";
  return c;
}

// A condition list, as the sheet parser compiles "@media" text; `rest` receives what follows.
inline tool::handle<tool::eval::conduit> compile_condition(wchars text, wchars* rest = nullptr,
                                                          tool::eval::const_resolver* r = nullptr) {
  auto c = new_conduit();
  tool::eval::compiler comp(c.ptr(), 0, r);
  wchars left = comp.compile_expression(text);
  if (rest) *rest = left;
  return c;
}

// A calc() body, as the declaration reader compiles it: enter with the top-level local count,
// statements separated by "," up to the end or ";", ret.
inline tool::handle<tool::eval::conduit> compile_calc(wchars text, tool::eval::const_resolver* r = nullptr) {
  auto c = new_conduit();
  tool::eval::compile_calc_body(c.ptr(), text, 0, r);
  return c;
}

inline value run(tool::eval::conduit* c, tool::object* env, tool::object* self) {
  tool::eval::vm m(c, env, self);
  return tool::eval::run(m);
}

// A source text and the value it gives when run as a calc() body.
struct run_case {
  const char16_t* text;
  value expected;
};

// Runs every case against env and self and checks type, units and value.
inline void expect_runs(const run_case* cases, size_t n, tool::object* env, tool::object* self) {
  for (size_t i = 0; i < n; ++i) {
    const run_case& rc = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << tool::string(wchars(rc.text)).c_str());
    value got;
    try {
      got = run(compile_calc(rc.text).ptr(), env, self);
    } catch (const tool::eval::expression_error& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    EXPECT_EQ(got.type(), rc.expected.type());
    EXPECT_EQ(got.units(), rc.expected.units());
    EXPECT_TRUE(value::equal(got, rc.expected)) << tool::string(got.to_string()).c_str();
  }
}

}  // namespace eval_test
