// Keyword printers of enumerated fields, colour words as values, items of composite values by
// index, the view's debug switch and the base animation's forwarding of apply.
#include <gtest/gtest.h>

#include <string>

#include "html/css/color_value.h"
#include "html/css/keyword_printers.h"
#include "html/css/keyword_table.h"
#include "html/dom/attribute_names.h"
#include "html/paint/animation.h"
#include "html/view/debug_mode.h"
#include "html/view/view.h"
#include "tool/color_word.h"
#include "tool/function_value.h"
#include "tool/utf8.h"

namespace {

std::string text(const tool::value& v) { return tool::to_utf8(v.to_string().view()).c_str(); }

using printer = tool::value& (*)(const int32_t*, tool::value&);

TEST(KeywordPrinters, SpecialValuesAndKeywordsOfEachTable) {
  struct row {
    const char* what;
    printer print;
    const html::keyword_table* table;
    int32_t field;
    const char* keyword;
  } rows[] = {
      {"border-style", html::border_style_to_value, &html::keywords::border_style, 4, "double"},
      {"text-align", html::text_align_to_value, &html::keywords::text_align, 3, "right"},
      {"list-style-type", html::list_style_type_to_value, &html::keywords::list_style_type, 11, "tree-line"},
      {"vertical-align", html::vertical_align_to_value, &html::keywords::vertical_align, 9, "text-middle"},
      {"float", html::float_to_value, &html::keywords::float_side, 2, "right"},
      {"white-space", html::white_space_to_value, &html::keywords::white_space, 3, "prewrap"},
      {"direction", html::direction_to_value, &html::keywords::direction, 2, "ttb"},
  };
  for (const row& r : rows) {
    tool::value out(7);
    int32_t unset = html::enum_unset, inherit = html::enum_inherit;
    EXPECT_TRUE(r.print(&unset, out).is_undefined()) << r.what;
    EXPECT_EQ(out.units(), 0u) << r.what;
    r.print(&inherit, out);
    EXPECT_TRUE(out.is_null()) << r.what;
    EXPECT_EQ(out.units(), 0xFFFFu) << r.what;
    tool::value& answered = r.print(&r.field, out);
    EXPECT_EQ(&answered, &out) << r.what;
    ASSERT_TRUE(out.is_enum()) << r.what;
    EXPECT_EQ(out.units(), uint32_t(r.field)) << r.what;
    EXPECT_EQ(html::table_of(out), r.table) << r.what;
    EXPECT_EQ(tool::to_utf8(html::enum_to_name(int32_t(out.units()), *html::table_of(out))).c_str(),
              std::string(r.keyword))
        << r.what;
  }
  // Values are not checked against the table: list-style-type has no 10, printed all the same.
  int32_t missing = 10;
  tool::value out;
  html::list_style_type_to_value(&missing, out);
  EXPECT_TRUE(out.is_enum());
  EXPECT_EQ(out.units(), 10u);
}

TEST(KeywordPrinters, ForwardingFormsAnswerThePrintersValue) {
  struct row {
    tool::value (*form)(int32_t);
    printer print;
  } rows[] = {{html::border_style_value, html::border_style_to_value},
              {html::text_align_value, html::text_align_to_value},
              {html::list_style_type_value, html::list_style_type_to_value},
              {html::vertical_align_value, html::vertical_align_to_value},
              {html::white_space_value, html::white_space_to_value},
              {html::direction_value, html::direction_to_value}};
  for (const row& r : rows)
    for (int32_t f : {html::enum_unset, html::enum_inherit, int32_t(0), int32_t(1), int32_t(2)}) {
      tool::value expected;
      r.print(&f, expected);
      tool::value got = r.form(f);
      EXPECT_EQ(got.type(), expected.type()) << f;
      EXPECT_EQ(got.units(), expected.units()) << f;
      EXPECT_EQ(got.payload(), expected.payload()) << f;
    }
}

TEST(ColourValues, EachTagConverts) {
  using gool::color_v;
  // No colour is undefined, not transparent.
  EXPECT_TRUE(color_v(gool::color_word::none).to_value().is_undefined());
  // A direct colour and the inherit marker are colour values of their words.
  uint64_t red = gool::color_word::direct(255, 0, 0, 255);
  EXPECT_TRUE(color_v(red).to_value().is_color());
  EXPECT_EQ(color_v(red).to_value().payload(), red);
  EXPECT_EQ(color_v(gool::color_word::inherit).to_value().payload(), gool::color_word::inherit);

  // A variable: the call var(name, fallback) with the name unquoted and the fallback a colour.
  int32_t atom = html::attribute_name_to_id(tool::chars("--brand"));
  tool::value v = color_v(gool::color_word::variable(uint32_t(atom), uint32_t(red))).to_value();
  ASSERT_TRUE(v.is_function());
  EXPECT_EQ(std::string(tool::to_utf8(v.get_map()->name.view()).c_str()), "var");
  ASSERT_EQ(v.size(), 2u);
  tool::value name = v.get_item(size_t(0)), fallback = v.get_item(size_t(1));
  EXPECT_TRUE(name.is_symbol());
  EXPECT_EQ(text(name), "--brand");
  ASSERT_TRUE(fallback.is_color());
  EXPECT_EQ(fallback.payload(), uint64_t(uint32_t(red)));
  EXPECT_TRUE(tool::value::is_color_call(v));

  // A function word gives its call; a tag-2 word without an object a colour value.
  tool::handle<tool::function_value> f(new tool::function_value(tool::wchars(u"tint")));
  color_v fn;
  fn.assign(gool::color_word::of_function(f));
  tool::value call = fn.to_value();
  ASSERT_TRUE(call.is_function());
  EXPECT_EQ(call.get_map(), f.ptr());
  uint64_t empty_fn = uint64_t(2) << 62;
  tool::value plain;
  gool::from_colour(empty_fn, plain);
  EXPECT_TRUE(plain.is_color());
  EXPECT_EQ(plain.payload(), empty_fn);
  tool::value via;
  EXPECT_EQ(&gool::from_colour(red, via), &via);
  EXPECT_EQ(via.payload(), red);
}

TEST(ValueItems, ByIndexWithAnUnsignedBound) {
  tool::value arr = tool::value::make_array();
  arr.push(tool::value(1));
  arr.push(tool::value(2));
  tool::value map = tool::value::make_map();
  map.set_item(tool::value(u"a"), tool::value(10));
  map.set_item(tool::value(u"b"), tool::value(20));
  tool::value call = tool::value::make_function(tool::wchars(u"f"));
  call.get_map()->append(tool::value(), tool::value(u"x"));
  struct row {
    const char* what;
    const tool::value& v;
    ptrdiff_t index;
    const char* expected;  // the text, or "undefined"
  } rows[] = {
      {"array first", arr, 0, "1"},     {"array last", arr, 1, "2"},        {"array past", arr, 3, "undefined"},
      {"array -1", arr, -1, "undefined"}, {"map pair 1", map, 1, "20"},     {"map past", map, 2, "undefined"},
      {"map -1", map, -1, "undefined"}, {"call arg", call, 0, "x"},         {"call past", call, 1, "undefined"},
      {"int", tool::value(5), 0, "undefined"},
  };
  for (const row& r : rows) {
    tool::value got = r.v.get_item(size_t(r.index));
    EXPECT_EQ(got.is_undefined() ? std::string("undefined") : text(got), r.expected) << r.what;
  }
  // The result is a copy: changing it leaves the map alone.
  tool::value item = map.get_item(size_t(0));
  item = tool::value(99);
  EXPECT_EQ(text(map.get_item(size_t(0))), "10");
}

TEST(ViewDebugMode, OwnByteOrTheProcessValue) {
  tool::handle<html::view> v(new html::view());
  struct row {
    int32_t own;
    uint8_t process;
    bool on;
  } rows[] = {{0, 0, false}, {0, 1, false}, {3, 0, true}, {1, 1, true}, {255, 0, false}, {255, 1, true}};
  for (const row& r : rows) {
    html::set_process_debug_mode(r.process);
    v->debug_mode = r.own;
    EXPECT_EQ(html::debug_mode(v), r.on) << r.own << " " << int(r.process);
    EXPECT_EQ(v->is_debug_mode(), r.on) << r.own << " " << int(r.process);
  }
  html::set_process_debug_mode(0);
  EXPECT_FALSE(html::debug_mode(nullptr));
}

// An animation that records apply and answers what it is told.
class noting_animation : public html::animation {
 public:
  explicit noting_animation(bool a) : answer(a) {}
  bool answer;
  int calls = 0;
  bool apply(html::view*, html::element*, html::style*) override {
    ++calls;
    return answer;
  }
};

TEST(AnimationBase, ApplyForwardsToTheWrappedAnimation) {
  tool::handle<html::animation> base(new html::animation());
  EXPECT_FALSE(base->apply(nullptr, nullptr, nullptr));  // wraps none
  tool::handle<noting_animation> inner(new noting_animation(true));
  base->next = inner.ptr();
  EXPECT_TRUE(base->apply(nullptr, nullptr, nullptr));
  EXPECT_EQ(inner->calls, 1);
  inner->answer = false;
  EXPECT_FALSE(base->apply(nullptr, nullptr, nullptr));
  base->next = nullptr;
}

}  // namespace
