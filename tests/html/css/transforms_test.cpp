// Transform lists read from declarations, their matrices on an element whose border box is
// 0..99 x 0..49, equality, hashes, clones, neutral lists, interpolation and the text and value
// forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/css/transforms.h"
#include "html/dom/element.h"
#include "value_dump.h"
#include "values_of.h"

namespace {

using value_test::values_of;

std::string narrow(const char16_t* t) { return tool::string(tool::wchars(t)).c_str(); }

// An element whose layout placed its border box at 0..99 x 0..49.
struct boxed_class : html::element_class {
  gool::geom::rect_t<int> border_box(html::element*, html::view*, int) const override { return {0, 0, 99, 49}; }
};
struct boxed_element : html::element {
  explicit boxed_element(const boxed_class& cls) : html::element(0, cls) {}
};

struct fixture : ::testing::Test {
  boxed_class cls;
  tool::handle<boxed_element> e{new boxed_element(cls)};

  static tool::handle<html::transforms> parse(const char16_t* text) {
    values_of v(text);
    return html::transforms::parse(v.slice());
  }
  gool::affine matrix_of(const char16_t* text) {
    tool::handle<html::transforms> list = parse(text);
    EXPECT_TRUE(list && list->items.size() == 1) << narrow(text);
    gool::affine m;
    if (list && list->items.size() == 1) list->items[0]->apply(nullptr, e, m);
    return m;
  }
  static std::string text_of(const char16_t* t) {
    tool::handle<html::transforms> list = parse(t);
    if (!list || list->items.size() != 1) return "?";
    tool::wstring out;
    list->items[0]->to_string(out);
    return tool::string(out.view()).c_str();
  }
};

using Transforms = fixture;

TEST_F(Transforms, ParseFormsAndFailures) {
  struct {
    const char16_t* text;
    int count;  // -1: no list
  } cases[] = {
      {u"none", 0},
      {u"none translate(1px)", 0},  // none first: empty whatever follows
      {u"translate(10px) scale(2) rotate(45deg) skew(10deg, 5deg) matrix(1,0,0,1,0,0)", 5},
      {u"rotate(90deg, 10px, 10px)", 1},
      {u"rotate(red)", 1},  // neither a number nor an angle: 0, no failure
      {u"rotate(45deg, 10px)", -1},
      {u"matrix(1,0,0,1,0)", -1},
      {u"Translate(10px)", -1},  // names compare with case
      {u"translate(10px) spin(3)", -1},  // an unknown call fails the valid ones before it
      {u"translate(10px) 5px", -1},
      {u"scale(big)", -1},
      {u"translate(red)", -1},
      {u"translate(1px, 2px, 3px)", -1},
  };
  for (const auto& c : cases) {
    tool::handle<html::transforms> list = parse(c.text);
    if (c.count < 0) {
      EXPECT_FALSE(list) << narrow(c.text);
    } else {
      ASSERT_TRUE(list) << narrow(c.text);
      EXPECT_EQ(int(list->items.size()), c.count) << narrow(c.text);
    }
  }
  EXPECT_FALSE(html::transforms::parse(tool::slice<tool::value>()));
  // Kinds in order.
  tool::handle<html::transforms> five = parse(u"translate(1px) rotate(1deg) scale(2) skew(1deg) matrix(1,0,0,1,0,0)");
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(five->items[i]->kind(), i);
}

TEST_F(Transforms, MatricesOnTheBorderBox) {
  auto near = [](const gool::affine& m, const gool::affine& want) {
    const float got[] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
    const float exp[] = {want.m11, want.m12, want.m21, want.m22, want.dx, want.dy};
    for (int i = 0; i < 6; ++i)
      if (std::fabs(got[i] - exp[i]) > 1e-4f) return false;
    return true;
  };
  EXPECT_TRUE(near(matrix_of(u"translate(50%, 50%)"), gool::affine::translation(50, 25)));
  EXPECT_TRUE(near(matrix_of(u"translate(50% 50%)"), gool::affine::translation(50, 25)));  // one array argument
  EXPECT_TRUE(near(matrix_of(u"translate(10px)"), gool::affine::translation(10, 0)));
  float t10 = std::tan(10 * 0.0174533f);
  EXPECT_TRUE(near(matrix_of(u"skew(10deg)"), gool::affine{1, t10, t10, 1, 0, 0}));  // both axes
  EXPECT_TRUE(near(matrix_of(u"skew(10deg, 0)"), gool::affine{1, 0, t10, 1, 0, 0}));
  EXPECT_TRUE(near(matrix_of(u"scale(2)"), gool::affine::scaling(2, 2)));
  EXPECT_TRUE(near(matrix_of(u"scale(2, 3)"), gool::affine::scaling(2, 3)));
  EXPECT_TRUE(near(matrix_of(u"matrix(1, 2, 3, 4, 5px, 6)"), gool::affine{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(near(matrix_of(u"matrix(1, 0, 0, 1, 5em, 1s)"), gool::affine{1, 0, 0, 1, 5, 1}));
  EXPECT_TRUE(near(matrix_of(u"rotate(90)"), gool::affine::rotation(90 * 0.0174533f)));  // a number is degrees
  EXPECT_TRUE(near(matrix_of(u"rotate(red)"), gool::affine::identity()));

  // A rotation about (10, 10) keeps that point and sends (20, 10) to (10, 20).
  gool::affine r = matrix_of(u"rotate(90deg, 10px, 10px)");
  gool::pointf kept = r.apply({10, 10}), moved = r.apply({20, 10});
  EXPECT_NEAR(kept.x, 10, 1e-4);
  EXPECT_NEAR(kept.y, 10, 1e-4);
  EXPECT_NEAR(moved.x, 10, 1e-4);
  EXPECT_NEAR(moved.y, 20, 1e-4);

  // apply multiplies on the right: m first, then the function.
  gool::affine m = gool::affine::scaling(2, 2);
  parse(u"translate(10px)")->items[0]->apply(nullptr, e, m);
  gool::pointf p = m.apply({1, 1});
  EXPECT_NEAR(p.x, 12, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
}

TEST_F(Transforms, EqualityHashesAndTexts) {
  auto equal = [](const char16_t* a, const char16_t* b) {
    return html::transforms::same(parse(a), parse(b));
  };
  EXPECT_TRUE(equal(u"rotate(45deg)", u"rotate(45deg, 0px, 0px)"));  // zero and unset lengths
  EXPECT_TRUE(equal(u"translate(0px)", u"translate(0%)"));
  EXPECT_FALSE(equal(u"translate(1px)", u"translate(1%)"));
  EXPECT_TRUE(equal(u"matrix(1,0,0,1,0,0)", u"matrix(1.00000005,0,0,1,0,0.00000009)"));
  EXPECT_FALSE(equal(u"matrix(1,0,0,1,0,0)", u"matrix(1,0,0,1,0,0.000001)"));
  EXPECT_FALSE(equal(u"scale(1)", u"scale(1.0000001)"));
  EXPECT_FALSE(equal(u"scale(2)", u"skew(2)"));
  EXPECT_FALSE(equal(u"scale(2)", u"scale(2) scale(2)"));
  // A null other list stands for the neutral list.
  EXPECT_TRUE(html::transforms::equals(*parse(u"scale(1) translate(0px)"), nullptr));
  EXPECT_FALSE(html::transforms::equals(*parse(u"scale(2)"), nullptr));

  auto hash = [](const char16_t* t) { return parse(t)->items[0]->hash(); };
  EXPECT_EQ(hash(u"scale(1)"), 0xCEF64D44u);
  EXPECT_EQ(hash(u"scale(2, 3)"), 0x260B368Au);
  EXPECT_EQ(hash(u"matrix(1,0,0,1,0,0)"), 0xC7748310u);
  EXPECT_NE(hash(u"rotate(1deg)"), hash(u"rotate(2deg)"));
  EXPECT_EQ(hash(u"rotate(1e30)"), hash(u"rotate(1e30)"));  // the angle saturates, never undefined

  EXPECT_EQ(text_of(u"scale(2)"), "scale(2.000000,2.000000)");
  EXPECT_EQ(text_of(u"rotate(90deg)"), "rotate(90)");
  EXPECT_EQ(text_of(u"rotate(-45.9)"), "rotate(-45)");  // truncated toward zero
  EXPECT_EQ(text_of(u"rotate(1e30)"), "rotate(2147483647)");
  EXPECT_EQ(text_of(u"translate(10px)"), "translate(10px,0px)");
  EXPECT_EQ(text_of(u"skew(10deg, -20deg)"), "skew(10,-20)");
  EXPECT_EQ(text_of(u"matrix(1,0.5,0,1,5,-6)"), "matrix(1,0.5,0,1,5,-6)");

  tool::value v;
  parse(u"rotate(90deg, 10px, 10px)")->items[0]->to_value(v);
  EXPECT_EQ(value_test::dump(v), "rotate(angle 1.5708)");  // the origin is not included
  parse(u"translate(10px, 5%)")->items[0]->to_value(v);
  EXPECT_EQ(value_test::dump(v), "translate(len 10000/u7, len 5000/u3)");
  parse(u"scale(2, 3)")->items[0]->to_value(v);
  EXPECT_EQ(value_test::dump(v), "scale(float 2, float 3)");
  parse(u"skew(0.5rad)")->items[0]->to_value(v);
  EXPECT_EQ(value_test::dump(v), "skew(angle 0.5, angle 0.5)");
}

TEST_F(Transforms, ClonesNeutralListsAndInterpolation) {
  tool::handle<html::transforms> list = parse(u"rotate(45deg, 10px, 10px) translate(5px, 6px) scale(2, 3) skew(1deg) matrix(2,0,0,2,1,1)");
  tool::handle<html::transforms> copy = html::transforms::clone(*list);
  ASSERT_TRUE(html::transforms::same_structure(*list, *copy));
  auto* rot = static_cast<html::x_rotation*>(copy->items[0].ptr());
  EXPECT_FLOAT_EQ(rot->angle, static_cast<html::x_rotation*>(list->items[0].ptr())->angle);
  EXPECT_FALSE(rot->origin_x.is_set());  // a clone drops the rotation's origin
  for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(list->items[i]->equals(*copy->items[i])) << i;
  EXPECT_NE(copy->items[1].ptr(), list->items[1].ptr());

  tool::handle<html::transforms> neutral = html::transforms::neutral_like(*list);
  ASSERT_TRUE(html::transforms::same_structure(*list, *neutral));
  gool::affine m;
  for (auto& f : neutral->items) f->apply(nullptr, e, m);
  EXPECT_TRUE(m.is_identity());
  EXPECT_EQ(static_cast<html::x_translation*>(neutral->items[1].ptr())->x.unit(), html::length_value::ppx);
  EXPECT_FALSE(html::transforms::same_structure(*list, *parse(u"scale(2)")));

  // In-between functions.
  tool::handle<html::transforms> from = parse(u"rotate(0deg, 1px, 1px) scale(1) matrix(1,0,0,1,0,0) translate(0px, 10px)");
  tool::handle<html::transforms> to = parse(u"rotate(90deg) scale(3, 5) matrix(2,2,2,2,2,2) translate(10px, 30px)");
  tool::handle<html::transforms> mid = html::transforms::clone(*from);
  for (size_t i = 0; i < mid->items.size(); ++i)
    mid->items[i]->interpolate(nullptr, e, *from->items[i], *to->items[i], 0.5f);
  auto* r = static_cast<html::x_rotation*>(mid->items[0].ptr());
  EXPECT_NEAR(r->angle * 180 / M_PI, 45, 1e-3);
  EXPECT_FALSE(r->origin_x.is_set());  // interpolation leaves the origin as it is
  auto* s = static_cast<html::x_scaling*>(mid->items[1].ptr());
  EXPECT_FLOAT_EQ(s->sx, 2);
  EXPECT_FLOAT_EQ(s->sy, 3);
  EXPECT_TRUE(mid->items[2]->equals(*from->items[2]));  // a matrix never interpolates
  auto* t = static_cast<html::x_translation*>(mid->items[3].ptr());
  EXPECT_EQ(t->x.number(), 5000);
  EXPECT_EQ(t->y.number(), 20000);
  // A function of another kind is not read as this one.
  mid->items[1]->interpolate(nullptr, e, *from->items[0], *to->items[0], 0.5f);
  EXPECT_FLOAT_EQ(s->sx, 2);
}

TEST(ElementBox, EmptyUntilLayoutPlacesIt) {
  tool::handle<html::element> plain(new html::element(0));
  EXPECT_TRUE(plain->border_box(nullptr, 0).empty());
}

}  // namespace
