// Declaration lists beyond the rows: what apply hands a sink (variables, custom properties, joined
// lists against a single array value), the runtime map's replace and remove, bag source removal
// and the document's conduit pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/eval/compiler.h"
#include "html/css/eval/conduit.h"
#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "tool/array_value.h"

namespace {

tool::value px(int n) { return tool::value::make_length(n * 1000, html::length_value::px); }
uint32_t prop(const char* name) { return uint32_t(html::css_property_id(name)); }

struct recording_sink : html::declaration_sink {
  std::vector<std::string> seen;
  std::vector<size_t> counts;
  bool set_property(int32_t id, tool::slice<tool::value> values, html::style_bag* owner) override {
    seen.push_back(std::string(html::css_property_name(id).c_str()) + (owner ? " owned" : ""));
    counts.push_back(values.length);
    return true;
  }
  void set_variable(tool::chars name, const tool::value&) override { seen.push_back("var " + std::string(name.start, name.length)); }
  void set_custom_property(tool::chars name, const tool::value&) override {
    seen.push_back("custom " + std::string(name.start, name.length));
  }
};

TEST(DeclarationLists, ApplyOrderAndJoinedValues) {
  tool::handle<html::style_bag> bag(new html::style_bag);
  tool::handle<html::style_prop_list> list(new html::style_prop_list(bag));
  tool::value two[] = {px(1), px(2)};
  list->set_list(prop("margin"), tool::slice<tool::value>(two, 2));
  // A slash pair read as one array value stays one value.
  tool::value pair = tool::value::make_array(tool::slice<tool::value>(two, 2), 3);
  list->set_list(prop("border-radius"), tool::slice<tool::value>(&pair, 1));
  EXPECT_TRUE(list->set_variable("gap", px(3)));
  EXPECT_FALSE(list->set_variable("gap", px(3)));
  EXPECT_TRUE(list->set_variable("gap", px(4)));
  list->set_custom_property("-accent", tool::value(7));

  recording_sink sink;
  EXPECT_FALSE(list->apply(sink, false));
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"var gap", "custom -accent", "margin owned", "border-radius owned"}));
  EXPECT_EQ(sink.counts, (std::vector<size_t>{2, 1}));

  bag = nullptr;  // the list sees no bag once it is gone
  recording_sink after;
  list->apply(after, false);
  EXPECT_EQ(after.seen[2], "margin");
}

TEST(DeclarationLists, RuntimeMapReplacesAndRemoves) {
  tool::handle<html::style_prop_map> map(new html::style_prop_map);
  EXPECT_TRUE(map->is_prop_map());
  EXPECT_TRUE(map->is_prop_list());
  uint32_t width = prop("width"), color = prop("color");
  EXPECT_TRUE(map->set(width, px(10)));
  int32_t cls = map->change_class;
  EXPECT_EQ(cls, html::css_property_change_class(int32_t(width)));
  EXPECT_FALSE(map->set(width, px(10)));  // equal: nothing changes
  EXPECT_TRUE(map->set(color, tool::value(1)));
  EXPECT_TRUE(map->set(width, px(20)));
  ASSERT_EQ(map->row(false).size(), 2u);
  EXPECT_EQ(map->row(false)[0].id, color);  // the replaced entry moved to the end
  EXPECT_EQ(map->row(false)[1].value, px(20));
  EXPECT_TRUE(map->set(width, tool::value()));
  EXPECT_FALSE(map->set(width, tool::value()));
  EXPECT_EQ(map->row(false).size(), 1u);
  EXPECT_EQ(map->describe().get_item("type"), tool::value(u"runtime-style"));
  tool::handle<html::inline_style_prop_list> inl(new html::inline_style_prop_list);
  EXPECT_EQ(inl->describe().get_item("type"), tool::value(u"inline-style"));
}

struct recorded_call {
  int32_t id;
  size_t count;
};
std::vector<recorded_call> calls;
bool recording_setter(html::document*, html::style*, int32_t id, tool::slice<tool::value> values, html::style_bag*) {
  calls.push_back({id, values.length});
  return true;
}

TEST(DeclarationLists, StyleSinkReachesTheInstalledSetter) {
  html::style s;
  html::property_setter_fn old = html::set_property_setter(&recording_setter);
  EXPECT_EQ(old, nullptr);  // the dispatch was installed
  calls.clear();
  tool::handle<html::style_prop_list> list(new html::style_prop_list);
  tool::value two[] = {px(10), px(5)};
  tool::value slash = tool::value::make_array(tool::slice<tool::value>(two, 2), 3);
  list->set_list(prop("border-radius"), tool::slice<tool::value>(&slash, 1));
  list->set_variable("v", tool::value(1));
  list->set_custom_property("-c", tool::value(2));
  html::style_sink sink(nullptr, &s);
  list->apply(sink, false);
  html::set_property_setter(old);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].count, 1u);
  EXPECT_EQ(s.variables.size(), 1u);
  EXPECT_EQ(s.custom_properties.size(), 1u);
  EXPECT_EQ(*s.variables.get(uint32_t(html::attribute_name_to_id("v"))), tool::value(1));
}

