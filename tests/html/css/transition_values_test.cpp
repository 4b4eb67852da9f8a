// The transition shorthand: items with their timing, content effects and their shared pool, the
// registration of shorthands under their longhands, and durations that do not fit.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "html/css/property_ids.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/transition_def.h"
#include "values_of.h"

namespace {

using html::transition_def;
using html::transition_item;
using value_test::values_of;

tool::handle<html::style> styled(const char16_t* text) {
  tool::handle<html::style> s(new html::style);
  values_of v(text);
  html::parse_transition(*s, v.slice());
  return s;
}

uint32_t id_of(const char* name) { return uint32_t(html::css_property_id(name)); }

TEST(Transition, OnePart) {
  struct {
    const char16_t* text;
    const char* property;  // "" when no item is made
    const char16_t* easing;
    int32_t duration, delay;
  } cases[] = {
      {u"opacity 0.5s 0.2s", "opacity", u"quad-out", 500, 200},
      {u"opacity 1s linear 2s 3s", "opacity", u"linear", 1000, 3000},
      {u"opacity bounce-in elastic-out", "opacity", u"elastic-out", 0, 0},  // the last easing wins
      {u"opacity 250ms", "opacity", u"quad-out", 250, 0},
      {u"opacity 1e10s", "opacity", u"quad-out", 2147483647, 0},  // saturates
      {u"opacity -1e10s", "opacity", u"quad-out", -2147483647 - 1, 0},
      {u"opacity 1s wobble", "", nullptr, 0, 0},       // unknown easing
      {u"direction 1s", "", nullptr, 0, 0},            // id 0 is refused
      {u"transition 1s", "", nullptr, 0, 0},           // the shorthand itself
      {u"1s opacity", "", nullptr, 0, 0},              // the name comes first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    auto s = styled(c.text);
    if (!*c.property) {
      EXPECT_FALSE(s->transitions);
      continue;
    }
    ASSERT_TRUE(s->transitions);
    ASSERT_EQ(s->transitions->items.size(), 1u);
    const transition_item* item = s->transitions->find(id_of(c.property));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property, id_of(c.property));
    EXPECT_EQ(item->easing.fn, html::ease::curve(c.easing));
    EXPECT_FALSE(item->easing.mirrored);
    EXPECT_EQ(item->duration, c.duration);
    EXPECT_EQ(item->delay, c.delay);
    EXPECT_TRUE(item->easing2.is_empty());
    EXPECT_EQ(item->duration2, -1);
    EXPECT_EQ(item->delay2, -1);
  }
}

TEST(Transition, UnregisteredNameGetsANewId) {
  auto s = styled(u"made-up-property-23 1s");
  int32_t id = html::css_property_id("made-up-property-23");
  ASSERT_GT(id, 247);
  ASSERT_TRUE(s->transitions);
  EXPECT_TRUE(s->transitions->find(uint32_t(id)));
}

TEST(Transition, NoneSharesTheEmptyDefinition) {
  auto a = styled(u"none");
  auto b = styled(u"none");
  EXPECT_EQ(a->transitions.ptr(), transition_def::shared_empty());
  EXPECT_EQ(b->transitions.ptr(), a->transitions.ptr());
  EXPECT_EQ(a->transitions->items.size(), 0u);
  // Adding to a style that holds the shared definition makes a definition of its own.
  transition_item item;
  item.property = id_of("opacity");
  item.easing = html::ease::by_name(tool::value(u"linear"));
  EXPECT_TRUE(html::transition_add(*a, item));
  EXPECT_NE(a->transitions.ptr(), transition_def::shared_empty());
  EXPECT_EQ(transition_def::shared_empty()->items.size(), 0u);
}

TEST(Transition, AddingToASharedDefinitionLeavesTheOtherHolderAlone) {
  auto a = styled(u"opacity 1s");
  tool::handle<html::style> b(new html::style);
  b->transitions = a->transitions;  // as a copied style holds it
  transition_item item;
  item.property = id_of("opacity");
  item.easing = html::ease::by_name(tool::value(u"linear"));
  item.duration = 3000;
  EXPECT_TRUE(html::transition_add(*b, item));
  item.property = id_of("width");
  EXPECT_TRUE(html::transition_add(*b, item));
  EXPECT_NE(b->transitions.ptr(), a->transitions.ptr());
  // a keeps its one item with its own timing; b has both, opacity retimed.
  ASSERT_EQ(a->transitions->items.size(), 1u);
  EXPECT_EQ(a->transitions->find(id_of("opacity"))->duration, 1000);
  EXPECT_EQ(a->transitions->find(id_of("opacity"))->easing.fn, html::ease::curve(u"quad-out"));
  EXPECT_EQ(b->transitions->items.size(), 2u);
  EXPECT_EQ(b->transitions->find(id_of("opacity"))->duration, 3000);
  // A definition held by this style alone is written in place.
  const transition_def* own = b->transitions.ptr();
  item.property = id_of("height");
  EXPECT_TRUE(html::transition_add(*b, item));
  EXPECT_EQ(b->transitions.ptr(), own);
  EXPECT_EQ(b->transitions->items.size(), 3u);
}

TEST(Transition, ListsMakeItemsNeverEffects) {
  auto s = styled(u"opacity 1s, slide-left 0.3s, wobble 1s nope, width 2s");
  EXPECT_FALSE(s->content_effect);
  ASSERT_TRUE(s->transitions);
  EXPECT_TRUE(s->transitions->find(id_of("opacity")));
  EXPECT_TRUE(s->transitions->find(id_of("slide-left")));  // a property of that name
  EXPECT_TRUE(s->transitions->find(id_of("width")));
  EXPECT_EQ(s->transitions->items.size(), 3u);  // the bad part is left out
}

