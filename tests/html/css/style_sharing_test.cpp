// Computed style construction and sharing: copy construction against copy_from, private records,
// merging the inherited parts, differs, interning into a bag's pool, lengths made from numbers,
// the cascade context's order and names, and a bag's rules matched into a context or a part style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/cascade_ctx.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_prop_list.h"
#include "html/css/transition_def.h"
#include "html/dom/state_bits.h"
#include "tests/html/css/selector_fixture.h"

namespace {

using html::length_value;
using html::style;
using style_handle = tool::handle<style>;

tool::handle<html::animated_effect> effect(int32_t kind) {
  tool::handle<html::animated_effect> e(new html::animated_effect());
  e->kind = kind;
  return e;
}

length_value px(int n) { return length_value::make(n, length_value::px); }

TEST(StyleSharing, CopyConstructionAgainstCopyFrom) {
  style_handle source(new style());
  source->color = gool::color_v(0x00FF0000u);
  source->width = px(5);
  source->content_effect = effect(1);
  source->custom_properties.set(3, tool::value(1));
  source->variables.set(4, tool::value(2));
  source->pseudo_flags = html::pseudo_before;
  source->is_private = 1;
  source->is_animated = 1;
  source->parts_copied = 1;
  source->font = new tool::resource();

  // The copy constructor: the source's content effect, no custom properties, no marks, no font.
  style_handle copy(new style(*source));
  EXPECT_EQ(copy->content_effect, source->content_effect);
  EXPECT_TRUE(copy->custom_properties.is_empty());
  EXPECT_EQ(copy->variables.size(), 1u);
  EXPECT_EQ(copy->is_private, 0);
  EXPECT_EQ(copy->is_animated, 0);
  EXPECT_EQ(copy->parts_copied, 1);
  EXPECT_FALSE(copy->font);
  EXPECT_EQ(copy->color.word(), source->color.word());

  // copy_from: the target keeps its own marks, font and content effect.
  style_handle target(new style());
  target->is_private = 1;
  target->is_animated = 1;
  tool::handle<html::animated_effect> own = effect(2);
  target->content_effect = own;
  tool::handle<tool::resource> font(new tool::resource());
  target->font = font;
  target->margin[0] = px(9);
  target->copy_from(*source);
  EXPECT_EQ(target->content_effect, own);
  EXPECT_EQ(target->font, font);
  EXPECT_EQ(target->is_private, 1);
  EXPECT_EQ(target->is_animated, 1);
  EXPECT_EQ(target->custom_properties.size(), 1u);
  EXPECT_EQ(target->pseudo_flags, html::pseudo_before);
  EXPECT_TRUE(target->width == source->width);
  EXPECT_FALSE(target->margin[0].is_set());  // the whole parts are taken, unset fields too

  // A private record is a new one that took the source with copy_from.
  source->content_effect = nullptr;
  style_handle priv = style::make_private(source);
  EXPECT_EQ(priv->is_private, 1);
  EXPECT_EQ(priv->is_animated, 0);
  EXPECT_FALSE(priv->differs(*source));
  EXPECT_EQ(style::make_private(nullptr)->is_private, 1);
}

TEST(StyleSharing, MergePartsTakesSetFieldsOfTheSelectedParts) {
  style_handle parent(new style());
  parent->font_family = tool::wstring(u"Verdana");
  parent->font_size = length_value::make(12, length_value::pt);
  parent->color = gool::color_v(0x000000FFu);
  parent->zoom = 2.0f;
  parent->mapping = 3;
  parent->text_align = 2;
  parent->style_set_name = tool::string("menu");
  parent->width = px(100);  // a box field never merges
  parent->font_variant_ligatures = 2;
  parent->text_decoration_line = 0;

  style child;
  child.font_weight = 700;
  child.text_indent = px(3);
  child.font_variant_ligatures = 1;
  child.text_decoration_line = 4;
  child.merge_parts(parent, 1);
  EXPECT_EQ(child.parts_copied, 1);
  EXPECT_EQ(child.font_family, tool::wstring(u"Verdana"));
  EXPECT_TRUE(child.font_size == parent->font_size);
  EXPECT_EQ(child.color.word(), parent->color.word());
  EXPECT_EQ(child.zoom, 2.0f);
  EXPECT_EQ(child.mapping, 3u);
  EXPECT_EQ(child.font_weight, 700);  // unset in the parent: kept
  EXPECT_EQ(child.font_variant_ligatures, 3);  // bit sets OR together
  EXPECT_EQ(child.text_decoration_line, 0);  // an other's 0 clears
  EXPECT_EQ(child.text_align, html::int_unset);  // the paragraph part was not selected
  EXPECT_FALSE(child.width.is_set());

  child.merge_parts(parent, 2);
  EXPECT_EQ(child.text_align, 2);
  EXPECT_EQ(child.style_set_name, tool::string("menu"));
  EXPECT_TRUE(child.text_indent == px(3));  // unset in the parent: kept
  EXPECT_FALSE(child.width.is_set());

  style untouched;
  untouched.merge_parts(nullptr, 3);
  EXPECT_EQ(untouched.parts_copied, 0);

  style from_unset;
  style empty_parent;
  from_unset.font_variant_ligatures = 5;
  from_unset.merge_parts(&empty_parent, 3);
  EXPECT_EQ(from_unset.font_variant_ligatures, 5);
}

TEST(StyleSharing, InterningSharesEqualRecordsAndKeepsPrivateOnesOut) {
  tool::handle<html::style_bag> bag(new html::style_bag());
  style a, b, c;
  a.width = px(10);
  b.width = px(10);
  c.width = px(11);
  style_handle ia = bag->intern_style(a), ib = bag->intern_style(b), ic = bag->intern_style(c);
  EXPECT_EQ(ia, ib);
  EXPECT_NE(ia, ic);
  EXPECT_EQ(bag->styles.size(), 2u);
  EXPECT_EQ(ia->is_private, 0);

  style custom;
  custom.custom_properties.set(1, tool::value(1));
  style_handle p1 = bag->intern_style(custom), p2 = bag->intern_style(custom);
  EXPECT_NE(p1, p2);
  EXPECT_EQ(p1->is_private, 1);
  EXPECT_EQ(p1->custom_properties.size(), 1u);
  style animated;
  animated.transitions = new html::transition_def();
  EXPECT_EQ(bag->intern_style(animated)->is_private, 1);
  EXPECT_EQ(bag->styles.size(), 2u);

  EXPECT_FALSE(a.differs(b));
  EXPECT_TRUE(a.differs(c));
  b.pseudo_flags = html::pseudo_after;
  EXPECT_TRUE(a.differs(b));
  EXPECT_TRUE(a.differs(custom));
  b.pseudo_flags = 0;
  a.font_size = length_value::make(0, length_value::em);
  EXPECT_TRUE(a.differs(b));  // 0 is told from unset
  b.font_size = length_value::make(0, length_value::px);
  EXPECT_FALSE(a.differs(b));  // zeros are equal whatever their unit
}

TEST(StyleSharing, LengthsFromNumbersKeepTheirUnit) {
  struct row {
    double number;
    uint32_t unit;
    int32_t stored;
  };
  const row rows[] = {
      {0, length_value::keyword, 0},   {2.5, length_value::keyword, 2}, {-1.7, length_value::size_step, -1},
      {0, length_value::size_step, 0}, {2.5, length_value::px, 2500},   {0, length_value::em, 0},
      {1.0006, length_value::em, 1001},
  };
  for (const row& r : rows) {
    length_value l = length_value::make(r.number, r.unit);
    EXPECT_EQ(l.unit(), r.unit) << r.number;
    EXPECT_EQ(l.number(), r.stored) << r.number;
  }
}

// A source that records its calls and carries the names the context reads.
class recording_source : public html::style_prop_bag {
 public:
  recording_source(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
  std::vector<std::string>& log;
  std::string name;
  tool::string set, base;
  int32_t appearance_code = int32_t(0x80000000u);
  bool important = false;

  bool apply(html::declaration_sink&, bool pass_important) override {
    log.push_back(name + (pass_important ? "!" : ""));
    return pass_important && important;
  }
  tool::string style_set() const override { return set; }
  tool::string style_set_base() const override { return base; }
  int32_t appearance(int32_t& out) const override {
    if (appearance_code != int32_t(0x80000000u)) out = appearance_code;
    return appearance_code;
  }
  bool has_important() const override { return important; }
  tool::value describe() const override { return tool::value(); }
};

TEST(CascadeContext, SourcesNamesAndPasses) {
  std::vector<std::string> log;
  auto make = [&log](const char* name) { return tool::handle<recording_source>(new recording_source(log, name)); };
  style_handle parent(new style());
  parent->style_set_name = tool::string("from-parent");
  parent->color = gool::color_v(0x00123456u);
  parent->width = px(5);

  html::cascade_ctx ctx;
  ctx.add_parent(parent);
  EXPECT_EQ(std::string(ctx.style_set.c_str()), "from-parent");
  auto tags = make("tags");
  auto rule = make("rule");
  rule->set = tool::string("menu");
  rule->base = tool::string("menu-base");
  rule->important = true;
  ctx.add_list(tags);
  ctx.add_list(rule);
  EXPECT_EQ(std::string(ctx.style_set.c_str()), "menu");
  EXPECT_EQ(std::string(ctx.style_set_base.c_str()), "menu-base");
  EXPECT_EQ(ctx.important_lists, 1);

  html::cascade_ctx local;
  auto doc_rule = make("doc");
  doc_rule->appearance_code = 1;
  doc_rule->set = tool::string("other");
  local.add_list(doc_rule);
  local.pseudo_flags = html::pseudo_after;
  EXPECT_EQ(local.appearance, 1);
  ctx.merge(local);
  EXPECT_EQ(std::string(ctx.style_set.c_str()), "other");
  EXPECT_EQ(ctx.appearance, int32_t(0x80000000u));  // merge does not take the appearance
  ctx.pseudo_flags |= html::pseudo_before;

  style target;
  EXPECT_FALSE(ctx.apply(target, nullptr, 0));
  EXPECT_TRUE(ctx.apply(target, nullptr, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"tags", "rule", "doc", "tags!", "rule!", "doc!"}));
  EXPECT_EQ(target.color.word(), parent->color.word());  // the parent's inherited parts
  EXPECT_FALSE(target.width.is_set());                     // but never its box part
  EXPECT_EQ(target.pseudo_flags, html::pseudo_after | html::pseudo_before);
}

// Rules of a bag, each with its own empty declaration list, in the order added.
tool::handle<html::style_bag> bag_of(std::initializer_list<const char*> selectors) {
  tool::handle<html::style_bag> bag(new html::style_bag());
  for (const char* s : selectors) {
    auto rule = selector_test::parse_one(s);
    EXPECT_TRUE(rule) << s;
    bag->add_rule(tool::string("A"), rule, tool::handle<html::style_prop_list>(new html::style_prop_list(bag)));
  }
  return bag;
}

std::vector<std::string> texts_of(const tool::array<html::cascade_ctx::entry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    auto* rule = static_cast<html::style_def*>(e.source.ptr());
    out.push_back(tool::string(rule->selector_text.view().trim()).c_str());
  }
  return out;
}

