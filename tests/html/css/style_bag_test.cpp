// Style bags: constants through parent bags, mixin lookup and parameter substitution, bag copies,
// and whole-text lengths.
#include <gtest/gtest.h>

#include "html/css/length_from_text.h"
#include "html/css/length_value.h"
#include "html/css/style_bag.h"
#include "tool/array_value.h"
#include "tool/function_value.h"

namespace {

using html::style_bag;
using L = html::length_value;

tool::value px(int n) { return tool::value::make_length(n * 1000, L::px); }
tool::value name(const char16_t* n) { return tool::value(n, tool::value::string_symbol); }
tool::value list(std::initializer_list<tool::value> items) {
  return tool::value::make_array(tool::slice<tool::value>(items.begin(), items.size()));
}

TEST(StyleBag, ConstantsResolveThroughParents) {
  tool::handle<style_bag> root(new style_bag), child(new style_bag(root));
  root->set_const(u"width", px(10), tool::string("root"));
  root->set_const(u"gr\u00f6\u00dfe", tool::value(3), tool::string("root"));
  child->set_const(u"width", px(20), tool::string("child"));
  EXPECT_EQ(child->get_const(u"width"), px(20));
  EXPECT_EQ(root->get_const(u"width"), px(10));
  EXPECT_EQ(child->get_const(u"gr\u00f6\u00dfe"), tool::value(3));
  EXPECT_TRUE(child->get_const(u"absent").is_undefined());

  tool::eval::const_resolver& r = *child;
  tool::value out;
  EXPECT_TRUE(r.resolve(u"width", out));
  EXPECT_EQ(out, px(20));
  EXPECT_FALSE(r.resolve(u"Width", out));
  EXPECT_TRUE(out.is_undefined());

  int i = root->const_index(u"gr\u00f6\u00dfe", false);
  ASSERT_GE(i, 0);
  EXPECT_EQ(root->consts.value_at(i)->name, tool::string("gr\xc3\xb6\xc3\x9f" "e"));
  EXPECT_EQ(root->const_index(u"none", false), -1);
  int made = root->const_index(u"none", true);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(root->const_index(u"none", false), made);
  EXPECT_TRUE(root->get_const(u"none").is_undefined());  // inserted without a definition
}

TEST(StyleBag, MixinsFoundInTheNearestBag) {
  tool::handle<style_bag> root(new style_bag), mid(new style_bag(root)), leaf(new style_bag(mid));
  tool::handle<html::mixin> in_root(new html::mixin), in_mid(new html::mixin), shared_root(new html::mixin);
  root->mixins.value_at(root->mixin_index(u"only-root", true)) = in_root;
  root->mixins.value_at(root->mixin_index(u"both", true)) = shared_root;
  mid->mixins.value_at(mid->mixin_index(u"both", true)) = in_mid;
  EXPECT_EQ(html::mixin_find(leaf, u"only-root"), in_root.ptr());
  EXPECT_EQ(html::mixin_find(leaf, u"both"), in_mid.ptr());
  EXPECT_EQ(html::mixin_find(root, u"both"), shared_root.ptr());
  EXPECT_EQ(html::mixin_find(leaf, u"absent"), nullptr);
  EXPECT_EQ(leaf->mixin_index(u"both", false), -1);
  EXPECT_EQ(html::mixin_find(nullptr, u"both"), nullptr);
  // A parent that is gone ends the chain.
  mid = nullptr;
  EXPECT_EQ(html::mixin_find(leaf, u"only-root"), nullptr);
}

TEST(StyleBag, SubstitutesUnquotedParameterNames) {
  html::mixin_params params;
  params[tool::wstring(u"w")] = px(2);
  params[tool::wstring(u"r")] = tool::value(255);
  params[tool::wstring(u"g")] = tool::value(128);
  params[tool::wstring(u"b")] = tool::value(0);
  params[tool::wstring(u"indirect")] = name(u"w");
  EXPECT_EQ(html::style_bag::mixin_param_index(params, u"g", false), 2);
  EXPECT_EQ(html::style_bag::mixin_param_index(params, u"x", false), -1);

  // '1px w' -> '1px 2px'; a quoted "w" and an unbound name stay.
  tool::value in = list({px(1), name(u"w"), tool::value(u"w"), name(u"other")});
  tool::value out = html::substitute_mixin_params(in, params);
  EXPECT_EQ(out, list({px(1), px(2), tool::value(u"w"), name(u"other")}));
  EXPECT_EQ(in.get_item(size_t(1)), name(u"w"));  // the source is left alone

  // rgb(r, g, b) with a keyed argument and a nested list.
  tool::handle<tool::function_value> rgb(new tool::function_value(u"rgb"));
  rgb->append(tool::value(), name(u"r"));
  rgb->append(tool::value(), name(u"g"));
  rgb->append(tool::value(), name(u"b"));
  rgb->append(name(u"alpha"), list({name(u"w")}));
  tool::value call = html::substitute_mixin_params(tool::value::make_function(rgb, 5), params);
  ASSERT_TRUE(call.is_function());
  EXPECT_EQ(call.units(), 5u);
  tool::function_value* f = call.get_map();
  ASSERT_NE(f, rgb.ptr());
  EXPECT_EQ(f->name, tool::wstring(u"rgb"));
  ASSERT_EQ(f->params.size(), 4u);
  EXPECT_EQ(f->params.value_at(0), tool::value(255));
  EXPECT_EQ(f->params.value_at(1), tool::value(128));
  EXPECT_EQ(f->params.value_at(2), tool::value(0));
  EXPECT_EQ(f->params.key_at(3), name(u"alpha"));
  EXPECT_EQ(f->params.value_at(3), list({px(2)}));
  EXPECT_EQ(rgb->params.value_at(0), name(u"r"));

  // Maps keep their type; a substituted argument is not substituted again.
  tool::value map = tool::value::make_map();
  map.set_item(name(u"k"), name(u"indirect"));
  tool::value m = html::substitute_mixin_params(map, params);
  EXPECT_TRUE(m.is_map());
  EXPECT_EQ(m.get_item(name(u"k")), name(u"w"));
}

TEST(StyleBag, CopyFromSharesRulesSetsAndConstants) {
  tool::handle<style_bag> base(new style_bag);
  base->level = 2;
  tool::handle<html::style_def> copied(new html::style_def);
  copied->tag = 1;
  base->add_rule(tool::string("base.css"), copied, nullptr);
  base->set_const(u"c", tool::value(1), tool::string());
  tool::handle<style_bag> set(new style_bag);
  base->sets.value_at(base->set_index("inner", true)) = set;
  base->mixins.value_at(base->mixin_index(u"m", true)) = new html::mixin;
  base->keyframes_table.value_at(base->keyframes_index(u"k", true)) = new html::keyframes(u"k");

  tool::handle<style_bag> derived(new style_bag);
  derived->set_const(u"dropped", tool::value(2), tool::string());
  derived->copy_from(*base);
  EXPECT_EQ(derived->level, 3u);
  EXPECT_EQ(derived->rule_counter, 1u);
  ASSERT_EQ(derived->rules.size(), 1u);
  EXPECT_EQ(derived->rules[0].ptr(), copied.ptr());
  EXPECT_EQ(derived->get_const(u"c"), tool::value(1));
  EXPECT_EQ(derived->consts.value_at(derived->const_index(u"c", false)).ptr(),
            base->consts.value_at(base->const_index(u"c", false)).ptr());
  EXPECT_TRUE(derived->get_const(u"dropped").is_undefined());
  EXPECT_EQ(derived->sets.value_at(derived->set_index("inner", false)).ptr(), set.ptr());
  EXPECT_EQ(derived->mixin_index(u"m", false), -1);
  EXPECT_EQ(derived->keyframes_index(u"k", false), -1);

  // A rule of the derived bag wins over an equally specific copied rule.
  tool::handle<html::style_def> own(new html::style_def);
  own->tag = 1;
  derived->add_rule(tool::string("a.css"), own, nullptr);
  EXPECT_EQ(own->sequence, 2u);
  derived->sort_rules();
  EXPECT_EQ(derived->rules[1].ptr(), own.ptr());
  EXPECT_EQ(base->rules.size(), 1u);

  derived->clear();
  EXPECT_EQ(derived->rules.size(), 0u);
  EXPECT_EQ(derived->rule_counter, 0u);
  EXPECT_EQ(derived->get_const(u"c"), tool::value(1));  // constants stay
  EXPECT_EQ(derived->sets.size(), 0u);
  EXPECT_EQ(base->get_const(u"c"), tool::value(1));
}

TEST(StyleBag, LengthFromWholeText) {
  struct row {
    const char16_t* text;
    bool is_length;
    uint32_t unit;
    int32_t thousandths;
  };
  const row rows[] = {
      {u"10px", true, L::px, 10000}, {u"1.5em", true, L::em, 1500}, {u"50%", true, L::percent, 50000},
      {u"-2dip", true, L::dip, -2000}, {u"3#", true, L::plain_number, 3000},
      {u"10", false, 0, 0}, {u"px", false, 0, 0}, {u"10pxx", false, 0, 0}, {u"10 px", false, 0, 0},
      {u"", false, 0, 0},
  };
  for (const row& r : rows) {
    tool::value v = html::csss::length_from_text(r.text);
    std::string what(r.text, r.text + std::char_traits<char16_t>::length(r.text));
    if (!r.is_length) {
      EXPECT_TRUE(v.is_undefined()) << what;
      continue;
    }
    ASSERT_EQ(v.type(), uint32_t(tool::value::t_length)) << what;
    EXPECT_EQ(v.units(), r.unit) << what;
    EXPECT_EQ(v.get_length_thousandths(), r.thousandths) << what;
  }
}

}  // namespace
