// A style animator's track: its progress through delay, duration and easing, and its current
// value by property and kind of value, on an element laid out at a known size; the shadow-list
// operations; lengths that would overflow an integer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gool/morphing_image.h"
#include "html/css/color_mix.h"
#include "html/css/color_value.h"
#include "html/css/gradient.h"
#include "html/css/property_registry.h"
#include "html/css/shadow_def.h"
#include "html/css/tag_default_styles.h"
#include "html/css/transforms.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/paint/property_track.h"
#include "html/view/offscreen_view.h"
#include "tests/html/css/values_of.h"
#include "tool/utf8.h"

namespace {

using html::property_ctx;
using L = html::length_value;

// A page whose #box is laid out 200 × 50 pixels at 96 dpi.
struct track_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(nullptr, {400, 300}, {96, 96})};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::element* box = nullptr;

  track_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::css_property_names::register_all();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup = "<html><body style='margin:0'><div id=box style='width:200px; height:50px'></div></body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    doc->layout_at_size(view, {400, 300});
    box = doc->element_by_id(tool::wchars(u"box"));
  }
};

tool::value one(const char16_t* text) {
  value_test::values_of v(text);
  EXPECT_EQ(v.list.size(), 1u) << tool::to_utf8(tool::wchars(text)).c_str();
  return v.list.size() ? v.list[0] : tool::value();
}

// The current value of a track of the property from `a` to `b` at the progress.
tool::value at(track_page& page, const char* property, const tool::value& a, const tool::value& b, float p) {
  tool::handle<property_ctx> t(new property_ctx());
  t->property = html::css_property_id(property);
  t->from = a;
  t->to = b;
  return property_ctx::interpolate(*t, page.view, page.box, p);
}

std::string length_text(const tool::value& v) {
  if (v.type() != tool::value::t_length) return "not a length";
  return std::to_string(v.get_length_thousandths()) + " unit " + std::to_string(v.units() & 0xFF);
}

TEST(PropertyTrack, ProgressThroughDelayDurationAndEasing) {
  tool::handle<property_ctx> t(new property_ctx());
  t->delay = 100;
  t->duration = 200;
  t->timing = html::ease::by_name(tool::value(u"linear", tool::value::string_symbol));
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 50), 0);
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 100), 0);
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 200), 0.5f);
  EXPECT_FALSE(t->done);
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 400), 1);
  EXPECT_TRUE(t->done);
  EXPECT_EQ(t->elapsed, 300);  // never past duration + delay

  // Mirrored: linear is unchanged, ease-in follows 1 - E(1 - x).
  t->done = false;
  t->timing.mirrored = 1;
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 150), 0.25f);
  t->timing = html::ease::by_name(tool::value(u"ease-in", tool::value::string_symbol));
  t->timing.mirrored = 1;
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 150), 1 - 0.75f * 0.75f * 0.75f);
  t->timing.mirrored = 0;
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 150), 0.25f * 0.25f * 0.25f);

  // No easing (the none marker) steps as "ease", the quad in-out curve: no jump, no crash.
  t->timing = html::ease::by_name(tool::value::make_null(0xAFEE));
  ASSERT_FALSE(t->timing.fn);
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 150), 0.125f);

  // A duration of 0 jumps to the end once the delay has passed; unset counts as 0.
  t->duration = 0;
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 99), 0);
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 100), 1);
  t->duration = int32_t(0xFFFFFFFEu);
  t->delay = int32_t(0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(property_ctx::advance(*t, 0), 1);
  EXPECT_EQ(t->elapsed, 0);
}