TEST(Transition, EffectsArePooled) {
  auto s = styled(u"slide-left 0.3s");
  ASSERT_TRUE(s->content_effect);
  EXPECT_FALSE(s->transitions);  // no item for an effect
  EXPECT_EQ(s->content_effect->kind, 5);
  EXPECT_EQ(s->content_effect->duration, 300);
  EXPECT_EQ(s->content_effect->duration2, 300);
  EXPECT_TRUE(s->content_effect->easing2.equals(s->content_effect->easing));
  auto t = styled(u"slide-left 0.3s");
  EXPECT_EQ(t->content_effect.ptr(), s->content_effect.ptr());
  EXPECT_NE(styled(u"slide-left 0.4s")->content_effect.ptr(), s->content_effect.ptr());
  // A new value releases the effect.
  values_of v(u"opacity 1s");
  html::parse_transition(*t, v.slice());
  EXPECT_FALSE(t->content_effect);
}

TEST(Transition, EffectNames) {
  const char16_t* names[] = {u"blend", u"blend-atop", u"slide-top", u"slide-bottom", u"slide-left", u"slide-right",
                             u"slide-over-top", u"slide-over-bottom", u"slide-over-left", u"slide-over-right",
                             u"remove-top", u"remove-bottom", u"remove-left", u"remove-right", u"scroll-top",
                             u"scroll-bottom", u"scroll-left", u"scroll-right"};
  for (int i = 0; i < 18; ++i) {
    int32_t kind = 0;
    EXPECT_TRUE(html::effect_kind(names[i], kind));
    EXPECT_EQ(kind, i + 1);
  }
  int32_t kind = -7;
  EXPECT_FALSE(html::effect_kind(u"Blend", kind));
  EXPECT_EQ(kind, -7);
}

TEST(Transition, OneEffectFromManyThreads) {
  html::animated_effect e;
  e.kind = 12;
  e.duration = 4321;
  e.easing = html::ease::by_name(tool::value(u"sine-in"));
  std::vector<tool::handle<html::animated_effect>> got(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 200; ++k) got[size_t(i)] = html::animated_effect::intern(e);
    });
  for (auto& t : threads) t.join();
  for (auto& g : got) EXPECT_EQ(g.ptr(), got[0].ptr());
  EXPECT_NE(got[0].ptr(), &e);
  EXPECT_TRUE(got[0]->equals(e));
}

TEST(TransitionRegistration, ShorthandsExpandInTableOrder) {
  struct {
    const char16_t* text;
    std::vector<uint32_t> ids;
  } cases[] = {
      {u"border 1s", {72, 74, 78, 80, 82, 84, 87, 89}},
      {u"font 1s", {8, 16, 5}},
      {u"background 1s", {54, 55, 56, 57, 241, 52, 51}},
      {u"outline 1s", {113, 115, 112, 114}},
      {u"border-radius 1s", {143, 144, 137, 138, 139, 140, 141, 142}},
      {u"foreground-size 1s", {188, 189}},
      {u"size 1s", {41, 40}},
      {u"margin 1s", {92, 93, 94, 95}},
      {u"border-style 1s", {id_of("border-style")}},  // not in the table: its own id
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tool::string(tool::wchars(c.text)).c_str());
    auto s = styled(c.text);
    ASSERT_TRUE(s->transitions);
    const auto& items = s->transitions->items;
    ASSERT_EQ(items.size(), c.ids.size());
    for (size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(items.value_at(int(i))->property, c.ids[i]);
      EXPECT_EQ(items.value_at(int(i))->duration, 1000);
    }
  }
}

TEST(TransitionRegistration, LaterTimingOverwritesAndIndexesStay) {
  auto s = styled(u"border-top 1s, border 2s linear, border-top-color 3s");
  const auto& items = s->transitions->items;
  ASSERT_EQ(items.size(), 8u);  // 87 and 89 first, then the other six
  EXPECT_EQ(items.value_at(0)->property, 87u);
  EXPECT_EQ(items.value_at(0)->duration, 3000);
  EXPECT_EQ(items.value_at(1)->property, 89u);
  EXPECT_EQ(items.value_at(1)->duration, 2000);
  EXPECT_EQ(s->transitions->find(72)->duration, 2000);
  EXPECT_EQ(s->transitions->find(72)->easing.fn, html::ease::curve(u"linear"));
  EXPECT_EQ(html::transition_items::find_or_insert(s->transitions->items, 89), 1);
  EXPECT_EQ(html::transition_items::find_or_insert(s->transitions->items, 500), 8);
  EXPECT_EQ(s->transitions->find(500)->duration, 0);
  EXPECT_EQ(s->transitions->find(500)->delay2, -1);
}

TEST(TransitionRegistration, ItemsWithoutEasingAreNotAdded) {
  tool::handle<html::style> s(new html::style);
  transition_item item;
  item.property = html::prop::border;
  EXPECT_FALSE(html::transition_add(*s, item));
  EXPECT_FALSE(s->transitions);
  item.easing2 = html::ease::by_name(tool::value(u"linear"));
  EXPECT_TRUE(html::transition_add(*s, item));
  EXPECT_EQ(s->transitions->items.size(), 8u);
  EXPECT_FALSE(html::transition_expand(12345, item, *s->transitions));
  EXPECT_TRUE(s->transitions->find(12345));
  EXPECT_TRUE(transition_item::empty().easing.is_empty());
}

}  // namespace
