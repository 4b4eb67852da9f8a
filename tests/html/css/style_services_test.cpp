// Services of the computed style: listing and the script value with !important entries, used
// corner radii and their fitting (also far out of range), and merging image layers without
// touching chains that other styles hold.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "html/css/style.h"
#include "html/css/style_services.h"
#include "setter_fixture.h"

namespace {

using setter_test::setter;

TEST(StyleServices, ListingVisitsSetPropertiesInIdOrder) {
  setter f;
  html::style s;
  f.set(s, "width", u"10px");
  f.set(s, "display", u"block");
  f.set(s, "margin", u"1px");  // four longhands; the shorthand itself reads undefined
  std::vector<std::string> names;
  html::each_property(s, [&](const tool::string& name, const tool::value&) { names.push_back(name.c_str()); });
  // font-family reads as the empty text when there is none.
  const std::vector<std::string> expected = {"display",       "font-family", "width",     "margin-bottom",
                                             "margin-left", "margin-right", "margin-top"};
  EXPECT_EQ(names, expected);
}

TEST(StyleServices, ScriptValueMarksImportantValues) {
  setter f;
  html::style s, important;
  f.set(s, "color", u"red");
  f.set(s, "background-color", u"blue");
  f.set(important, "background-color", u"red");
  EXPECT_EQ(std::string(tool::string(html::style_to_value(s, &important).to_string().view()).c_str()),
            "{\r\n\t\"color\"\t:rgb(255,0,0),\r\n\t\"font-family\"\t:\"\",\r\n\t\"background-color\"\t:!important(rgb(255,0,0))}");
  EXPECT_EQ(std::string(tool::string(html::style_to_value(s).to_string().view()).c_str()),
            "{\r\n\t\"color\"\t:rgb(255,0,0),\r\n\t\"font-family\"\t:\"\",\r\n\t\"background-color\"\t:rgb(0,0,255)}");
}

std::string radii_text(const html::corner_radius (&r)[4]) {
  std::string out;
  for (const auto& c : r) out += std::to_string(c.x) + "," + std::to_string(c.y) + " ";
  return out;
}

TEST(StyleServices, CornerRadiiFitTheBox) {
  struct {
    html::corner_radius in[4];
    int32_t w, h;
    const char* out;
  } cases[] = {
      {{{50, 50}, {50, 50}, {50, 50}, {50, 50}}, 100, 50, "25,25 25,25 25,25 25,25 "},
      {{{10, 10}, {10, 10}, {10, 10}, {10, 10}}, 100, 50, "10,10 10,10 10,10 10,10 "},
      {{{30, 0}, {0, 0}, {0, 0}, {0, 0}}, 20, 20, "20,0 0,0 0,0 0,0 "},      // one corner: 20/30
      {{{7, 7}, {0, 0}, {0, 0}, {0, 0}}, 3, 10, "3,3 0,0 0,0 0,0 "},         // 3/7 truncated
      {{{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}}, 100, 50,
       "24,24 24,24 24,24 24,24 "},  // sums past the i32 range; 50 / 2^32 in single precision, truncated
  };
  for (auto& c : cases) {
    html::corner_radii::fit(c.in, c.w, c.h);
    EXPECT_EQ(radii_text(c.in), c.out);
  }
}

TEST(StyleServices, UsedCornerRadii) {
  setter f;
  html::style s;
  f.set(s, "border-radius", u"50px");
  html::corner_radius r[4];
  EXPECT_TRUE(html::used_corner_radii(s, nullptr, nullptr, r, 100, 50));
  EXPECT_EQ(radii_text(r), "25,25 25,25 25,25 25,25 ");
  // A corner whose x radius is 0 gets no y radius; without any y the answer is false.
  html::style t;
  f.set(t, "border-top-left-radius-x", u"0px");
  f.set(t, "border-top-left-radius-y", u"10px");
  html::corner_radius u[4] = {{0, 7}};
  EXPECT_FALSE(html::used_corner_radii(t, nullptr, nullptr, u, 100, 50));
  EXPECT_EQ(radii_text(u), "0,7 0,0 0,0 0,0 ");
  // Radii far past any box fit without overflow.
  html::style huge;
  f.set(huge, "border-radius", u"1e12px");
  html::corner_radius h[4];
  EXPECT_TRUE(html::used_corner_radii(huge, nullptr, nullptr, h, 100, 50));
  EXPECT_EQ(radii_text(h), "25,25 25,25 25,25 25,25 ");
}

// A transformation step that names itself.
class named_step : public gool::image_filter {
 public:
  explicit named_step(char n) : name(n) {}
  int kind() const override { return 1; }
  uint32_t hash() const override { return uint32_t(name); }
  bool equals(const gool::image_filter& o) const override { return static_cast<const named_step&>(o).name == name; }
  tool::handle<gool::image_filter> clone() const override { return new named_step(*this); }
  void apply(gool::bitmap&) const override {}
  void print(tool::stream_o<char16_t>&) const override {}
  char name;
};

tool::handle<gool::image_filter> chain(const char* names) {
  tool::handle<gool::image_filter> head;
  gool::image_filter* last = nullptr;
  for (const char* n = names; *n; ++n) {
    tool::handle<gool::image_filter> step(new named_step(*n));
    if (last) last->next = step;
    else head = step;
    last = step;
  }
  return head;
}

// The names along a chain, at most 16 steps (a cycle shows as 16).
std::string names_of(const gool::image_filter* s) {
  std::string out;
  for (int i = 0; s && i < 16; s = s->next.ptr(), ++i) out += static_cast<const named_step*>(s)->name;
  return out;
}

TEST(StyleServices, MergeCopiesWhatTheSourceSets) {
  html::image_layer d, s;
  d.image.rec = new html::image_rec;
  d.position[0] = html::length_value(1000, html::length_value::px);
  d.repeat = 2;
  s.position[1] = html::length_value(2000, html::length_value::px);
  s.attachment = 1;
  s.size[1] = html::length_value(3000, html::length_value::px);
  s.image_frame = 4;
  tool::handle<html::image_rec> kept = d.image.rec;
  html::merge_image_layer(d, s);
  EXPECT_EQ(d.image.rec.ptr(), kept.ptr());  // no image in the source: kept
  EXPECT_EQ(d.position[0].number(), 1000);
  EXPECT_EQ(d.position[1].number(), 2000);
  EXPECT_EQ(d.repeat, 2);
  EXPECT_EQ(d.attachment, 1);
  EXPECT_EQ(d.size[1].number(), 3000);
  EXPECT_EQ(d.image_frame, 4);
  EXPECT_EQ(d.clip, html::int_unset);
  s.image.rec = new html::image_rec;
  html::merge_image_layer(d, s);
  EXPECT_EQ(d.image.rec.ptr(), s.image.rec.ptr());
}

TEST(StyleServices, MergingChainsLeavesHeldChainsAlone) {
  // Without the append flag the source's chain replaces the destination's.
  html::image_layer d, s;
  d.transformation = chain("ab");
  s.transformation = chain("c");
  html::merge_image_layer(d, s);
  EXPECT_EQ(d.transformation.ptr(), s.transformation.ptr());

  // With the flag on either side: a new chain, the destination's steps first.
  html::image_layer d2, s2;
  tool::handle<gool::image_filter> held_d = chain("ab"), held_s = chain("cd");
  d2.transformation = held_d;
  s2.transformation = held_s;
  s2.layer_word = 1;
  html::merge_image_layer(d2, s2);
  EXPECT_EQ(names_of(d2.transformation), "abcd");
  EXPECT_EQ(d2.layer_word, 1u);
  EXPECT_EQ(names_of(held_d), "ab");
  EXPECT_EQ(names_of(held_s), "cd");

  // A chain merged into itself, or a chain both layers share: every existing chain unchanged,
  // and the result ends.
  html::image_layer self;
  self.transformation = chain("xy");
  self.layer_word = 1;
  tool::handle<gool::image_filter> before = self.transformation;
  html::merge_image_layer(self, self);
  EXPECT_EQ(names_of(self.transformation), "xyxy");
  EXPECT_EQ(names_of(before), "xy");
  html::image_layer a, b;
  a.transformation = b.transformation = before;
  a.layer_word = 1;
  html::merge_image_layer(a, b);
  EXPECT_EQ(names_of(a.transformation), "xyxy");
  EXPECT_EQ(names_of(b.transformation), "xy");
}

}  // namespace
