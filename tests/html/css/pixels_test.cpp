// Length resolution: per-unit conversions with fake views and fixture elements, the integer
// conversions, font sizes, var() lookups and interpolation.
#include "html/css/pixels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "html/dom/attribute_names.h"

namespace {

using L = html::length_value;

struct fake_view : html::length_view {
  pair ppi{96, 96};
  bool dips = false;
  pair size{800, 600};
  int size_marks = 0;
  html::zero_advance zero;
  int measured = 0;
  float advance = 8;

  pair pixels_per_inch() override { return ppi; }
  bool px_as_dip() override { return dips; }
  pair viewport_size() override { return size; }
  gool::geom::rect_t<int> work_area(const gool::geom::rect_t<int>&) override { return {0, 0, 1279, 999}; }
  void mark_size_dependent() override { ++size_marks; }
  float zero_advance(html::length_element*) override {
    return zero.get([&] {
      ++measured;
      return advance;
    });
  }
};

struct fixture_element : html::length_element {
  fixture_element* parent = nullptr;
  fixture_element* root = nullptr;
  L font{12000, L::pt};
  float zoom = INFINITY;
  L height;
  gool::geom::point_t<int> laid{400, 300};
  int32_t min_w = 50, max_w = 500, min_h = html::size_unset, max_h = 120;
  bool unsettled = false;
  int32_t definite = 640, base_height = 480;
  uint32_t var_atom = 0;
  L var_value;
  bool has_var = false;