TEST(DeclarationLists, BagRemoveSourceAndClear) {
  tool::handle<html::style_bag> bag(new html::style_bag);
  const char* keys[] = {"AA", "A", "AAB", "B", "AAA"};
  for (const char* k : keys) {
    tool::handle<html::style_def> r(new html::style_def);
    bag->add_rule(tool::string(k), r, nullptr);
  }
  bag->set_const(u"x", tool::value(1), tool::string("AAx"));
  bag->set_const(u"y", tool::value(2), tool::string("B"));
  bag->set_const(u"z", tool::value(3), tool::string("AA"));
  bag->remove_source("AA");
  ASSERT_EQ(bag->rules.size(), 2u);
  EXPECT_EQ(bag->rules[0]->url, tool::string("A"));  // a shorter key stays
  EXPECT_EQ(bag->rules[1]->url, tool::string("B"));
  EXPECT_TRUE(bag->get_const(u"x").is_undefined());
  EXPECT_TRUE(bag->get_const(u"z").is_undefined());
  EXPECT_EQ(bag->get_const(u"y"), tool::value(2));

  html::style st;
  st.display = 3;
  bag->styles.intern(st);
  bag->sets.value_at(bag->set_index("s", true)) = new html::style_bag;
  EXPECT_NE(bag->style_set("s"), nullptr);
  bag->clear();
  EXPECT_EQ(bag->rules.size(), 0u);
  EXPECT_EQ(bag->styles.size(), 0u);
  EXPECT_EQ(bag->style_set("s"), nullptr);
  EXPECT_EQ(bag->get_const(u"y"), tool::value(2));
}

tool::handle<tool::eval::conduit> compiled(const char16_t* text, tool::eval::conduit* parent = nullptr) {
  tool::handle<tool::eval::conduit> c(new tool::eval::conduit(parent));
  tool::eval::compiler comp(c, 1, nullptr);
  comp.compile_expression(tool::wchars(text));
  return c;
}

TEST(DeclarationLists, ConduitHashEqualityAndDocumentPool) {
  auto outer = compiled(u"screen");
  auto a = compiled(u"width > 100", outer), b = compiled(u"width > 100", compiled(u"screen"));
  uint32_t h = a->hash();
  EXPECT_EQ(a->hash(), h);
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_TRUE(a->equals(*b));
  auto other_parent = compiled(u"width > 100", compiled(u"print"));
  EXPECT_FALSE(a->equals(*other_parent));
  EXPECT_FALSE(a->equals(*compiled(u"width > 100")));

  tool::handle<html::document> d(new html::document("http://h/x.html", 0));
  EXPECT_EQ(d->style_bag(), d->styles.ptr());
  auto first = compiled(u"print"), second = compiled(u"print");
  EXPECT_EQ(d->intern_conduit(first), first.ptr());
  EXPECT_EQ(d->intern_conduit(second), first.ptr());
  EXPECT_EQ(d->conduit_pool_size(), 1u);
  EXPECT_TRUE(d->add_conduit_binding(d, first));
  EXPECT_FALSE(d->add_conduit_binding(d, first));
  d->remove_conduit_binding(d, first);
  EXPECT_EQ(d->conduit_binding_count(), 0u);
}

TEST(DeclarationLists, DocumentPools) {
  tool::handle<html::document> d(new html::document("http://h/x.html", 0));
  EXPECT_EQ(d->names.find(tool::string("a"), true), 0);
  EXPECT_EQ(d->names.find(tool::string("a"), true), 0);
  EXPECT_EQ(d->names_nocase.intern(tool::wstring(u"Name")), tool::wstring(u"Name"));
  EXPECT_EQ(d->names_nocase.intern(tool::wstring(u"NAME")), tool::wstring(u"Name"));
  EXPECT_EQ(d->wnames.find(tool::wstring(u"x"), false), -1);
  EXPECT_EQ(d->names.bucket_count(), 36u);

  // Function values: equal name and arguments (in any order) intern to the first record.
  auto call = [](const char16_t* name, std::initializer_list<std::pair<const char16_t*, int>> args) {
    tool::handle<tool::function_value> f(new tool::function_value(tool::wchars(name)));
    for (auto& [key, v] : args) f->append(key ? tool::value(key) : tool::value(), tool::value(v));
    return f;
  };
  auto first = call(u"f", {{u"x", 1}, {u"y", 2}});
  EXPECT_EQ(d->intern_function(first), first.ptr());
  EXPECT_EQ(d->intern_function(call(u"f", {{u"y", 2}, {u"x", 1}})), first.ptr());
  EXPECT_NE(d->intern_function(call(u"f", {{u"x", 1}, {u"y", 3}})), first.ptr());
  EXPECT_NE(d->intern_function(call(u"g", {{u"x", 1}, {u"y", 2}})), first.ptr());
  EXPECT_NE(d->intern_function(call(u"f", {{nullptr, 1}, {nullptr, 2}})), first.ptr());
  EXPECT_EQ(d->functions.size(), 4u);
  EXPECT_EQ(first->hash(), tool::value::make_function(first).hash());
}

}  // namespace
