// The setter's shorthands and composite properties: box edges by value count, fonts with the
// application's default font, SVG paint servers, interned names, handler lists and animations.
#include <gtest/gtest.h>

#include <string>

#include "gool/application.h"
#include "gool/path_image.h"
#include "html/css/style.h"
#include "html/css/ease.h"
#include "html/css/gradient.h"
#include "html/css/shadow_def.h"
#include "html/css/style_setter.h"
#include "html/css/transition_def.h"
#include "setter_fixture.h"

namespace {

using setter_test::setter;
using setter_test::show;

std::string lv(const html::length_value& l) { return show(l.to_value()); }
std::string edges(const html::length_value (&e)[4]) {
  return lv(e[0]) + " | " + lv(e[1]) + " | " + lv(e[2]) + " | " + lv(e[3]);
}
std::string narrow(const tool::wstring& w) { return tool::string(w.view()).c_str(); }

// An application whose default font is a fixed face, installed for the scope.
class fake_application : public gool::application {
 public:
  tool::handle<gool::font> default_font() override { return new gool::font(u"Test Sans", 600, true, 15.4f); }
};
struct default_font_scope {
  static fake_application*& app() {
    static fake_application* a = nullptr;
    return a;
  }
  gool::application* (*old)() = gool::path_image::default_application;
  tool::handle<fake_application> held{new fake_application};
  default_font_scope() {
    app() = held;
    gool::path_image::default_application = [] { return static_cast<gool::application*>(app()); };
  }
  ~default_font_scope() {
    gool::path_image::default_application = old;
    app() = nullptr;
  }
};

TEST(Shorthands, BoxEdgesByCount) {
  setter f;
  struct {
    const char* name;
    const char16_t* text;
    const char* edges;  // left | top | right | bottom, each side 9px before
  } cases[] = {
      {"margin", u"1px", "len 1000/u7 | len 1000/u7 | len 1000/u7 | len 1000/u7"},
      {"margin", u"1px 2px", "len 2000/u7 | len 1000/u7 | len 2000/u7 | len 1000/u7"},
      {"margin", u"1px 2px 3px", "len 2000/u7 | len 1000/u7 | len 2000/u7 | len 3000/u7"},
      {"margin", u"1px 2px 3px 4px", "len 4000/u7 | len 1000/u7 | len 2000/u7 | len 3000/u7"},
      {"margin", u"1px 2px 3px 4px 5px", "len 9000/u7 | len 9000/u7 | len 9000/u7 | len 9000/u7"},
      {"margin", u"foo", "len 9000/u7 | len 9000/u7 | len 9000/u7 | len 9000/u7"},
      {"border-width", u"foo", "len 9000/u7 | len 9000/u7 | len 9000/u7 | len 9000/u7"},
      {"padding", u"3", "len 3000/u13 | len 3000/u13 | len 3000/u13 | len 3000/u13"},
      {"hit-margin", u"1px 2px", "len 2000/u7 | len 1000/u7 | len 2000/u7 | len 1000/u7"},
  };
  for (const auto& c : cases) {
    html::style s;
    html::length_value(&target)[4] = std::string(c.name) == "margin"         ? s.margin
                                     : std::string(c.name) == "border-width" ? s.border_widths
                                     : std::string(c.name) == "padding"      ? s.padding
                                                                             : s.hit_margin;
    for (auto& side : target) side = html::length_value(9000, html::length_value::px);
    EXPECT_TRUE(f.set(s, c.name, c.text));
    EXPECT_EQ(edges(target), c.edges) << c.name << ": " << tool::string(tool::wchars(c.text)).c_str();
  }
  // padding copies what the left side holds after a failed read; margin leaves the others alone.
  html::style s;
  f.set(s, "padding-left", u"5px");
  f.set(s, "padding-top", u"9px");
  f.set(s, "padding", u"foo");
  EXPECT_EQ(edges(s.padding), "len 5000/u7 | len 5000/u7 | len 5000/u7 | len 5000/u7");
  f.set(s, "hit-margin", u"foo");
  EXPECT_EQ(edges(s.hit_margin), "undef | undef | undef | undef");
}

TEST(Shorthands, PairsAndStyles) {
  setter f;
  html::style s;
  f.set(s, "border-style", u"solid dashed");
  for (int32_t side : s.border_styles) EXPECT_EQ(side, 1);
  f.set(s, "border-style", u"foo");
  for (int32_t side : s.border_styles) EXPECT_EQ(side, 1);
  f.set(s, "border-color", u"red blue");
  EXPECT_EQ(show(s.border_colors[1].to_value()) + " " + show(s.border_colors[0].to_value()), "color ff color ff0000");
  f.set(s, "border-color", u"lime 3px");  // one read failed: no copies
  EXPECT_EQ(show(s.border_colors[3].to_value()), "color ff");
  f.set(s, "size", u"10px");
  EXPECT_EQ(lv(s.width) + " " + lv(s.height), "len 10000/u7 len 10000/u7");
  f.set(s, "size", u"1px 2px 3px");
  EXPECT_EQ(lv(s.width) + " " + lv(s.height), "undef undef");
  f.set(s, "border-spacing", u"1px 2px 3px");
  EXPECT_EQ(lv(s.border_spacing_x) + " " + lv(s.border_spacing_y), "len 1000/u7 len 2000/u7");
  f.set(s, "outline-shift", u"4px");
  EXPECT_EQ(lv(s.outline_shift_x) + " " + lv(s.outline_shift_y), "len 4000/u7 len 4000/u7");
  f.set(s, "outline-shift", u"1px 2px 3px");
  EXPECT_EQ(lv(s.outline_shift_x) + " " + lv(s.outline_shift_y), "len 4000/u7 len 4000/u7");
  f.set(s, "text-selection", u"red blue");
  EXPECT_EQ(setter::got(s, "text-selection-color") + " " + setter::got(s, "text-selection-background-color"),
            "color ff color ff0000");
}

TEST(Shorthands, Fonts) {
  setter f;
  {
    html::style s;
    f.set(s, "font", u"12px/1.5 Arial");
    EXPECT_EQ(lv(s.font_size) + " " + lv(s.line_height) + " " + narrow(s.font_family), "len 12000/u7 len 150000/u3 Arial");
    EXPECT_EQ(s.font_weight, html::int_unset);
  }
  {
    html::style s;
    f.set(s, "font", u"italic bold 10px \"Times New Roman\", serif");
    EXPECT_EQ(narrow(s.font_family), "Times New Roman,serif");
    EXPECT_EQ(s.font_weight, 700);
    EXPECT_EQ(s.font_style, 1);
  }
  {
    html::style s;
    f.set(s, "font", u"inherit");
    EXPECT_EQ(narrow(s.font_family), "inherit");
    EXPECT_EQ(lv(s.font_size) + " " + lv(s.line_height), "len 12/u6 len 12/u6");
    EXPECT_EQ(s.font_weight, html::int_inherit);
    EXPECT_EQ(s.font_style, html::int_inherit);
  }
  {
    // Without an application a missing family or size stays missing.
    html::style s;
    f.set(s, "font", u"bold");
    EXPECT_EQ(narrow(s.font_family), "");
    EXPECT_FALSE(s.font_size.is_set());
  }
  default_font_scope app;
  {
    html::style s;
    f.set(s, "font", u"bold");
    EXPECT_EQ(narrow(s.font_family) + " " + lv(s.font_size), "Test Sans len 15000/u13");
    EXPECT_EQ(s.font_weight, 700);
  }
  {
    html::style s;
    f.set(s, "font", u"9px serif");  // the size is there: only the family is kept
    EXPECT_EQ(narrow(s.font_family) + " " + lv(s.font_size), "serif len 9000/u7");
  }
  {
    html::style s;
    f.set(s, "font", u"system-ui");
    EXPECT_EQ(narrow(s.font_family) + " " + lv(s.font_size), "system-ui len 15000/u13");
    EXPECT_EQ(s.font_weight, 600);
    EXPECT_EQ(s.font_style, 1);
    EXPECT_EQ(s.font_rendering_mode, 1);
  }
}

TEST(Shorthands, FamilyNamesAreInternedWithoutCase) {
  setter f;
  html::style a, b, c, d;
  f.set(a, "font-family", u"Times New Roman, serif");
  EXPECT_EQ(narrow(a.font_family), "Times,New,Roman,serif");
  f.set(b, "font-family", u"'Times New Roman', serif");
  EXPECT_EQ(narrow(b.font_family), "Times New Roman,serif");
  f.set(c, "font-family", u"Arial");
  f.set(d, "font-family", u"ARIAL");
  EXPECT_EQ(narrow(d.font_family), "Arial");
  EXPECT_EQ(c.font_family.view().start, d.font_family.view().start);  // one pooled block
  f.set(d, "font-family", u"inherit");
  EXPECT_EQ(narrow(d.font_family), "inherit");
}

TEST(Shorthands, NamesAndRoles) {
  setter f;
  html::style s;
  f.set(s, "role", u"Button");
  tool::wstring first = s.role;
  f.set(s, "role", u"button");
  EXPECT_EQ(narrow(s.role), "button");  // the role pool compares exactly
  f.set(s, "role", u"Button");
  EXPECT_EQ(s.role.view().start, first.view().start);
  f.set(s, "role", u"none");
  EXPECT_EQ(narrow(s.role), "");
  f.set(s, "role", u"12");
  EXPECT_EQ(narrow(s.role), "12");

  f.set(s, "behavior", u"a b c");
  EXPECT_EQ(setter::got(s, "behavior"), "\"a b c\"");
  f.set(s, "behavior", u"12");
  EXPECT_EQ(setter::got(s, "behavior"), "\"a b c\"");
  f.set(s, "behavior", u"none");
  EXPECT_EQ(setter::got(s, "behavior"), "\"none\"");

  f.set(s, "prototype", u"P url(p.js)");
  f.set(s, "prototype", u"Q");
  EXPECT_EQ(setter::got(s, "prototype"), "[0: \"Q\", url \"\"]");
  f.set(s, "prototype", u"none");
  EXPECT_EQ(setter::got(s, "prototype"), "[0: \"none\", url \"\"]");

  f.set(s, "context-menu", u"selector(#m)");
  EXPECT_EQ(setter::got(s, "context-menu"), "\"#m\"");
  f.set(s, "context-menu", u"none");
  EXPECT_EQ(setter::got(s, "context-menu"), "url \"none\"");
  f.set(s, "accept-drop", u"none");
  EXPECT_EQ(setter::got(s, "accept-drop"), "\"none\"");
}

TEST(Shorthands, Paint) {
  setter f;
  html::style s;
  f.set(s, "fill", u"url(#grad1)");
  EXPECT_EQ(std::string(s.fill_reference.c_str()), "grad1");
  EXPECT_FALSE(s.fill_color.is_set());
  f.set(s, "fill", u"red");
  EXPECT_EQ(setter::got(s, "fill"), "color ff");
  f.set(s, "stroke", u"url(paint.svg)");  // no "#": the empty id
  EXPECT_EQ(std::string(s.stroke_reference.c_str()), "");
  f.set(s, "stroke-dasharray", u"4 2");
  EXPECT_EQ(setter::got(s, "stroke-dasharray"), "[0: int 4, int 2]");
  f.set(s, "stroke-dasharray", u"4px 2px");
  EXPECT_EQ(setter::got(s, "stroke-dasharray"), "undef");
}

TEST(Shorthands, Shadows) {
  setter f;
  html::style s;
  f.set(s, "box-shadow", u"1px 1px red, inset 2px 2px 3px 4px blue");
  EXPECT_EQ(setter::got(s, "box-shadow"),
            "[0: [0: len 1000/u7, len 1000/u7, undef], [0: name inset, len 2000/u7, len 2000/u7, len 3000/u7, len "
            "4000/u7]]");
  // A resource value holding a list is shared as it is.
  tool::value held = tool::value::make_resource(s.box_shadow);
  html::style t;
  EXPECT_TRUE(f.set_value(t, html::css_property_id("text-shadow"), held));
  EXPECT_EQ(t.text_shadow.ptr(), s.box_shadow.ptr());
  // "none" is a record of its own for text-shadow (an element cancels an inherited list with it)
  // and reads back as none; box-shadow, not inherited, has no list.
  f.set(t, "text-shadow", u"none");
  EXPECT_EQ(t.text_shadow.ptr(), html::shadow_def::none_instance());
  EXPECT_EQ(setter::got(t, "text-shadow"), "null/afee");
  f.set(s, "box-shadow", u"none");
  EXPECT_FALSE(s.box_shadow);
}

TEST(Shorthands, HandlerLists) {
  setter f;
  html::style s;
  f.set(s, "aspect", u"A url(a.js) B(x: 1) C");
  ASSERT_TRUE(s.aspects);
  EXPECT_EQ(setter::got(s, "aspect"),
            "[0: [0: name A, url \"http://site/a.js\"], [0: name B, url \"\"], [0: name C, url \"\"]]");
  // The list is shared by a copy of the style: adding copies it first.
  html::style copy(s);
  ASSERT_EQ(copy.aspects.ptr(), s.aspects.ptr());
  f.set(copy, "aspect", u"B(x: 1)");  // equal parameters: dropped
  EXPECT_EQ(copy.aspects->entries.size(), 3u);
  f.set(copy, "aspect", u"B(x: 2) D");  // differing parameters replace; a new name appends
  EXPECT_EQ(copy.aspects->entries.size(), 4u);
  EXPECT_EQ(show(copy.aspects->entries[1].params.get_item(tool::value(u"x", tool::value::string_symbol))), "int 2");
  EXPECT_EQ(s.aspects->entries.size(), 3u);
  EXPECT_EQ(show(s.aspects->entries[1].params.get_item(tool::value(u"x", tool::value::string_symbol))), "int 1");
}

TEST(Shorthands, Animation) {
  setter f;
  html::style s;
  f.set(s, "animation", u"spin 2s 1s infinite 5s alternate forwards");
  EXPECT_EQ(setter::got(s, "animation-name") + " " + setter::got(s, "animation-duration") + " " +
                setter::got(s, "animation-delay") + " " + setter::got(s, "animation-iteration-count"),
            "name spin int 2000 int 1000 int -3");
  EXPECT_EQ(setter::got(s, "animation-direction") + " " + setter::got(s, "animation-fill-mode"),
            "enum animation-direction 2 enum animation-fill-mode 1");
  f.set(s, "animation", u"3");
  EXPECT_EQ(setter::got(s, "animation-duration") + " " + setter::got(s, "animation-iteration-count"), "undef int 3");
  EXPECT_EQ(setter::got(s, "animation-name"), "name spin");  // not named again: kept
  // Durations past the integer range saturate.
  f.set(s, "animation", u"1e10s");
  EXPECT_EQ(setter::got(s, "animation-duration"), "int 2147483647");
  f.set(s, "animation", u"-1e10s");
  EXPECT_EQ(setter::got(s, "animation-duration"), "int -2147483648");
}

TEST(Shorthands, EasingByNameOrCall) {
  setter f;
  html::style s;
  f.set(s, "animation", u"ease-out spin");
  EXPECT_EQ(s.animation_timing_function.fn, html::ease::curve(u"ease-out"));
  EXPECT_EQ(setter::got(s, "animation-name"), "name spin");
  f.set(s, "animation-timing-function", u"cubic-bezier(0.1, 0.2, 0.3, 0.4)");
  EXPECT_EQ(s.animation_timing_function.params.y2, 0.4f);
  // An unknown name gives no easing; in the shorthand it is the animation's name.
  f.set(s, "animation-timing-function", u"wobble");
  EXPECT_TRUE(s.animation_timing_function.is_empty());
  f.set(s, "animation", u"wobble ease");
  EXPECT_EQ(setter::got(s, "animation-name"), "name wobble");
  EXPECT_EQ(s.animation_timing_function.fn, html::ease::curve(u"ease"));
}

TEST(Shorthands, BorderSidesAndOutline) {
  setter f;
  // Each side shorthand writes its own side only.
  const char* sides[4] = {"left", "top", "right", "bottom"};
  for (int side = 0; side < 4; ++side) {
    html::style s;
    std::string name = std::string("border-") + sides[side];
    EXPECT_TRUE(f.set(s, name.c_str(), u"3px dashed blue"));
    for (int other = 0; other < 4; ++other) {
      std::string prefix = std::string("border-") + sides[other];
      bool same = other == side;
      EXPECT_EQ(setter::got(s, (prefix + "-width").c_str()), same ? "len 3000/u7" : "undef") << name;
      EXPECT_EQ(setter::got(s, (prefix + "-style").c_str()), same ? "enum border-style 3" : "undef") << name;
      EXPECT_EQ(setter::got(s, (prefix + "-color").c_str()), same ? "color ff0000" : "undef") << name;
    }
  }
  html::style s;
  f.set(s, "border", u"red 2px solid");
  EXPECT_EQ(setter::got(s, "border-bottom-width") + " " + setter::got(s, "border-top-style") + " " +
                setter::got(s, "border-right-color"),
            "len 2000/u7 enum border-style 1 color ff");
  f.set(s, "outline", u"dotted 2px 5px blue");
  EXPECT_EQ(setter::got(s, "outline-width") + " " + setter::got(s, "outline-offset") + " " +
                setter::got(s, "outline-style") + " " + setter::got(s, "outline-color"),
            "len 2000/u7 len 5000/u7 enum border-style 2 color ff0000");
  f.set(s, "list-style", u"url(dot.png) inside");
  EXPECT_EQ(setter::got(s, "list-style-image") + " " + setter::got(s, "list-style-position"),
            "url \"http://site/dot.png\" enum list-style-position 1");
}

TEST(Shorthands, ImagesAndGradients) {
  setter f;
  html::style s;
  // A value that is no image leaves the reference alone.
  f.set(s, "background-image", u"url(a.png)");
  f.set(s, "background-image", u"10px");
  EXPECT_EQ(setter::got(s, "background-image"), "url \"http://site/a.png\"");
  f.set(s, "background-image", u"none");
  EXPECT_EQ(setter::got(s, "background-image"), "undef");

  // background resets the layer before reading.
  f.set(s, "background-repeat", u"repeat-x");
  f.set(s, "background", u"blue url(b.png)");
  EXPECT_EQ(setter::got(s, "background-color") + " " + setter::got(s, "background-image") + " " +
                setter::got(s, "background-repeat"),
            "color ff0000 url \"http://site/b.png\" name no-repeat");
  f.set(s, "foreground", u"red url(f.png)");
  EXPECT_EQ(setter::got(s, "foreground-color") + " " + setter::got(s, "foreground-image"),
            "color ff url \"http://site/f.png\"");

  // Four corner colours: top-left, top-right, bottom-right, bottom-left.
  struct {
    const char16_t* text;
    const char* end;  // "" when no gradient is made
    const char16_t* last;
  } corners[] = {
      {u"red red blue blue", "len 0/u3 len 100000/u3", u"blue"},
      {u"red blue blue red", "len 100000/u3 len 0/u3", u"blue"},
      {u"red blue lime white", "", nullptr},
  };
  for (const auto& c : corners) {
    html::style t;
    EXPECT_TRUE(f.set(t, "background-color", c.text));
    EXPECT_EQ(setter::got(t, "background-color"), "color ff");
    if (!*c.end) {
      EXPECT_FALSE(t.background_gradient);
      continue;
    }
    auto* g = dynamic_cast<html::linear_gradient*>(t.background_gradient.ptr());
    ASSERT_TRUE(g);
    EXPECT_EQ(show(g->end.x.to_value()) + " " + show(g->end.y.to_value()), c.end);
    ASSERT_EQ(g->stops.size(), 2u);
    html::style last;
    f.set(last, "color", c.last);
    EXPECT_EQ(g->stops[0].color.word(), t.background_color.word());
    EXPECT_EQ(g->stops[1].color.word(), last.color.word());
  }

  // A gradient object is shared; any other object leaves the field alone; none stores no gradient.
  html::style a, b;
  f.set(a, "foreground-gradient", u"radial-gradient(circle, red, blue)");
  ASSERT_TRUE(a.foreground_gradient);
  tool::value held = tool::value::make_resource(a.foreground_gradient);
  EXPECT_TRUE(f.set_value(b, html::css_property_id("foreground-gradient"), held));
  EXPECT_EQ(b.foreground_gradient.ptr(), a.foreground_gradient.ptr());
  tool::value other = tool::value::make_resource(new html::transition_def);
  f.set_value(b, html::css_property_id("foreground-gradient"), other);
  EXPECT_EQ(b.foreground_gradient.ptr(), a.foreground_gradient.ptr());
  f.set(b, "foreground-gradient", u"none");
  EXPECT_EQ(setter::got(b, "foreground-gradient"), "undef");
  EXPECT_NE(setter::got(a, "foreground-gradient"), "undef");
}

TEST(Shorthands, TransitionLonghandsCopyASharedDefinition) {
  setter f;
  html::style a, b;
  f.set(a, "transition", u"none");
  f.set(b, "transition", u"none");
  html::transition_def* empty = html::transition_def::shared_empty();
  ASSERT_EQ(a.transitions.ptr(), empty);
  ASSERT_EQ(b.transitions.ptr(), empty);
  f.set(a, "transition-duration", u"1s");
  EXPECT_NE(a.transitions.ptr(), empty);
  EXPECT_EQ(setter::got(a, "transition-duration"), show(f.values(u"1s")[0]));
  EXPECT_EQ(b.transitions.ptr(), empty);
  EXPECT_EQ(setter::got(b, "transition-duration"), "undef");
  EXPECT_TRUE(empty->duration.is_undefined());

  // A definition only this style holds is written in place; one a copied style shares is copied.
  html::transition_def* own = a.transitions.ptr();
  f.set(a, "transition-delay", u"2s");
  EXPECT_EQ(a.transitions.ptr(), own);
  html::style c(a);
  f.set(c, "transition-property", u"opacity width");
  EXPECT_NE(c.transitions.ptr(), own);
  EXPECT_EQ(setter::got(c, "transition-property"), "[0: name opacity, name width]");
  EXPECT_EQ(setter::got(c, "transition-delay"), setter::got(a, "transition-delay"));
  EXPECT_EQ(setter::got(a, "transition-property"), "undef");

  // The shorthand replaces the whole definition.
  f.set(a, "transition", u"opacity 1s linear");
  EXPECT_EQ(setter::got(a, "transition-delay"), "undef");
  ASSERT_TRUE(a.transitions);
  EXPECT_TRUE(a.transitions->find(uint32_t(html::css_property_id("opacity"))));
}

TEST(Shorthands, FiltersAndImageTransformations) {
  setter f;
  html::style s;
  f.set(s, "filter", u"blur(2px) grayscale(50%)");
  ASSERT_TRUE(s.filter);
  EXPECT_EQ(s.filter->items.size(), 2u);
  // One bad item keeps the old list whole.
  html::value_list* before = s.filter.ptr();
  EXPECT_TRUE(f.set(s, "filter", u"blur(2px) glow(1)"));
  EXPECT_EQ(s.filter.ptr(), before);
  f.set(s, "backdrop-filter", u"none");
  ASSERT_TRUE(s.backdrop_filter);
  EXPECT_EQ(s.backdrop_filter->items.size(), 0u);
  EXPECT_EQ(s.filter.ptr(), before);

  f.set(s, "foreground-image-transformation", u"flip-x() flip-y() ~");
  ASSERT_TRUE(s.foreground.transformation);
  EXPECT_TRUE(s.foreground.transformation->next);
  EXPECT_EQ(s.foreground.layer_word, 1u);
  EXPECT_FALSE(s.background.transformation);
  // A call that builds no filter drops the chain and the mark.
  f.set(s, "foreground-image-transformation", u"flip-x() spin(3)");
  EXPECT_FALSE(s.foreground.transformation);
  EXPECT_EQ(s.foreground.layer_word, 0u);
}

}  // namespace
