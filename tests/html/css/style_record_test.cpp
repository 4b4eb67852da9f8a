// The computed style record: the integer mix, normalising equality per field kind against raw-word
// hashing, what the pool's copy keeps, and shadow lists of any length.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/css/style_hash.h"
#include "tool/function_value.h"
#include "tool/pool.h"

namespace {

using html::length_value;
using html::style;
using L = html::length_value;

TEST(StyleRecord, IntegerMixKnownValues) {
  EXPECT_EQ(html::style_hash::mix(0), 0xAC85E9BDu);
  EXPECT_EQ(html::style_hash::mix(1), 0x9D1CA0CAu);
  EXPECT_EQ(html::style_hash::fold(0, 0), 0x9E3779B9u);
}

struct field_case {
  const char* what;
  void (*a)(style&);
  void (*b)(style&);
  bool equal;
};

TEST(StyleRecord, FieldEqualityTable) {
  const field_case cases[] = {
      {"inherit vs unset enum", [](style& s) { s.display = html::int_inherit; }, [](style&) {}, true},
      {"0 vs unset enum", [](style& s) { s.display = 0; }, [](style&) {}, true},
      {"enum 1 vs 2", [](style& s) { s.display = 1; }, [](style& s) { s.display = 2; }, false},
      {"unset vs 0px width", [](style&) {}, [](style& s) { s.width = L::make(0, L::px); }, false},
      {"0px vs 0em", [](style& s) { s.width = L::make(0, L::px); }, [](style& s) { s.width = L::make(0, L::em); }, true},
      {"5px vs 5em", [](style& s) { s.width = L::make(5, L::px); }, [](style& s) { s.width = L::make(5, L::em); }, false},
      {"5px vs 5px", [](style& s) { s.margin[2] = L::make(5, L::px); }, [](style& s) { s.margin[2] = L::make(5, L::px); }, true},
      {"colour none vs transparent", [](style&) {}, [](style& s) { s.color.assign(gool::color_v::transparent); }, false},
      {"miterlimit +inf vs 0", [](style&) {}, [](style& s) { s.stroke_miterlimit = 0; s.zoom = 0; }, true},
      {"NaN zoom", [](style& s) { s.zoom = __builtin_nanf(""); }, [](style& s) { s.zoom = __builtin_nanf(""); }, false},
      {"opacity unset vs 255", [](style&) {}, [](style& s) { s.opacity = 255; s.fill_opacity = 0xFFFFFFFEu; }, true},
      {"opacity 254 vs unset", [](style& s) { s.opacity = 254; }, [](style&) {}, false},
      {"iteration 0 vs 1", [](style&) {}, [](style& s) { s.animation_iteration_count = 1; }, true},
      {"iteration 2 vs 1", [](style& s) { s.animation_iteration_count = 2; }, [](style& s) { s.animation_iteration_count = 1; }, false},
      {"time unset vs 0", [](style&) {}, [](style& s) { s.animation_delay = 0; }, true},
      {"background clip", [](style& s) { s.background.clip = 1; }, [](style&) {}, false},
      {"foreground clip", [](style& s) { s.foreground.clip = 2; }, [](style& s) { s.foreground.clip = 1; }, false},
      {"custom properties only", [](style& s) { s.custom_properties.set(5, tool::value(1)); }, [](style&) {}, false},
      {"empty variables vs none", [](style& s) { s.variables.set(3, tool::value(1)); s.variables.clear(); }, [](style&) {}, true},
      {"variables differ", [](style& s) { s.variables.set(3, tool::value(1)); }, [](style& s) { s.variables.set(3, tool::value(2)); }, false},
      {"easing NaN", [](style& s) { s.animation_timing_function.params.y1 = __builtin_nanf(""); }, [](style& s) { s.animation_timing_function.params.y1 = __builtin_nanf(""); }, false},
      {"pseudo flags", [](style& s) { s.pseudo_flags = 0x10000; }, [](style&) {}, false},
      {"role text", [](style& s) { s.role = u"button"; }, [](style& s) { s.role = u"button"; }, true},
  };
  for (const field_case& c : cases) {
    style a, b;
    c.a(a);
    c.b(b);
    EXPECT_EQ(a.equals(b), c.equal) << c.what;
    EXPECT_EQ(b.equals(a), c.equal) << c.what;
  }
}

TEST(StyleRecord, HashReadsRawWordsAndIsCached) {
  style a, b;
  b.display = html::int_inherit;
  EXPECT_TRUE(a.equals(b));
  EXPECT_NE(a.hash(), b.hash());  // equal records may hash apart
  uint32_t h = a.hash();
  a.display = 3;  // the cache is never invalidated
  EXPECT_EQ(a.hash(), h);

  style c, d;
  c.custom_properties.set(9, tool::value(7));
  c.transitions = new html::transition_def;
  EXPECT_EQ(c.hash(), d.hash());  // neither enters the hash

  style e, f;
  e.width = L::make(12, L::px);
  f.width = L::make(12, L::px);
  EXPECT_EQ(e.hash(), f.hash());
  f.hash_cache = 0;
  f.width = L::make(13, L::px);
  EXPECT_NE(e.hash(), f.hash());
}

TEST(StyleRecord, PoolCopyKeepsPartsAndDropsPrivateState) {
  style s;
  s.is_private = 1;
  s.parts_copied = 1;
  s.font_size = L::make(14, L::pt);
  s.custom_properties.set(1, tool::value(2));
  s.variables.set(2, tool::value(3));
  s.pseudo_flags = 0x20000;
  s.font = new style();
  (void)s.hash();
  ASSERT_TRUE(html::variables_hash(s.variables) != 0);

  style copy(s);
  EXPECT_EQ(copy.is_private, 0);
  EXPECT_EQ(copy.parts_copied, 1);
  EXPECT_EQ(copy.hash_cache, 0u);
  EXPECT_FALSE(copy.font);
  EXPECT_TRUE(copy.custom_properties.is_empty());
  EXPECT_EQ(copy.variables.size(), 1u);
  EXPECT_EQ(copy.variables.hash_word, 0u);
  EXPECT_EQ(copy.pseudo_flags, 0x20000u);
  EXPECT_TRUE(copy.font_size == s.font_size);
}

TEST(StyleRecord, ColourFunctionCountedInCopies) {
  // A function colour word holds a counted call; every slot holding it adds a reference.
  tool::handle<tool::function_value> call(new tool::function_value(tool::wchars(u"darken")));
  int32_t before = call->ref_count();
  uint64_t word = gool::color_word::of_function(call);
  ASSERT_NE(word, 0u);
  {
    style s;
    s.color.assign(word);
    s.border_colors[1].assign(word);
    EXPECT_EQ(call->ref_count(), before + 2);
    style copy(s);
    EXPECT_EQ(call->ref_count(), before + 4);
    EXPECT_TRUE(copy.equals(s));
  }
  EXPECT_EQ(call->ref_count(), before);
}

TEST(StyleRecord, HundredThousandShadowsHashCompareAndRelease) {
  auto chain = [](int n) {
    tool::handle<html::shadow_def> head;
    for (int i = 0; i < n; ++i) {
      tool::handle<html::shadow_def> s(new html::shadow_def);
      s->x = L::make(i % 7, L::px);
      s->next = head;
      head = s;
    }
    return head;
  };
  style a, b;
  a.box_shadow = chain(100000);
  b.box_shadow = chain(100000);
  EXPECT_EQ(html::shadow_def::list_hash(a.box_shadow), html::shadow_def::list_hash(b.box_shadow));
  EXPECT_TRUE(a.equals(b));
  b.box_shadow->next->kind = 0xFF;  // read as 0
  EXPECT_TRUE(a.equals(b));
  b.box_shadow->next->blur = L::make(1, L::px);
  EXPECT_FALSE(a.equals(b));
  a.box_shadow = nullptr;  // releases by a loop
  b.box_shadow = nullptr;
}

TEST(StyleRecord, HandlePoolSharesEqualRecords) {
  tool::handle_pool<style> pool(128);
  style a, b, c;
  a.display = 3;
  b.display = 3;
  c.display = 2;
  EXPECT_EQ(pool.intern(a), pool.intern(b));
  EXPECT_NE(pool.intern(a), pool.intern(c));
  style unset, inherit;
  inherit.display = html::int_inherit;
  // Equal content, different hashes: two pooled records.
  EXPECT_NE(pool.intern(unset), pool.intern(inherit));
  EXPECT_EQ(pool.size(), 4u);
}

TEST(StyleRecord, SharedEmptyIsPinnedAndNeutral) {
  style* e = style::shared_empty();
  int32_t n = e->ref_count();
  e->add_ref();
  e->release();
  EXPECT_EQ(e->ref_count(), n);
  EXPECT_TRUE(e->equals(style()));
  EXPECT_TRUE(e->is_style());
  int32_t out = 42;
  EXPECT_EQ(e->appearance(out), html::int_unset);
  EXPECT_EQ(out, 42);
}

}  // namespace
