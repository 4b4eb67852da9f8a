// Gradient calls read into gradient records, the filled-in stop positions, comparison, hashing and
// copies of the records, and the in-between gradients of transitions.
#include <gtest/gtest.h>

#include <string>

#include "html/css/color_interpolation.h"
#include "html/css/gradient_values.h"
#include "tool/color_word.h"
#include "values_of.h"

namespace {

using html::gradient;
using html::length_value;
using html::linear_gradient;
using html::radial_gradient;
using value_test::values_of;

constexpr uint64_t red = gool::color_word::direct(255, 0, 0, 255);
constexpr uint64_t blue = gool::color_word::direct(0, 0, 255, 255);
constexpr uint64_t green = gool::color_word::direct(0, 128, 0, 255);

std::string lv(const length_value& l) { return std::to_string(l.unit()) + ":" + std::to_string(l.number()); }
std::string pair(const html::length_pair& p) { return lv(p.x) + " " + lv(p.y); }
std::string positions(const gradient& g) {
  std::string s;
  for (const gradient::stop& st : g.stops) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%g", s.empty() ? "" : " ", double(st.position));
    s += b;
  }
  return s;
}

bool parse(tool::handle<gradient>& g, const char16_t* text) {
  values_of v(text);
  EXPECT_EQ(v.list.size(), 1u);
  return html::parse_gradient(g, v.list[0]);
}

TEST(GradientValues, LinearPointsAndStops) {
  struct {
    const char16_t* text;
    bool ok;
    const char* start;
    const char* end;
    const char* stops;
  } cases[] = {
      {u"linear-gradient(to left, red, blue)", true, "3:100000 3:50000", "0:0 0:0", "0 1"},
      {u"linear-gradient(left, red, blue)", true, "3:0 3:50000", "0:0 0:0", "0 1"},
      {u"linear-gradient(top 10px, right, red, blue)", true, "7:10000 3:0", "3:100000 3:50000", "0 1"},
      {u"linear-gradient(10px 20px, red, blue)", true, "7:10000 7:20000", "0:0 0:0", "0 1"},
      {u"linear-gradient(to bottom, red, blue)", true, "3:50000 3:0", "0:0 0:0", "0 1"},
      // Three words are no point: they are read as a stop, which ends the parse.
      {u"linear-gradient(to top left, red, blue)", false, "0:0 0:0", "0:0 0:0", ""},
      {u"linear-gradient(red, blue 40%, green)", true, "0:0 0:0", "0:0 0:0", "0 0.4 1"},
      {u"linear-gradient(left, red 60%, blue 20%)", true, "3:0 3:50000", "0:0 0:0", "0.6 0.6"},
      {u"linear-gradient(left, red, blue, green, red 80%, blue)", true, "3:0 3:50000", "0:0 0:0",
       "0 0.266667 0.533333 0.8 1"},
      // A bad stop: the gradient is stored with the stops read before it, unfilled.
      {u"linear-gradient(left, red, blue 10px, green)", false, "3:0 3:50000", "0:0 0:0", "inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    tool::handle<gradient> g;
    EXPECT_EQ(parse(g, c.text), c.ok);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->kind(), gradient::linear_kind);
    auto& lg = static_cast<linear_gradient&>(*g);
    EXPECT_EQ(pair(lg.start), c.start);
    EXPECT_EQ(pair(lg.end), c.end);
    EXPECT_EQ(positions(lg), c.stops);
  }
}

TEST(GradientValues, StopColoursAndAngle) {
  tool::handle<gradient> g;
  ASSERT_TRUE(parse(g, u"linear-gradient(to right, 90deg, red, blue 40%, green)"));
  auto& lg = static_cast<linear_gradient&>(*g);
  EXPECT_NEAR(lg.angle, 1.5707963, 1e-5);
  ASSERT_EQ(lg.stops.size(), 3u);
  EXPECT_EQ(lg.stops[0].color.word(), red);
  EXPECT_EQ(lg.stops[1].color.word(), blue);
  EXPECT_EQ(lg.stops[2].color.word(), green);

  ASSERT_TRUE(parse(g, u"linear-gradient(red, blue, green)"));
  EXPECT_EQ(static_cast<linear_gradient&>(*g).angle, gradient::unset_position);
}

TEST(GradientValues, FailuresLeaveTheTargetAlone) {
  tool::handle<gradient> keep(new linear_gradient);
  for (const char16_t* text : {u"linear-gradient(red, blue)", u"conic-gradient(red, blue, green)",
                               u"Linear-gradient(red, blue, green)", u"red"}) {
    tool::handle<gradient> g = keep;
    EXPECT_FALSE(parse(g, text)) << tool::string(tool::wchars(text)).c_str();
    EXPECT_EQ(g.ptr(), keep.ptr());
  }
  tool::handle<gradient> g = keep;
  EXPECT_TRUE(parse(g, u"none"));
  EXPECT_EQ(g.ptr(), html::null_gradient::instance());
}

