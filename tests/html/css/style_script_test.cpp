// Style-script run-time objects: state names, typed attributes, relatives through proxies, the
// recursion guard per (element, conduit) and the nesting limit across elements.
#include <gtest/gtest.h>

#include <vector>

#include "../dom/dom_fixture.h"
#include "html/css/eval/compiler.h"
#include "html/css/eval/vm.h"
#include "html/css/pixels.h"
#include "html/css/style_script.h"
#include "html/dom/state_bits.h"

namespace {

using namespace dom_test;

tool::handle<tool::eval::conduit> compiled(const char16_t* text) {
  tool::handle<tool::eval::conduit> c(new tool::eval::conduit());
  tool::eval::compiler comp(c, 1, nullptr);
  comp.compile_expression(tool::wchars(text));
  return c;
}

TEST(StyleScript, StateNamesAndReadableBits) {
  uint64_t bit = 0;
  EXPECT_TRUE(html::state_name_to_bit("read-only", bit));
  EXPECT_EQ(bit, uint64_t(1) << 8);
  EXPECT_TRUE(html::state_name_to_bit("has-child", bit));
  EXPECT_EQ(bit, uint64_t(1) << 62);
  EXPECT_FALSE(html::state_name_to_bit("Hover", bit));

  shown_document sd;
  eh e = make("div");
  add(sd.doc, e);
  e->state = html::state_focus | html::state_has_child;
  tool::handle<html::csss::calc_env> env(new html::csss::calc_env(sd.view, e, true, nullptr));
  tool::value v;
  EXPECT_TRUE(env->get_state(u"focus", v));
  EXPECT_EQ(v, tool::value(true));
  EXPECT_TRUE(env->get_state(u"has-child", v));
  EXPECT_EQ(v, tool::value(false));  // masked out
  EXPECT_FALSE(env->get_state(u"nonsense", v));
}

TEST(StyleScript, AttributesTypedOrAsText) {
  shown_document sd;
  eh e = make("div");
  add(sd.doc, e);
  set_attr(e, html::attribute_name_to_id("size"), u"12px");
  set_attr(e, html::attribute_name_to_id("count"), u"7");
  set_attr(e, html::attribute_name_to_id("label"), u"12 px wide");
  tool::handle<html::csss::calc_env> env(new html::csss::calc_env(sd.view, e, true, nullptr));
  tool::value v;
  EXPECT_TRUE(env->get_attr(u"size", v));
  EXPECT_EQ(v, tool::value::make_length(12000, html::length_value::px));
  EXPECT_TRUE(env->get_attr(u"count", v));
  EXPECT_EQ(v, tool::value(7));
  EXPECT_TRUE(env->get_attr(u"label", v));
  EXPECT_EQ(v, tool::value(u"12 px wide"));
  tool::value absent;
  EXPECT_TRUE(env->get_attr(u"missing", absent));
  EXPECT_TRUE(absent.is_undefined());
  html::csss::element_1 proxy(env, e);
  EXPECT_TRUE(proxy.get_attr(u"size", v));
  EXPECT_EQ(v, tool::value(u"12px"));
  EXPECT_EQ(proxy.type_code(), int32_t(0xAFED0001u));
}

TEST(StyleScript, RelativesSkipTextNodes) {
  shown_document sd;
  eh p = make("div");
  add(sd.doc, p);
  p->append(text(u"lead"), nullptr);
  eh a = make("span"), b = make("span");
  add(p, a);
  p->append(text(u"mid"), nullptr);
  add(p, b);
  tool::handle<html::csss::calc_env> env(new html::csss::calc_env(sd.view, p, true, nullptr));
  auto element_of = [](const tool::value& v) -> html::element* {
    auto* o = tool::eval::vm::object_of(v);
    tool::resource* r = nullptr;
    return o && o->native_element(r) ? dynamic_cast<html::element*>(r) : nullptr;
  };
  tool::value out, args[] = {tool::value(1), tool::value(2), tool::value(0), tool::value(3)};
  EXPECT_TRUE(env->call(u"children", 0, nullptr, out));
  EXPECT_EQ(out, tool::value(2));
  EXPECT_TRUE(env->call(u"child", 1, &args[0], out));
  EXPECT_EQ(element_of(out), a.ptr());
  EXPECT_TRUE(env->call(u"child", 1, &args[1], out));
  EXPECT_EQ(element_of(out), b.ptr());
  EXPECT_TRUE(env->call(u"child", 1, &args[2], out));
  EXPECT_TRUE(out.is_undefined());
  EXPECT_TRUE(env->call(u"child", 1, &args[3], out));
  EXPECT_TRUE(out.is_undefined());
  tool::handle<html::csss::calc_env> of_a(new html::csss::calc_env(sd.view, a, true, nullptr));
  EXPECT_TRUE(of_a->call(u"next", 0, nullptr, out));
  EXPECT_EQ(element_of(out), b.ptr());
  EXPECT_TRUE(of_a->call(u"prev", 0, nullptr, out));
  EXPECT_TRUE(out.is_undefined());
  EXPECT_TRUE(of_a->call(u"parent", 0, nullptr, out));
  EXPECT_EQ(element_of(out), p.ptr());
}

// A view whose function "again" runs a conduit for an element again (the same one, or the next
// of a chain), recording what the inner runs answered.
struct rerun_view : html::view {
  std::vector<html::element*> chain;
  tool::eval::conduit* program = nullptr;
  bool same_element = true;
  std::vector<tool::value> inner;
  size_t at = 0;
  bool call_function(tool::wchars name, int, const tool::value*, tool::value& out) override {
    if (name != tool::wchars(u"again")) return false;
    html::element* next = same_element ? chain[0] : (++at < chain.size() ? chain[at] : nullptr);
    if (!next) return false;
    out = html::csss::run_css_script(next, program, true, nullptr);
    inner.push_back(out);
    return true;
  }
};

TEST(StyleScript, RecursionGuardAndNestingLimit) {
  tool::handle<rerun_view> v(new rerun_view);
  tool::handle<html::document> d(new html::document("file:///t.htm", html::tag::t_html));
  d->attach_view(v);
  auto program = compiled(u"again() + 1");
  std::vector<eh> elements;
  for (int i = 0; i < 40; ++i) {
    elements.push_back(make("div"));
    add(d, elements.back());
    v->chain.push_back(elements.back());
  }
  v->program = program;
  // The same pair again: the inner run answers undefined instead of recursing.
  html::csss::run_css_script(elements[0], program, true, nullptr);
  ASSERT_EQ(v->inner.size(), 1u);
  EXPECT_TRUE(v->inner[0].is_undefined());
  EXPECT_EQ(d->conduit_binding_count(), 0u);
  // Other elements nest until the limit; the 33rd run answers undefined.
  v->inner.clear();
  v->same_element = false;
  html::csss::run_css_script(elements[0], program, true, nullptr);
  // Results are recorded innermost first: runs 33, 32, ... 2.
  ASSERT_EQ(v->inner.size(), 32u);
  EXPECT_TRUE(v->inner[0].is_undefined());
  EXPECT_FALSE(v->inner[1].is_undefined());
  d->unbind(v);
}

TEST(StyleScript, LengthResultsInPixels) {
  shown_document sd;
  eh e = make("div");
  add(sd.doc, e);
  html::pixels context(nullptr, nullptr, html::length_value());
  tool::value r = html::csss::run_css_script(e, compiled(u"12px"), true, &context);
  EXPECT_EQ(r, tool::value::make_length(12000, html::length_value::ppx));
  EXPECT_EQ(html::csss::run_css_script(e, compiled(u"2 + 3"), true, &context), tool::value(5));
  html::element* detached = new html::element(1);
  eh hold(detached);
  EXPECT_TRUE(html::csss::run_css_script(detached, compiled(u"1"), true, &context).is_undefined());

  // The element operation runs the same evaluation and fails where it answers undefined.
  tool::value out;
  EXPECT_TRUE(e->run_css_script(out, compiled(u"12px"), true, context));
  EXPECT_EQ(out, tool::value::make_length(12000, html::length_value::ppx));
  EXPECT_FALSE(detached->run_css_script(out, compiled(u"1"), true, context));
  EXPECT_TRUE(out.is_undefined());
}

}  // namespace
