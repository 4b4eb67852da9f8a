// The box part of the computed style: reset values, and the reference counts of every counted
// part across copies, self-assignment, reassignment, release and destruction.
#include <gtest/gtest.h>

#include <optional>

#include "gool/image_filters.h"
#include "html/css/style.h"
#include "tool/color_word.h"
#include "tool/function_value.h"
#include "values_of.h"

namespace {

using html::length_value;
using html::rect_style;

TEST(BoxRecord, FreshRecordIsUnset) {
  rect_style r;
  for (int32_t e : {r.border_styles[0], r.border_styles[3], r.box_sizing, r.clip_box, r.outline_style, r.display,
                    r.visibility, r.clear, r.vertical_align, r.content_vertical_align, r.horizontal_align, r.flow,
                    r.overflow_x, r.overflow_y, r.text_overflow, r.position, r.border_collapse, r.page_break_before,
                    r.page_break_after, r.page_break_inside, r.z_index, r.draggable, r.drop, r.popup_position[0],
                    r.popup_position[1], r.animation_fill_mode, r.animation_direction, r.animation_play_state,
                    r.background.repeat, r.background.attachment, r.background.clip, r.foreground.image_frame})
    EXPECT_EQ(e, int32_t(0x80000000u));
  EXPECT_EQ(r.opacity, 0xFFFFFFFFu);
  EXPECT_EQ(r.animation_delay, 0xFFFFFFFFu);
  EXPECT_EQ(r.animation_duration, 0xFFFFFFFFu);
  EXPECT_EQ(r.animation_iteration_count, 0u);
  EXPECT_TRUE(r.animation_timing_function.is_empty());
  for (const length_value* l : {&r.width, &r.max_height, &r.padding[2], &r.margin[0], &r.border_radii[7],
                                &r.outline_offset, &r.left, &r.transform_origin_y, &r.background.position[3],
                                &r.foreground.size[1]})
    EXPECT_FALSE(l->is_set());
  EXPECT_EQ(r.background_color.word(), gool::color_v::none);
  EXPECT_EQ(r.border_colors[1].word(), gool::color_v::none);
  EXPECT_FALSE(r.background_gradient);
  EXPECT_FALSE(r.background.transformation);
  EXPECT_EQ(r.background.layer_word, 0u);
  EXPECT_TRUE(r.float_.is_undefined());
  EXPECT_TRUE(r.content.is_undefined());
}

// The counted parts of one record and their counts.
struct counted_parts {
  tool::handle<tool::function_value> colour_function{new tool::function_value(u"tint")};
  std::optional<value_test::values_of> calc_text;
  length_value calc;
  tool::handle<html::gradient> gradient{new html::linear_gradient};
  tool::handle<gool::image_filter> chain{new gool::image_filter_flip_x};
  tool::handle<html::shadow_def> shadow{new html::shadow_def};
  tool::string behaviour{"button"};
  tool::wstring role{u"menu"};

  counted_parts() {
    calc_text.emplace(u"calc(1px + 2em)");
    EXPECT_TRUE(calc.evaluate(calc_text->list[0], 0));
    EXPECT_TRUE(calc.expression_object());
  }
  void fill(rect_style& r) {
    r.background_color.assign(gool::color_word::of_function(colour_function));
    r.width = calc;
    r.background_gradient = gradient;
    r.foreground.transformation = chain;
    r.box_shadow = shadow;
    r.behavior = behaviour;
    r.role = role;
  }
  std::vector<int> counts() const {
    return {colour_function->ref_count(), calc.expression_object()->ref_count(), gradient->ref_count(),
            chain->ref_count(), shadow->ref_count(), int(behaviour.get_block()->refs.load()),
            int(role.get_block()->refs.load())};
  }
};

std::vector<int> plus(std::vector<int> v, int n) {
  for (int& x : v) x += n;
  return v;
}

TEST(BoxRecord, CountsAcrossCopies) {
  counted_parts parts;
  std::vector<int> alone = parts.counts();
  {
    rect_style a;
    parts.fill(a);
    std::vector<int> held = plus(alone, 1);
    EXPECT_EQ(parts.counts(), held);

    rect_style b;
    b.assign(a);
    EXPECT_EQ(parts.counts(), plus(alone, 2));
    EXPECT_EQ(b.background_color.word(), a.background_color.word());
    EXPECT_EQ(b.width.expression_object(), a.width.expression_object());
    EXPECT_TRUE(b.equals(a));

    a.assign(a);  // self-assignment changes nothing
    EXPECT_EQ(parts.counts(), plus(alone, 2));
    b.assign(a);  // the same objects again
    EXPECT_EQ(parts.counts(), plus(alone, 2));

    rect_style fresh;
    b.assign(fresh);  // reassignment releases
    EXPECT_EQ(parts.counts(), held);
    EXPECT_EQ(b.background_color.word(), gool::color_v::none);

    b.assign(a);
    b.release();
    EXPECT_EQ(parts.counts(), held);
    EXPECT_FALSE(b.width.is_set());
    EXPECT_EQ(b.behavior.view().length, 0u);
    {
      rect_style c;
      c.assign(a);
      EXPECT_EQ(parts.counts(), plus(alone, 2));
    }
    EXPECT_EQ(parts.counts(), held);  // destruction releases
  }
  EXPECT_EQ(parts.counts(), alone);
}

TEST(BoxRecord, AssignFromARecordThatOwnsTheOnlyReference) {
  // The source's parts are held by nothing else: the copy must take them before the old go.
  rect_style a;
  {
    counted_parts parts;
    parts.fill(a);
  }
  rect_style b;
  b.assign(a);
  a.release();
  EXPECT_EQ(b.background_gradient->ref_count(), 1);
  EXPECT_EQ(b.foreground.transformation->ref_count(), 1);
  EXPECT_EQ(b.role.view(), tool::wchars(u"menu"));
  b.assign(b);
  EXPECT_EQ(b.background_gradient->ref_count(), 1);
  b.background.assign(b.background);
  b.foreground.assign(b.foreground);
  EXPECT_EQ(b.foreground.transformation->ref_count(), 1);
}

TEST(BoxRecord, LayersCopyAndRelease) {
  html::image_layer l;
  l.transformation = new gool::image_filter_opacity;
  l.layer_word = 1;
  l.position[2] = length_value(5000, length_value::px);
  l.image.clear();
  html::image_layer m;
  m.assign(l);
  EXPECT_TRUE(m.equals(l));
  EXPECT_EQ(l.transformation->ref_count(), 2);
  m.release();
  EXPECT_EQ(l.transformation->ref_count(), 1);
  EXPECT_FALSE(m.transformation);
  EXPECT_EQ(m.layer_word, 0u);
  EXPECT_EQ(m.clip, int32_t(0x80000000u));
}

}  // namespace
