// Attributes set from script values, the subtree walker (its order, the skip flag, an element
// moved out of the root), the update guard and the built-in-archive-only loading without a view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/attribute_list.h"
#include "html/dom/subtree_walker.h"
#include "html/view/load_directly.h"
#include "tool/async/request.h"
#include "html/view/update_guard.h"
#include "tests/html/dom/dom_fixture.h"
#include "tool/function_value.h"
#include "tool/object_proxy.h"
#include "tool/utf8.h"

namespace {

using dom_test::add;
using dom_test::eh;
using dom_test::make;

std::string attrs_text(const html::attribute_list& a) {
  std::string out;
  for (size_t i = 0; i < a.size(); ++i) {
    const html::attribute_entry& e = a.item(ptrdiff_t(i));
    out += std::string(html::attribute_id_to_name(int32_t(e.name)).c_str()) + "=" +
           tool::to_utf8(e.value.view()).c_str() + ";";
  }
  return out;
}

tool::value map_of(std::initializer_list<std::pair<const char*, tool::value>> pairs) {
  tool::value m = tool::value::make_map();
  for (const auto& [k, v] : pairs) m.set_item(tool::value(tool::wstring(tool::chars(k))), v);
  return m;
}

// A script object: an array of the given items, or an object with the given properties in order.
class script_object : public tool::object_proxy {
 public:
  std::vector<tool::value> items;
  std::vector<std::pair<tool::value, tool::value>> props;
  int size() override { return int(items.empty() ? props.size() : items.size()); }
  tool::value get_item(uint32_t i) override { return i < items.size() ? items[i] : tool::value(); }
  bool visit(const std::function<bool(const tool::value&, const tool::value&)>& fn) override {
    for (const auto& [k, v] : props)
      if (!fn(k, v)) break;
    return true;
  }
};

tool::value object_of(script_object* o) { return tool::value::make_object(o); }

TEST(AttributeAssignValue, ScriptObjectsAsPairsOrMaps) {
  tool::handle<script_object> pair(new script_object());
  pair->items = {tool::value(u"lang"), tool::value(u"en")};
  tool::handle<script_object> map(new script_object());
  map->props = {{tool::value(u"id"), tool::value(u"x")}, {tool::value(u"span"), tool::value(2)}};
  tool::handle<script_object> two_props(new script_object());  // two properties, no items: a map
  two_props->props = {{tool::value(u"a"), tool::value(u"1")}, {tool::value(u"b"), tool::value(u"2")}};
  tool::handle<script_object> empty(new script_object());
  struct row {
    const char* what;
    tool::value v;
    bool answer;
    const char* attributes;
  } rows[] = {
      {"an array object of two", object_of(pair), true, "lang=en;"},
      {"an object's properties in order", object_of(map), true, "id=x;span=2;"},
      {"an object of two properties", object_of(two_props), true, "a=1;b=2;"},
      {"an empty object", object_of(empty), false, ""},
  };
  for (row& r : rows) {
    html::attribute_list a;
    EXPECT_EQ(a.assign_value(r.v), r.answer) << r.what;
    EXPECT_EQ(attrs_text(a), r.attributes) << r.what;
  }
}

TEST(AttributeAssignValue, SetsNamesPairsAndMaps) {
  tool::value pair = tool::value::make_array();
  pair.push(tool::value(u"title"));
  pair.push(tool::value(u"hello"));
  tool::value three = pair;  // shares the array: a third item makes both three long
  tool::value triple = tool::value::make_array();
  for (const char16_t* s : {u"a", u"b", u"c"}) triple.push(tool::value(s));
  struct row {
    const char* what;
    tool::value v;
    bool answer;
    const char* attributes;
  } rows[] = {
      {"a name", tool::value(u"disabled"), true, "disabled=;"},
      {"a pair", pair, true, "title=hello;"},
      {"a map in order", map_of({{"width", tool::value(12)}, {"class", tool::value(u"x y")}}), true,
       "width=12;class=x y;"},
      {"an array of three", triple, false, ""},
      {"an empty name", tool::value(u""), false, ""},
      {"an integer", tool::value(5), false, ""},
      {"undefined", tool::value(), false, ""},
      {"an empty map", tool::value::make_map(), false, ""},
  };
  for (row& r : rows) {
    html::attribute_list a;
    EXPECT_EQ(a.assign_value(r.v), r.answer) << r.what;
    EXPECT_EQ(attrs_text(a), r.attributes) << r.what;
  }
  // The class words follow an assigned class attribute.
  html::attribute_list a;
  a.assign_value(map_of({{"class", tool::value(u"x y")}}));
  EXPECT_TRUE(a.has_class(tool::wchars(u"y")));
  // Setting again replaces the value in place.
  a.assign_value(map_of({{"class", tool::value(u"z")}}));
  EXPECT_EQ(attrs_text(a), "class=z;");
}

// root > a > (a1 > a11, a2), b > b1, c
struct walk_tree {
  eh root = make("div");
  eh a = make("div"), a1 = make("div"), a11 = make("div"), a2 = make("div"), b = make("div"), b1 = make("div"),
     c = make("div");
  walk_tree() {
    const std::pair<eh*, const char*> ids[] = {{&a, "a"}, {&a1, "a1"}, {&a11, "a11"}, {&a2, "a2"},
                                               {&b, "b"}, {&b1, "b1"}, {&c, "c"}};
    for (auto& [e, id] : ids) dom_test::set_attr(*e, 4, tool::wstring(tool::chars(id)).c_str());
    add(root, a);
    add(a, a1);
    add(a1, a11);
    add(a, a2);
    root->append(dom_test::text(u"between"), nullptr);
    add(root, b);
    add(b, b1);
    add(root, c);
  }
};

std::string id(html::element* e) { return e ? tool::to_utf8(e->attributes.get(4).view()).c_str() : "null"; }

TEST(SubtreeWalker, WalksDepthFirstSkipsOnRequestAndStartsAgain) {
  walk_tree t;
  html::subtree_walker w(t.root);
  std::string order;
  for (html::element* e = w.next(); e; e = w.next()) order += id(e) + " ";
  EXPECT_EQ(order, "a a1 a11 a2 b b1 c ");
  EXPECT_EQ(w.state, html::subtree_walker::state_start);
  EXPECT_EQ(id(w.next()), "a");  // after the end the walk starts again

  html::subtree_walker s(t.root);
  order.clear();
  for (html::element* e = s.next(); e; e = s.next()) {
    order += id(e) + " ";
    if (e == t.a1 || e == t.b) s.skip_children();
  }
  EXPECT_EQ(order, "a a1 a2 b c ");

  // A root without element children answers null at once.
  html::subtree_walker empty(t.c);
  EXPECT_EQ(empty.next(), nullptr);
  EXPECT_EQ(empty.state, html::subtree_walker::state_start);
}

TEST(SubtreeWalker, EndsWhenTheCurrentElementIsMovedOut) {
  walk_tree t;
  eh elsewhere = make("div");
  eh after = make("div");
  dom_test::set_attr(after, 4, u"after");
  add(elsewhere, after);
  html::subtree_walker w(t.root);
  EXPECT_EQ(id(w.next()), "a");
  EXPECT_EQ(id(w.next()), "a1");
  // a1 moves under another tree: the walk does not go on in its new place.
  t.a->remove_child(t.a1);
  add(elsewhere, t.a1);
  EXPECT_EQ(w.next(), nullptr);
  EXPECT_EQ(w.state, html::subtree_walker::state_start);

  // An ancestor of the current element moved out ends it as well.
  html::subtree_walker v(t.root);
  EXPECT_EQ(id(v.next()), "a");
  EXPECT_EQ(id(v.next()), "a2");
  t.root->remove_child(t.a);
  EXPECT_EQ(v.next(), nullptr);
}

class counting_view : public html::view {
 public:
  int layouts = 0;
  void update_layout_now(bool repaint) override {
    ++layouts;
    EXPECT_FALSE(repaint);
  }
};

TEST(UpdateGuard, ArmedRunsThePendingUpdatesOnceAtTheEnd) {
  tool::handle<counting_view> v(new counting_view());
  {
    html::view::update_guard g(v, true);
    EXPECT_EQ(v->layouts, 0);
  }
  EXPECT_EQ(v->layouts, 1);
  { html::view::update_guard g(v, false); }
  { html::view::update_guard g(nullptr, true); }
  {
    html::view::update_guard g(v, true);
    g.disarm();
  }
  EXPECT_EQ(v->layouts, 1);
}

TEST(LoadDirectly, WithoutAViewALocalFileIsNotRead) {
  tool::handle<html::request> local(new html::request(tool::chars("file:///etc/hostname"), html::DATA_STYLE));
  EXPECT_FALSE(html::load_directly(local, nullptr, true));
  EXPECT_EQ(local->data.size(), 0u);
  tool::handle<html::request> builtin(new html::request(tool::chars("velkin:drag-copy.cur"), html::DATA_STYLE));
  EXPECT_TRUE(html::load_directly(builtin, nullptr, false));
  EXPECT_GT(builtin->data.size(), 0u);
}

}  // namespace