TEST(PropertyTrack, Lengths) {
  track_page page;
  ASSERT_TRUE(page.box);
  struct {
    const char* property;
    const char16_t *from, *to;
    float p;
    std::string want;
  } cases[] = {
      {"width", u"10px", u"20px", 0.5f, "15000 unit 7"},
      {"width", u"10px", u"50%", 0.5f, "55000 unit 23"},  // 50% of the 200px box, through ppx
      {"height", u"10px", u"50%", 0.5f, "17500 unit 23"},  // of the 50px height
      {"width", u"1*", u"100px", 0.5f, "500 unit 4"},     // the end taken as 0*
      {"width", u"100px", u"3*", 0.5f, "1500 unit 4"},
      {"width", u"1rem", u"3rem", 0.5f, "2000 unit 22"},  // rem carries its number
      {"width", u"2vmin", u"4vmin", 0.25f, "2500 unit 20"},
      {"width", u"auto", u"100px", 0.5f, "150000 unit 23"},  // the current width is the start
      {"width", u"1in", u"2in", 1, "2000 unit 8"},
      {"width", u"10px", u"-10px", 0.75f, "-5000 unit 7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(length_text(at(page, c.property, one(c.from), one(c.to), c.p)), c.want)
        << c.property << " " << tool::to_utf8(tool::wchars(c.from)).c_str() << " -> "
        << tool::to_utf8(tool::wchars(c.to)).c_str();

  // Units that do not interpolate switch at the very end.
  tool::value a = one(u"auto"), b = one(u"auto");
  b = tool::value::make_length(L::kw_max_content, L::keyword);
  EXPECT_EQ(length_text(at(page, "width", a, b, 0.99f)), length_text(a));
  EXPECT_EQ(length_text(at(page, "width", a, b, 0.99999f)), length_text(b));
}

// 2,000,000px to 31250in (3,000,000px at 96 dpi) overflows the × 1000 pixel count: the numbers
// saturate instead of wrapping.
TEST(PropertyTrack, HugeLengthsSaturate) {
  track_page page;
  tool::value from = tool::value::make_length(2000000000, L::px), to = one(u"31250in");
  EXPECT_EQ(length_text(at(page, "width", from, to, 0)), "2000000000 unit 23");
  EXPECT_EQ(length_text(at(page, "width", from, to, 1)), std::to_string(INT32_MAX) + " unit 23");
  EXPECT_EQ(length_text(at(page, "width", tool::value::make_length(-2000000000, L::px),
                           tool::value::make_length(2000000000, L::px), 2.5f)),
            std::to_string(INT32_MAX) + " unit 7");
  EXPECT_EQ(length_text(at(page, "width", tool::value::make_length(0, L::px),
                           tool::value::make_length(-2000000000, L::px), 1.5f)),
            std::to_string(INT32_MIN) + " unit 7");
}

TEST(PropertyTrack, KeywordsNumbersStringsAndFrames) {
  track_page page;
  auto e = [](uint32_t code) { return tool::value::make_enum(code); };
  // visibility: the smaller code whatever the progress; display and position: the larger.
  EXPECT_EQ(at(page, "visibility", e(0), e(1), 0.9f).units(), 0u);
  EXPECT_EQ(at(page, "visibility", e(2), e(0), 0.1f).units(), 0u);
  EXPECT_EQ(at(page, "display", e(0), e(3), 0.01f).units(), 3u);
  EXPECT_EQ(at(page, "display", e(3), e(0), 0.99f).units(), 3u);
  EXPECT_EQ(at(page, "position", e(1), e(2), 0).units(), 2u);
  // Image frames lerp as integers, from keyword codes or numbers.
  EXPECT_EQ(at(page, "foreground-image-frame", tool::value(1), tool::value(9), 0.5f).get_int(), 5);
  EXPECT_EQ(at(page, "background-image-frame", tool::value(1), e(4), 0.7f).get_int(), 3);
  EXPECT_EQ(at(page, "background-image-frame", tool::value(INT32_MIN), tool::value(INT32_MAX), 1.5f).get_int(),
            INT32_MAX);
  // Integers and enumerations switch as soon as the progress is above 0.
  EXPECT_EQ(at(page, "z-index", tool::value(3), tool::value(7), 0).get_int(), 3);
  EXPECT_EQ(at(page, "z-index", tool::value(3), tool::value(7), 0.01f).get_int(), 7);
  EXPECT_EQ(at(page, "z-index", tool::value(3), tool::value(), 0.5f).get_int(), 3);
  EXPECT_EQ(at(page, "text-align", tool::value(), e(2), 0).units(), 2u);
  // Strings: the end once the progress is not 0.
  tool::value s1(u"one"), s2(u"two");
  EXPECT_EQ(at(page, "content", s1, s2, 0).get_chars(), tool::wchars(u"one"));
  EXPECT_EQ(at(page, "content", s1, s2, 0.001f).get_chars(), tool::wchars(u"two"));
  // Anything else: a float between the numbers; a track without values gives 0.
  EXPECT_DOUBLE_EQ(at(page, "opacity", tool::value(0.2), tool::value(0.6), 0.5f).get_double(), 0.4);
  EXPECT_DOUBLE_EQ(at(page, "opacity", tool::value(), tool::value(), 0.5f).get_double(), 0);
}

TEST(PropertyTrack, ColoursMixThroughColorMix) {
  track_page page;
  gool::argb red = 0xFFFF0000u, clear_blue = 0x000000FFu;
  for (float p : {0.0f, 0.25f, 0.5f, 1.0f}) {
    tool::value c = at(page, "color", tool::value::make_color(gool::direct_word(red)),
                       tool::value::make_color(gool::direct_word(clear_blue)), p);
    ASSERT_EQ(c.type(), tool::value::t_color);
    EXPECT_EQ(gool::color_v::from_value(c).to_pixel(page.box), gool::color_mix(red, clear_blue, p)) << p;
  }
  // A colour call on one side makes it a colour track too.
  tool::value c = at(page, "color", one(u"rgb(0,0,0)"), one(u"hsl(0, 100%, 50%)"), 1);
  EXPECT_EQ(gool::color_v::from_value(c).to_pixel(page.box), 0xFFFF0000u);
}

TEST(PropertyTrack, TransformListsStepItemByItem) {
  track_page page;
  tool::handle<property_ctx> t(new property_ctx());
  t->property = html::css_property_id("transform");
  value_test::values_of a(u"rotate(0deg) scale(1)"), b(u"rotate(90deg) scale(2)");
  t->from_transforms = html::transforms::parse(a.slice());
  t->to_transforms = html::transforms::parse(b.slice());
  ASSERT_TRUE(t->from_transforms && t->to_transforms);
  t->duration = 100;
  t->timing = html::ease::by_name(tool::value(u"linear", tool::value::string_symbol));
  property_ctx::step_track(*t, page.view, page.box, 50);
  ASSERT_TRUE(t->current_transforms);
  auto* r = static_cast<html::x_rotation*>(t->current_transforms->items[0].ptr());
  auto* s = static_cast<html::x_scaling*>(t->current_transforms->items[1].ptr());
  EXPECT_NEAR(r->angle, M_PI / 4, 1e-5);
  EXPECT_NEAR(s->sx, 1.5, 1e-5);
  EXPECT_FALSE(t->done);
  property_ctx::step_track(*t, page.view, page.box, 100);
  EXPECT_TRUE(t->done);
  EXPECT_NE(t->from_transforms->items[0].ptr(), t->current_transforms->items[0].ptr());  // from kept
}

TEST(PropertyTrack, ShadowListsAndGradients) {
  track_page page;
  // A list of 100,000 shadows: copied, made neutral, interpolated and released by loops.
  tool::handle<html::shadow_def> from;
  for (int i = 0; i < 100000; ++i) {
    tool::handle<html::shadow_def> s(new html::shadow_def());
    s->x = L(i * 1000, L::px);
    s->color.assign(gool::direct_word(0xFF000000u));
    s->next = from;
    from = s;
  }
  tool::handle<html::shadow_def> to = html::shadow_def::clone_list(from);
  for (html::shadow_def* s = to; s; s = s->next) s->x = L(s->x.number() + 10000, L::px);
  tool::handle<html::shadow_def> current = html::shadow_def::neutral_list(from);
  EXPECT_EQ(current->color.word(), 0x00000000FFFFFFFFull);
  EXPECT_NE(current->next.ptr(), from->next.ptr());  // a deep copy
  tool::handle<property_ctx> t(new property_ctx());
  t->property = html::css_property_id("box-shadow");
  t->from = tool::value::make_resource(from);
  t->to = tool::value::make_resource(to);
  t->current = tool::value::make_resource(current);
  property_ctx::interpolate(*t, page.view, page.box, 0.5f);
  int n = 0;
  bool all = true;
  const html::shadow_def* f = from;
  for (const html::shadow_def* s = current; s; s = s->next, f = f->next, ++n)
    all = all && s->x.number() == f->x.number() + 5000 && s->x.unit() == L::px &&
          s->color.word() == gool::direct_word(0xFF000000u);
  EXPECT_EQ(n, 100000);
  EXPECT_TRUE(all);
  t = nullptr;
  from = to = current = nullptr;

  // A radial gradient keeps its shape; the stops move.
  tool::handle<html::radial_gradient> g1(new html::radial_gradient()), g2(new html::radial_gradient()),
      g3(new html::radial_gradient());
  g1->add_stop(0, gool::direct_word(0xFF000000u));
  g2->add_stop(1, gool::direct_word(0xFF000000u));
  g3->add_stop(0, gool::direct_word(0xFF000000u));
  g3->shape = html::radial_gradient::shape_circle;
  EXPECT_TRUE(html::gradient::same_kind_and_stops(g1, g2));
  EXPECT_FALSE(html::gradient::same_kind_and_stops(g1, nullptr));
  t = new property_ctx();
  t->property = html::css_property_id("background-image");
  t->from = tool::value::make_resource(g1);
  t->to = tool::value::make_resource(g2);
  t->current = tool::value::make_resource(g3);
  property_ctx::interpolate(*t, page.view, page.box, 0.5f);
  EXPECT_EQ(g3->shape, html::radial_gradient::shape_circle);
  EXPECT_FLOAT_EQ(g3->stops[0].position, 0.5f);
}

TEST(PropertyTrack, ImagesCrossFadeThroughAMorphingImage) {
  track_page page;
  tool::handle<gool::bitmap> a(new gool::bitmap({2, 2}, true)), b(new gool::bitmap({3, 1}, true));
  tool::handle<gool::morphing_image> m(new gool::morphing_image(nullptr, nullptr, 0));
  tool::handle<property_ctx> t(new property_ctx());
  t->property = html::css_property_id("background-image");
  t->from = tool::value::make_resource(a);
  t->to = tool::value::make_resource(b);
  t->current = tool::value::make_resource(m);
  property_ctx::interpolate(*t, page.view, page.box, 0.25f);
  EXPECT_EQ(m->from.ptr(), a.ptr());
  EXPECT_EQ(m->to.ptr(), b.ptr());
  EXPECT_FLOAT_EQ(m->progress, 0.25f);
}

}  // namespace