  length_element* length_parent() override { return parent; }
  length_element* length_root() override { return root; }
  L used_font_size() override { return font; }
  float used_zoom() override { return zoom; }
  L used_height() override { return height; }
  gool::geom::point_t<int> laid_out_size() override { return laid; }
  int32_t min_content_width() override { return min_w; }
  int32_t max_content_width() override { return max_w; }
  int32_t min_content_height() override { return min_h; }
  int32_t max_content_height() override { return max_h; }
  bool sizes_not_settled() override { return unsettled; }
  int32_t definite_width() override { return definite; }
  int32_t percent_base_height() override { return base_height; }
  bool custom_property_length(uint32_t atom, L& out) override {
    if (!has_var || atom != var_atom) return false;
    out = var_value;
    return true;
  }
};

L parsed(const char16_t* text) {
  L l;
  l.parse(tool::wchars(text), 2);
  return l;
}

float width_of(const char16_t* text, html::length_view* v, html::length_element* e, int wb = 0, int hb = 0) {
  html::pixels p(v, e, parsed(text), wb, hb);
  return p.width_pixels();
}
float height_of(const char16_t* text, html::length_view* v, html::length_element* e, int wb = 0, int hb = 0) {
  html::pixels p(v, e, parsed(text), wb, hb);
  return p.height_pixels();
}

TEST(Pixels, AbsoluteUnitsAt96And144) {
  fake_view v;
  struct row {
    const char16_t* text;
    float at96, at144;
  };
  const row rows[] = {
      {u"1in", 96, 144}, {u"72pt", 96, 144}, {u"2.54cm", 96, 144}, {u"1pc", 16, 24},
      {u"96dip", 96, 144}, {u"1dip", 1, 1.5f}, {u"1.2px", 1.2f, 1.2f}, {u"10px", 10, 10},
      {u"25.4mm", 96, 144}, {u"3ppx", 3, 3}, {u"thin", 1, 1.5f}, {u"medium", 2, 3},
      {u"thick", 3, 4.5f}, {u"system-border-width", 10, 10},
  };
  for (const row& r : rows) EXPECT_FLOAT_EQ(width_of(r.text, &v, nullptr), r.at96) << r.at96;
  v.ppi = {144, 144};
  for (const row& r : rows) EXPECT_FLOAT_EQ(width_of(r.text, &v, nullptr), r.at144) << r.at144;
  v.dips = true;
  EXPECT_FLOAT_EQ(width_of(u"10px", &v, nullptr), 15);
  v.ppi = {192, 192};
  EXPECT_FLOAT_EQ(width_of(u"thin", &v, nullptr), 2);
  EXPECT_FLOAT_EQ(width_of(u"medium", &v, nullptr), 4);
  EXPECT_FLOAT_EQ(width_of(u"thick", &v, nullptr), 6);
}

TEST(Pixels, FontRelativeUnitsAndZoom) {
  fake_view v;
  fixture_element root, parent, e;
  root.font = L(20000, L::pt);
  e.parent = &parent;
  e.root = &root;
  EXPECT_FLOAT_EQ(width_of(u"2em", &v, &e), 32);  // 24 pt at 96 ppi
  EXPECT_FLOAT_EQ(width_of(u"2ex", &v, &e), 16);
  EXPECT_FLOAT_EQ(width_of(u"1rem", &v, &e), 20.0f * 96 / 72);
  e.font = L(16, L::px);  // not in points: em counts 0
  EXPECT_FLOAT_EQ(width_of(u"2em", &v, &e), 0);
  e.font = L(12000, L::pt);
  e.zoom = 1;
  parent.zoom = 2;
  EXPECT_FLOAT_EQ(width_of(u"2em", &v, &e), 64);
  EXPECT_FLOAT_EQ(width_of(u"10dip", &v, &e), 20);
  EXPECT_FLOAT_EQ(width_of(u"10px", &v, &e), 10);  // device pixels are not zoomed
  EXPECT_FLOAT_EQ(width_of(u"10ppx", &v, &e), 10);
  EXPECT_FLOAT_EQ(width_of(u"50%", &v, &e, 200), 100);  // nor are percentages
  e.zoom = INFINITY;  // the element's own zoom unset: no zoom
  EXPECT_FLOAT_EQ(width_of(u"10dip", &v, &e), 10);
}

TEST(Pixels, PercentagesAndTheirBases) {
  fake_view v;
  fixture_element parent, e;
  e.parent = &parent;
  EXPECT_FLOAT_EQ(width_of(u"50%", &v, &e, 200), 100);
  EXPECT_FLOAT_EQ(width_of(u"50%", &v, &e), 320);   // the parent's definite width
  EXPECT_FLOAT_EQ(height_of(u"50%", &v, &e), 240);  // the element's percentage base height
  EXPECT_FLOAT_EQ(height_of(u"50%", &v, &e, 0, 100), 50);
  EXPECT_FLOAT_EQ(width_of(u"50%", &v, &parent), 640);  // no parent: the work area
  EXPECT_FLOAT_EQ(height_of(u"10%", &v, &parent), 100);
  e.unsettled = true;
  EXPECT_FLOAT_EQ(height_of(u"50%", &v, &e, 0, 100), 0);
  EXPECT_FLOAT_EQ(width_of(u"50%", &v, &e, 200), 100);
}

TEST(Pixels, LayoutSizesAndViewportUnits) {
  fake_view v;
  fixture_element e;
  html::pixels wp(&v, &e, L(50000, L::width_percent));
  EXPECT_FLOAT_EQ(wp.width_pixels(), 200);
  html::pixels hp(&v, &e, L(50000, L::height_percent));
  EXPECT_FLOAT_EQ(hp.width_pixels(), 150);
  // height(N%) along the vertical axis: a relative own height uses the height base, else the
  // max-content height unscaled; an absolute own height is converted and scaled.
  EXPECT_FLOAT_EQ(hp.height_pixels(), 120);
  html::pixels hb(&v, &e, L(50000, L::height_percent), 0, 80);
  EXPECT_FLOAT_EQ(hb.height_pixels(), 40);
  e.height = L(200000, L::px);
  EXPECT_FLOAT_EQ(hp.height_pixels(), 100);
  EXPECT_FLOAT_EQ(width_of(u"10vw", &v, &e), 80);
  EXPECT_FLOAT_EQ(height_of(u"10vh", &v, &e), 60);
  EXPECT_FLOAT_EQ(width_of(u"10vmin", &v, &e), 60);
  EXPECT_FLOAT_EQ(width_of(u"10vmax", &v, &e), 80);
  EXPECT_EQ(v.size_marks, 4);
  EXPECT_FLOAT_EQ(width_of(u"min-content", &v, &e), 50);
  EXPECT_FLOAT_EQ(height_of(u"min-content", &v, &e), 0);  // unset
  EXPECT_FLOAT_EQ(height_of(u"max-content", &v, &e), 120);
  e.unsettled = true;
  EXPECT_FLOAT_EQ(wp.width_pixels(), 0);
  EXPECT_FLOAT_EQ(width_of(u"10vw", &v, &e), 0);
  // Products that would overflow an i32 saturate.
  e.unsettled = false;
  e.laid = {2000000000, 5};
  html::pixels big(&v, &e, L(5000000, L::width_percent));
  EXPECT_FLOAT_EQ(big.width_pixels(), float(INT32_MAX));
}

TEST(Pixels, ZeroAdvanceIsMeasuredOnce) {
  fake_view v;
  fixture_element e;
  EXPECT_FLOAT_EQ(width_of(u"2ch", &v, &e), 16);
  EXPECT_FLOAT_EQ(width_of(u"3ch", &v, &e), 24);
  EXPECT_EQ(v.measured, 1);
  fake_view failing;
  failing.advance = NAN;
  EXPECT_FLOAT_EQ(width_of(u"2ch", &failing, &e), 0);
  EXPECT_FLOAT_EQ(width_of(u"2ch", &failing, &e), 0);
  EXPECT_EQ(failing.measured, 1);
}

TEST(Pixels, VarReferencesResolveAndCyclesFallBack) {
  fake_view v;
  fixture_element e;
  uint32_t gap = uint32_t(html::attribute_name_to_id("--pixels-gap"));
  L ref(4000, L::px);
  ref.units[0] |= gap << 8;
  html::pixels unresolved(&v, &e, ref);
  EXPECT_FLOAT_EQ(unresolved.width_pixels(), 4);  // the fallback
  e.has_var = true;
  e.var_atom = gap;
  e.var_value = L(10000, L::dip);
  html::pixels resolved(&v, &e, ref);
  EXPECT_FLOAT_EQ(resolved.width_pixels(), 10);
  EXPECT_EQ(resolved.length.unit(), L::dip);
  // The property defined through itself: the chain is cut and the fallback applies.
  e.var_value = ref;
  e.var_value.numbers[0] = 7000;
  html::pixels cyclic(&v, &e, ref);
  EXPECT_FLOAT_EQ(cyclic.width_pixels(), 4);
}

TEST(Pixels, ImagePositionsAlignTheImagePoint) {
  fake_view v;
  html::image_position_pixels p50(&v, nullptr, parsed(u"50%"), 300, 200, 100, 50);
  EXPECT_FLOAT_EQ(p50.width_pixels(), 100);
  EXPECT_FLOAT_EQ(p50.height_pixels(), 75);
  html::image_position_pixels p100(&v, nullptr, parsed(u"100%"), 300, 200, 100, 50);
  EXPECT_FLOAT_EQ(p100.width_pixels(), 200);
}

TEST(ToPixels, IntegerConversions) {
  fake_view v;
  L font(12000, L::pt);
  html::lengths::bases b{200, 100};
  struct row {
    const char16_t* text;
    bool vertical;
    int32_t want;
  };
  const row rows[] = {
      {u"1.2px", false, 2},  {u"-1.2px", false, -2}, {u"1px", false, 1},  {u"1.2ppx", false, 2},
      {u"2.54cm", false, 96}, {u"1in", false, 96},   {u"72pt", false, 96}, {u"96dip", false, 96},
      {u"2em", false, 32},   {u"50%", false, 100},   {u"50%", true, 50},  {u"thin", false, 1},
      {u"medium", false, 2}, {u"thick", false, 3},   {u"10vw", false, 80}, {u"2*", false, 0},
      {u"5#", false, 0},     {u"1e10cm", false, 2863312},  // the clamped length, converted
  };
  for (const row& r : rows)
    EXPECT_EQ(html::lengths::to_pixels(parsed(r.text), font, b, r.vertical, &v), r.want) << r.want;
  EXPECT_EQ(html::lengths::to_pixels(parsed(u"10vw"), font, b, false, nullptr), 0);
  v.ppi = {96, 40};  // thin stays one pixel at a low resolution
  EXPECT_EQ(html::lengths::to_pixels(parsed(u"thin"), font, b, false, &v), 1);
  v.ppi = {96, 144};
  EXPECT_EQ(html::lengths::to_pixels(parsed(u"1dip"), font, b, false, &v), 2);  // 1.5 rounds up
  v.dips = true;
  EXPECT_EQ(html::lengths::to_pixels(parsed(u"10px"), font, b, false, &v), 15);
  EXPECT_EQ(html::lengths::to_pixels(parsed(u"2em"), L(16000, L::px), b, false, &v), 32);  // via to_pixels_abs
}

TEST(ToPixels, AbsoluteAtTheDefaultProvider) {
  gool::resolution_provider::instance().set_pixels_per_inch({96, 96});
  struct row {
    L l;
    int32_t want;
  };
  const row rows[] = {
      {L(5, L::keyword), 2}, {L(9, L::keyword), 1}, {L(10, L::keyword), 3}, {L(20, L::keyword), 10},
      {L(4, L::keyword), -7}, {L(11, L::keyword), -7}, {L(1200, L::px), 2}, {L(1200, L::plain_number), 2},
      {L(72000, L::pt), 96}, {L(1, L::size_step), 0}, {L(1000, L::em), -7}, {L(1000, L::percent), -7},
  };
  for (const row& r : rows) EXPECT_EQ(html::lengths::to_pixels_abs(r.l, -7), r.want) << r.l.unit();
  gool::resolution_provider::instance().refresh_pixels_per_inch();
}

TEST(FontSize, ResolvesToPoints) {
  fake_view v;
  struct row {
    L l;
    int32_t parent;
    int32_t want;
  };
  const row rows[] = {
      {L(1, L::size_step), 14000, 18000},  {L(-1, L::size_step), 14000, 12000},
      {L(4, L::size_step), 14000, 36000},  {L(-1, L::size_step), 40000, 36000},
      {L(2000, L::em), 12000, 24000},      {L(150000, L::percent), 12000, 18000},
      {L(2, L::keyword), 12000, 7500},     {L(5, L::keyword), 20000, 14000},
      {L(12, L::keyword), 13000, 13000},   {L(-1, L::keyword), 12000, 10000},
      {L(1, L::keyword), 10000, 12000},    {L(20, L::keyword), 12000, 7500},  // 10 px
      {L(16000, L::px), 12000, 12000},     {L(96000, L::dip), 1, 72000},
      {L(1000, L::in), 1, 72000},          {L(3000, L::pc), 1, 36000},
      {L(0, L::unset), 13000, 13000},      {L(2000, L::ch), 13000, 13000},
      {L(10000, L::vw), 1, 60000},         // 80 px
  };
  for (const row& r : rows) {
    L l(r.l);
    html::lengths::resolve_font_size(l, &v, L(r.parent, L::pt));
    EXPECT_EQ(l.unit(), L::pt) << r.want;
    EXPECT_EQ(l.number(), r.want) << r.want;
  }
  L calc(50000, L::width_percent);
  html::lengths::resolve_font_size(calc, &v, L(12000, L::pt));
  EXPECT_EQ(calc.unit(), L::width_percent);
}

TEST(Interpolate, CommonUnits) {
  fake_view v;
  fixture_element e;
  struct row {
    L from, to;
    double progress;
    uint32_t unit;
    int32_t want;
  };
  const row rows[] = {
      {L(10000, L::px), L(50000, L::percent), 0.5, L::percent, 25000},
      {L(1000, L::flex), L(3000, L::flex), 0.5, L::flex, 2000},
      {L(10000, L::px), L(2000, L::flex), 0.5, L::flex, 1000},
      {L(10000, L::px), L(30000, L::px), 0.25, L::px, 15000},
      {L(10000, L::px), L(72000, L::pt), 0.5, L::ppx, 53000},
  };
  for (const row& r : rows) {
    L out;
    EXPECT_TRUE(html::lengths::interpolate(out, &v, &e, r.from, r.to, r.progress));
    EXPECT_EQ(out.unit(), r.unit);
    EXPECT_EQ(out.number(), r.want);
  }
  L out(25000, L::percent);
  EXPECT_FALSE(html::lengths::interpolate(out, &v, &e, L(10000, L::px), L(50000, L::percent), 0.5));
}

TEST(PixelsOrFlex, SplitsWeightsFromSizes) {
  fake_view v;
  int32_t px = -1, flex = -1;
  html::lengths::pixels_or_flex_int(L(), &v, nullptr, 100, px, flex);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(flex, 0);
  html::lengths::pixels_or_flex_int(L(2500, L::flex), &v, nullptr, 100, px, flex);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(flex, 2500);
  html::lengths::pixels_or_flex_int(L(25500, L::percent), &v, nullptr, 10, px, flex);
  EXPECT_EQ(px, 3);  // 2.55 rounds to 3
  EXPECT_EQ(flex, 0);
  html::lengths::pixels_or_flex(L(10000, L::vh), &v, nullptr, 0, px, flex);
  EXPECT_EQ(px, 60);
}

}  // namespace