TEST(RuleMatching, RulesAndPseudoElementRules) {
  auto bag = bag_of({"p", "div p", "p::before", "p::mark(sel-m)", "span", "p.x"});
  auto root = selector_test::tree("div(p.x)");
  html::element* p = static_cast<html::element*>(root->child(0));
  html::cascade_ctx ctx;
  EXPECT_EQ(bag->match_rules(p, root, ctx), 5);
  EXPECT_EQ(texts_of(ctx.sources), (std::vector<std::string>{"p", "div p", "p.x"}));
  EXPECT_EQ(texts_of(ctx.pseudo_sources), (std::vector<std::string>{"p::mark(sel-m)"}));
  EXPECT_EQ(ctx.pseudo_flags & html::pseudo_before, html::pseudo_before);
  EXPECT_NE(ctx.pseudo_flags & 0xFFFF, 0u);
  EXPECT_EQ(bag->rules[0]->hits, 1u);

  // The generated element takes the pseudo-element rules as its own sources.
  tool::handle<html::element> before(new html::element(html::tag::t_before));
  before->set_parent(p);
  before->set_owner(p);
  html::cascade_ctx generated;
  EXPECT_EQ(bag->match_rules(before, root, generated), 1);
  EXPECT_EQ(texts_of(generated.sources), (std::vector<std::string>{"p::before"}));
  EXPECT_EQ(generated.pseudo_flags, 0u);
}

TEST(RuleMatching, PartStylesByClassAndState) {
  auto bag = bag_of({".slider", ".slider:hover", "x.corner", "[class=base]", "p .prev", ".knob:hover:focus"});
  auto root = selector_test::tree("div");
  style_handle slider = bag->part_style(u"slider", 0, root);
  ASSERT_TRUE(slider);
  EXPECT_EQ(bag->part_style(u"slider", html::state_hover, root), slider);  // equal styles: one pooled record
  EXPECT_TRUE(bag->part_style(u"corner", 0, root));
  EXPECT_TRUE(bag->part_style(u"prev", 0, root));  // only the first condition is read
  EXPECT_FALSE(bag->part_style(u"base", 0, root));  // a condition other than the word test
  EXPECT_FALSE(bag->part_style(u"next", 0, root));
  // Every state the rule asks for must be among the given ones.
  EXPECT_FALSE(bag->part_style(u"knob", html::state_hover, root));
  EXPECT_TRUE(bag->part_style(u"knob", html::state_hover | html::state_focus | html::state_active, root));
}

}  // namespace