TEST(GradientValues, RadialShapeSizeAndCentre) {
  struct {
    const char16_t* text;
    int shape, size;
    const char* center;
    const char* radius;
  } cases[] = {
      {u"radial-gradient(circle closest-side at 10px 20px, red, blue)", 1, 0, "7:10000 7:20000", "0:0 0:0"},
      {u"radial-gradient(ellipse 30px 20px, red, blue)", 0, 3, "0:0 0:0", "7:30000 7:20000"},
      {u"radial-gradient(circle 40px, red, blue)", 0, 3, "0:0 0:0", "7:40000 7:40000"},
      {u"radial-gradient(ellipse farthest-side at 10px 20px, red, blue)", 2, 2, "7:10000 7:20000", "0:0 0:0"},
      {u"radial-gradient(circle contain, red, blue)", 1, 0, "0:0 0:0", "0:0 0:0"},
      {u"radial-gradient(ellipse cover, red, blue)", 2, 3, "0:0 0:0", "0:0 0:0"},
      // The centre first, then the shape from the next argument.
      {u"radial-gradient(left top, circle farthest-side, red, blue)", 1, 2, "3:0 3:0", "0:0 0:0"},
      {u"radial-gradient(center, 10px 5px, red, blue)", 0, 3, "3:50000 3:50000", "7:10000 7:5000"},
      {u"radial-gradient(circle, red, blue)", 1, 3, "0:0 0:0", "0:0 0:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    tool::handle<gradient> g;
    ASSERT_TRUE(parse(g, c.text));
    ASSERT_EQ(g->kind(), gradient::radial_kind);
    auto& rg = static_cast<radial_gradient&>(*g);
    EXPECT_EQ(rg.shape, c.shape);
    EXPECT_EQ(rg.size, c.size);
    EXPECT_EQ(pair(rg.center), c.center);
    EXPECT_EQ(pair(rg.radius), c.radius);
    EXPECT_EQ(positions(rg), "0 1");
  }
}

TEST(GradientValues, SizeKeywords) {
  struct {
    const char16_t* word;
    int size;
  } cases[] = {{u"closest-side", 0}, {u"contain", 0}, {u"closest-corner", 1}, {u"farthest-side", 2},
               {u"farthest-corner", 3}, {u"cover", 3}, {u"Cover", -1}, {u"nearest", -1}};
  for (const auto& c : cases) {
    int32_t size = -1;
    EXPECT_EQ(html::parse_radial_size(tool::value(c.word), size), c.size >= 0);
    EXPECT_EQ(size, c.size);
  }
}

tool::handle<gradient> read(const char16_t* text) {
  tool::handle<gradient> g;
  EXPECT_TRUE(parse(g, text));
  return g;
}

TEST(GradientRecords, EqualityHashAndCopies) {
  auto a = read(u"linear-gradient(left, red, blue)");
  auto b = read(u"linear-gradient(left, red 0%, blue)");
  EXPECT_TRUE(a->equals(*b));
  EXPECT_EQ(a->hash(), b->hash());
  // An unset position compares and hashes as 0.
  a->stops[0].position = gradient::unset_position;
  EXPECT_TRUE(a->equals(*b));
  EXPECT_EQ(a->hash(), b->hash());
  auto c = read(u"linear-gradient(right, red, blue)");
  EXPECT_TRUE(a->differs(*c));
  auto d = read(u"radial-gradient(circle 40px, red, blue)");
  EXPECT_FALSE(a->equals(*d));

  tool::handle<gradient> copy = d->clone();
  EXPECT_TRUE(copy->equals(*d));
  EXPECT_NE(copy->stops.head(), d->stops.head());  // a stop array of its own
  copy->stops[0].position = 0.5f;
  EXPECT_EQ(d->stops[0].position, 0.0f);
  EXPECT_EQ(html::null_gradient::instance()->clone()->kind(), gradient::null_kind);
  EXPECT_NE(html::null_gradient::instance()->clone().ptr(), html::null_gradient::instance());
}

TEST(GradientRecords, Compatibility) {
  struct {
    const char16_t* a;
    const char16_t* b;
    bool compatible;
  } cases[] = {
      {u"linear-gradient(left, red, blue)", u"linear-gradient(right, green, red)", true},
      {u"linear-gradient(left, red, blue)", u"linear-gradient(left, red, blue, green)", false},
      {u"linear-gradient(left, red, blue)", u"linear-gradient(left, to right, red, blue)", false},  // end in one
      {u"linear-gradient(left, 1rad, red, blue)", u"linear-gradient(left, red, blue)", false},  // angle
      {u"linear-gradient(left, red, blue)", u"radial-gradient(circle, red, blue)", false},
      {u"radial-gradient(circle, red, blue)", u"radial-gradient(circle, blue, red)", true},
      {u"radial-gradient(circle, red, blue)", u"radial-gradient(ellipse, red, blue)", false},
      {u"radial-gradient(circle, red, blue)", u"radial-gradient(circle closest-side, red, blue)", false},
      {u"radial-gradient(circle farthest-corner at 1px 2px, red, blue)", u"radial-gradient(circle, red, blue)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.a)).c_str());
    EXPECT_EQ(read(c.a)->is_compatible(*read(c.b)), c.compatible);
  }
}

TEST(GradientRecords, ValuesAndTransparency) {
  auto l = read(u"linear-gradient(left, red, blue)");
  tool::value v = l->to_value();
  ASSERT_TRUE(v.is_function());
  EXPECT_EQ(v.get_map()->name.view(), tool::wchars(u"linear-gradient"));
  EXPECT_EQ(v.size(), 0u);
  EXPECT_EQ(read(u"radial-gradient(circle, red, blue)")->to_value().get_map()->name.view(),
            tool::wchars(u"radial-gradient"));
  EXPECT_TRUE(html::null_gradient::instance()->to_value().is_undefined());

  EXPECT_FALSE(l->is_transparent());
  EXPECT_TRUE(read(u"linear-gradient(left, red, transparent)")->is_transparent());
  EXPECT_TRUE(html::null_gradient::instance()->is_transparent());
  EXPECT_STREQ(l->type_name().start, "linear_gradient");
}

// ---- Interpolation

tool::handle<linear_gradient> linear(std::initializer_list<std::pair<uint64_t, float>> stops) {
  tool::handle<linear_gradient> g(new linear_gradient);
  for (auto [c, p] : stops) g->add_stop(p, c);
  return g;
}

TEST(GradientInterpolation, Stops) {
  constexpr float unset = gradient::unset_position;
  html::interpolation_context ctx;
  auto from = linear({{red, 0.0f}, {red, 1.0f}});
  auto to = linear({{blue, 0.2f}, {blue, 0.8f}});
  auto result = linear({{0, unset}, {0, unset}});
  result->interpolate(ctx, *from, *to, 0.5);
  EXPECT_EQ(positions(*result), "0.1 0.9");
  EXPECT_EQ(result->stops[0].color.word(), html::color_values::interpolate(nullptr, red, blue, 0.5));
  EXPECT_EQ(result->stops[0].color.word(), gool::color_word::direct(127, 0, 127, 255));

  // A from stop without a position keeps the result's own, which the fill-in completes.
  auto from2 = linear({{red, 0.0f}, {red, unset}, {red, 1.0f}});
  auto result2 = linear({{0, unset}, {0, unset}, {0, unset}});
  result2->interpolate(ctx, *from2, *to, 0.5);
  EXPECT_EQ(positions(*result2), "0.1 0.3 0.5");

  // Extra from stops move toward the shared default stop: no colour, position 0.
  auto from3 = linear({{red, 0.0f}, {red, 0.5f}, {red, 1.0f}});
  auto result3 = linear({{0, unset}, {0, unset}, {0, unset}});
  result3->interpolate(ctx, *from3, *to, 0.5);
  EXPECT_EQ(positions(*result3), "0.1 0.65 0.65");  // 1 → 0 gives 0.5, raised to the running 0.65
}

TEST(GradientInterpolation, LinearGeometryAndAngle) {
  html::interpolation_context ctx;
  auto from = linear({{red, 0.0f}});
  auto to = linear({{red, 0.0f}});
  from->start.x.set_percent(0);
  to->start.x.set_percent(100);
  from->end.x = length_value(10000, length_value::px);
  to->end.x.set_percent(50);
  to->angle = 1.0f;
  auto result = linear({{red, 0.0f}});
  result->interpolate(ctx, *from, *to, 0.25);
  EXPECT_EQ(lv(result->start.x), "3:25000");
  result->interpolate(ctx, *from, *to, 0.5);
  EXPECT_EQ(lv(result->end.x), "3:25000");
  EXPECT_EQ(result->angle, gradient::unset_position);  // from's angle is unset
  from->angle = 0.5f;
  to->angle = gradient::unset_position;  // counts as 0
  result->interpolate(ctx, *from, *to, 0.5);
  EXPECT_FLOAT_EQ(result->angle, 0.25f);
}

TEST(GradientInterpolation, RadialKeepsItsShapeAndSize) {
  html::interpolation_context ctx;
  tool::handle<radial_gradient> from(new radial_gradient), to(new radial_gradient), result(new radial_gradient);
  for (auto* g : {from.ptr(), to.ptr(), result.ptr()}) g->add_stop(0, red);
  from->shape = 1, from->size = 0, to->shape = 0, to->size = 2;
  result->shape = 2, result->size = 1;
  from->radius.x = length_value(10000, length_value::px);
  to->radius.x = length_value(30000, length_value::px);
  from->third.y = length_value(0, length_value::px);
  to->third.y = length_value(8000, length_value::px);
  result->interpolate(ctx, *from, *to, 0.5);
  EXPECT_EQ(result->shape, 2);
  EXPECT_EQ(result->size, 1);
  EXPECT_EQ(lv(result->radius.x), "7:20000");
  EXPECT_EQ(lv(result->third.y), "7:4000");
}

}  // namespace
