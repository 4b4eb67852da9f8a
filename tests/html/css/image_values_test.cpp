// Image references from declaration values, the document's image records and map cells, and the
// background, foreground, border, outline and list-style shorthands.
#include <gtest/gtest.h>

#include <string>

#include "gool/stock_image.h"
#include "html/css/image_values.h"
#include "html/css/keyword_table.h"
#include "html/css/style.h"
#include "html/dom/image_map.h"
#include "tool/color_word.h"
#include "values_of.h"

namespace {

using html::length_value;
using value_test::values_of;

constexpr uint64_t red = gool::color_word::direct(255, 0, 0, 255);
constexpr uint64_t blue = gool::color_word::direct(0, 0, 255, 255);

std::string lv(const length_value& l) { return std::to_string(l.unit()) + ":" + std::to_string(l.number()); }
std::string url_of(const html::image_ref& r) { return r.rec ? std::string(r.rec->url.c_str()) : "(null)"; }

struct fixture {
  values_of v;
  tool::handle<html::style> s{new html::style};
  explicit fixture(const char16_t* text) : v(text) {}
  html::document* doc() { return v.doc; }
};

TEST(ImageValue, ReferencesByUrl) {
  struct {
    const char16_t* text;
    bool ok;
    const char* url;
  } cases[] = {
      {u"url(a.png)", true, "http://site/a.png"},
      {u"\"url(b.png)\"", true, "http://site/b.png"},  // a string of the url(*) form
      {u"url(\"dir\\\\x.png\")", true, "http://site/dir/x.png"},
      {u"image-map(a, b, c)", false, "(null)"},
      {u"picture(a.png)", false, "(null)"},
      {u"\"a.png\"", false, "(null)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    fixture f(c.text);
    ASSERT_EQ(f.v.list.size(), 1u);
    html::image_ref ref;
    EXPECT_EQ(html::parse_image_value(f.doc(), ref, f.v.list[0]), c.ok);
    EXPECT_EQ(url_of(ref), c.url);
  }
}

TEST(ImageValue, RecordsAreSharedAndNoneClears) {
  fixture f(u"url(a.png) url(http://site/a.png) url(p.svg#frag) none");
  html::image_ref a, b, c;
  ASSERT_TRUE(html::parse_image_value(f.doc(), a, f.v.list[0]));
  ASSERT_TRUE(html::parse_image_value(f.doc(), b, f.v.list[1]));
  EXPECT_EQ(a.rec.ptr(), b.rec.ptr());
  EXPECT_EQ(a.rec->state, 255);
  ASSERT_TRUE(html::parse_image_value(f.doc(), c, f.v.list[2]));
  EXPECT_EQ(url_of(c), "http://site/p.svg#frag");
  EXPECT_TRUE(f.doc()->images.find(tool::string("http://site/p.svg")));  // the record before '#'
  EXPECT_EQ(f.doc()->images.size(), 3u);
  ASSERT_TRUE(html::parse_image_value(f.doc(), a, f.v.list[3]));
  EXPECT_EQ(a.rec.ptr(), html::image_rec::empty());
  EXPECT_FALSE(a.base);
  // A call named url with two arguments (which style text cannot spell) is no reference.
  tool::value two = tool::value::make_function(u"url");
  two.get_map()->append(tool::value(), tool::value(u"a.png"));
  two.get_map()->append(tool::value(), tool::value(u"b.png"));
  html::image_rec* before = b.rec.ptr();
  EXPECT_FALSE(html::parse_image_value(f.doc(), b, two));
  EXPECT_EQ(b.rec.ptr(), before);
  // Without a document nothing but none is read.
  EXPECT_FALSE(html::parse_image_value(nullptr, b, f.v.list[0]));
}

TEST(ImageValue, MapCells) {
  fixture f(u"image-map(icons, open) image-map(icons) image-map(nothing, x)");
  tool::handle<html::image_map> map(new html::image_map);
  f.doc()->image_maps[tool::wstring(u"icons")] = map.ptr();
  html::image_ref ref;
  ASSERT_TRUE(html::parse_image_value(f.doc(), ref, f.v.list[0]));
  ASSERT_TRUE(ref.base);
  auto* cell = static_cast<html::image_map_fragment*>(ref.base.ptr());
  EXPECT_EQ(cell->map.ptr(), map.ptr());
  EXPECT_EQ(cell->name.view(), tool::wchars(u"open"));
  ASSERT_TRUE(html::parse_image_value(f.doc(), ref, f.v.list[1]));
  EXPECT_EQ(static_cast<html::image_map_fragment*>(ref.base.ptr())->name.view(), tool::wchars(u""));
  ASSERT_TRUE(html::parse_image_value(f.doc(), ref, f.v.list[2]));
  EXPECT_FALSE(ref.rec);
  EXPECT_FALSE(ref.base);
}

TEST(Background, NoneResetsEveryField) {
  fixture f(u"none");
  f.s->background.attachment = 2;
  f.s->background.repeat = 4;
  f.s->background_color.assign(red);
  html::parse_background(f.doc(), *f.s, f.v.slice());
  const html::image_layer& l = f.s->background;
  EXPECT_EQ(l.image.rec.ptr(), html::image_rec::empty());
  EXPECT_EQ(l.attachment, 0);
  EXPECT_EQ(l.repeat, 1);
  for (const length_value& p : l.position) EXPECT_EQ(lv(p), "6:11");
  for (const length_value& z : l.size) EXPECT_EQ(lv(z), "6:11");
  EXPECT_EQ(f.s->background_color.word(), 0x00000000FFFFFFFFu);
  EXPECT_EQ(f.s->background_gradient.ptr(), html::null_gradient::instance());
}

TEST(Background, ItemsInAnyOrder) {
  fixture f(u"url(a.png) fixed red no-repeat linear-gradient(left, red, blue)");
  html::parse_background(f.doc(), *f.s, f.v.slice());
  EXPECT_EQ(url_of(f.s->background.image), "http://site/a.png");
  EXPECT_EQ(f.s->background.attachment, 1);
  EXPECT_EQ(f.s->background_color.word(), red);
  EXPECT_EQ(f.s->background.repeat, 1);
  ASSERT_EQ(f.s->background_gradient->kind(), html::gradient::linear_kind);
  EXPECT_EQ(f.s->background_gradient->stops.size(), 2u);
}

TEST(Background, FourColours) {
  struct {
    const char16_t* text;
    const char* gradient;  // "" when none is made
  } cases[] = {
      {u"red red blue blue", "3:0 3:0 -> 3:0 3:100000"},
      {u"red blue blue red", "3:0 3:0 -> 3:100000 3:0"},
      {u"red blue green white", ""},
      {u"red red blue", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    fixture f(c.text);
    html::parse_background(f.doc(), *f.s, f.v.slice());
    EXPECT_EQ(f.s->background_color.word(), red);
    const html::gradient* g = f.s->background_gradient;
    if (!*c.gradient) {
      EXPECT_EQ(g, html::null_gradient::instance());
      continue;
    }
    ASSERT_EQ(g->kind(), html::gradient::linear_kind);
    auto& lg = static_cast<const html::linear_gradient&>(*g);
    EXPECT_EQ(lv(lg.start.x) + " " + lv(lg.start.y) + " -> " + lv(lg.end.x) + " " + lv(lg.end.y), c.gradient);
    ASSERT_EQ(lg.stops.size(), 2u);
    EXPECT_EQ(lg.stops[0].color.word(), red);
    EXPECT_EQ(lg.stops[0].position, 0.0f);
    EXPECT_EQ(lg.stops[1].color.word(), blue);
    EXPECT_EQ(lg.stops[1].position, 1.0f);
    EXPECT_EQ(lg.angle, html::gradient::unset_position);
  }
}

TEST(Background, ParseStops) {
  // A fifth colour ends the parse there: the repeat word after it is not read.
  fixture five(u"red red blue blue green no-repeat");
  html::parse_background(five.doc(), *five.s, five.v.slice());
  EXPECT_EQ(five.s->background.repeat, 1);
  EXPECT_EQ(five.s->background_gradient->kind(), html::gradient::linear_kind);
  // A value that fits no item ends the parse; what follows is ignored.
  fixture stop(u"url(a.png) \"junk\" fixed");
  html::parse_background(stop.doc(), *stop.s, stop.v.slice());
  EXPECT_EQ(url_of(stop.s->background.image), "http://site/a.png");
  EXPECT_EQ(stop.s->background.attachment, 0);
  for (const length_value& p : stop.s->background.position) EXPECT_EQ(lv(p), "6:11");
}

TEST(Foreground, LastColourWinsAndNoGradient) {
  fixture f(u"red red blue blue");
  html::parse_foreground(f.doc(), *f.s, f.v.slice());
  EXPECT_EQ(f.s->foreground_color.word(), blue);
  EXPECT_EQ(f.s->foreground_gradient.ptr(), html::null_gradient::instance());
  EXPECT_FALSE(f.s->background_gradient);  // the background is left alone
}

TEST(BorderShorthands, Sides) {
  fixture all(u"solid 2px red");
  html::parse_border(*all.s, all.v.slice());
  int32_t solid = 0;
  ASSERT_TRUE(html::keyword_lookup(html::keywords::border_style, u"solid", solid));
  for (int side = 0; side < 4; ++side) {
    EXPECT_EQ(all.s->border_styles[side], solid);
    EXPECT_EQ(lv(all.s->border_widths[side]), "7:2000");
    EXPECT_EQ(all.s->border_colors[side].word(), red);
  }
  fixture top(u"\"what\" 3 blue");
  html::parse_border_side(*top.s, 1, top.v.slice());
  EXPECT_EQ(top.s->border_styles[1], html::int_unset);
  EXPECT_EQ(lv(top.s->border_widths[1]), "13:3000");  // a bare number is in dip
  EXPECT_EQ(top.s->border_colors[1].word(), blue);
  EXPECT_FALSE(top.s->border_widths[0].is_set());

  // "none" is a border style: it turns the border off whatever width was set before.
  fixture none(u"none");
  for (int32_t& side : none.s->border_styles) side = solid;
  html::parse_border(*none.s, none.v.slice());
  for (int32_t side : none.s->border_styles) EXPECT_EQ(side, 0);
  fixture off(u"none");
  off.s->outline_style = solid;
  html::parse_outline(*off.s, off.v.slice());
  EXPECT_EQ(off.s->outline_style, 0);

  fixture inherit(u"inherit");
  html::parse_border_side(*inherit.s, 3, inherit.v.slice());
  EXPECT_EQ(inherit.s->border_styles[3], int32_t(0x80000001u));
  EXPECT_EQ(lv(inherit.s->border_widths[3]), "6:12");
  EXPECT_EQ(inherit.s->border_colors[3].word(), gool::color_v::inherit);
}

TEST(BorderShorthands, Outline) {
  fixture f(u"2 3 dotted red 4px");
  html::parse_outline(*f.s, f.v.slice());
  EXPECT_EQ(lv(f.s->outline_width), "14:2000");  // plain numbers stay numbers
  EXPECT_EQ(lv(f.s->outline_offset), "7:4000");   // every later length is the offset
  EXPECT_EQ(f.s->outline_color.word(), red);
  int32_t dotted = 0;
  ASSERT_TRUE(html::keyword_lookup(html::keywords::border_style, u"dotted", dotted));
  EXPECT_EQ(f.s->outline_style, dotted);
}

TEST(ListStyle, Items) {
  fixture f(u"none");
  f.s->list_style_type = 5;
  html::parse_list_style(f.doc(), *f.s, f.v.slice());
  EXPECT_EQ(f.s->list_style_type, 0);

  fixture g(u"url(m.png) inside square");
  html::parse_list_style(g.doc(), *g.s, g.v.slice());
  EXPECT_EQ(url_of(g.s->list_style_image), "http://site/m.png");
  int32_t inside = 0, square = 0;
  ASSERT_TRUE(html::keyword_lookup(html::keywords::list_style_position, u"inside", inside));
  ASSERT_TRUE(html::keyword_lookup(html::keywords::list_style_type, u"square", square));
  EXPECT_EQ(g.s->list_style_position, inside);
  EXPECT_EQ(g.s->list_style_type, square);
}

}  // namespace
