// Component rendering into a component element that a caller keeps between renders: the element
// and its script object survive, the constructor runs on every render, the class and its style
// set are taken once per class, and the "factory" record follows the last render. Also the cases
// in which expanding a description renders nothing, and a deep description behind a component.
#include "html/css/style_sets.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/expando.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page = "<html><body><div id=host></div></body></html>";

constexpr const char* components =
    "var held_value, made = 0, set = [\"first\", \"first.css\", #important];"
    "class Box : Element {"
    "  this var hits = 0;"
    "  get styleset() { return set; }"
    "  function this(attrs, kids, states, parent) { made += 1; this.hits += 1; this.v = attrs.v; this.p = parent; }"
    "  function render() { return <section title={this.v}/>; }"
    "}"
    "class Other : Element {"
    "  this var fresh = true;"
    "  get styleset() { return [name: \"other.css\"]; }"
    "  function render() { return <aside/>; }"
    "}"
    "function Fn() { return <em/>; }";

struct page_fixture {
  page_fixture() : view(make_view(1)), held(view->vm) {
    EXPECT_TRUE(load_page(view, page));
    run(view, components);
  }
  ~page_fixture() { view->close(); }

  // Evaluates an expression in the document and holds its value; answers its index.
  size_t hold(const std::string& expr) {
    run(view, "held_value = " + expr + ";");
    value ns = view->current_document()->script_namespace;
    value out = UNDEFINED_VALUE;
    get_property(view->vm, &ns, symbol_of("held_value"), &out);
    held.items.push_back(out);
    return held.items.size() - 1;
  }
  // Makes the element's object the global `comp`.
  void expose(html::element* e) {
    value ns = view->current_document()->script_namespace;
    value obj = view->vm->wrap_element(e);
    protector_t roots(view->vm, ns, obj);
    set_property(view->vm, ns, symbol_of("comp"), obj);
  }
  value expand(size_t description, tool::handle<html::node>& out) {
    return expand_component(view->vm, held.items[description], out, host());
  }
  html::element* host() { return view->current_document()->element_by_id(u"host"); }

  tool::handle<test_view> view;
  GC_vector held;
};

TEST(ComponentRendering, ClassComponentKeepsItsElementAndObjectAcrossRenders) {
  page_fixture p;
  size_t one = p.hold("<Box v=\"1\"/>"), two = p.hold("<Box v=\"2\"/>");
  tool::handle<html::node> out;
  value first = p.expand(one, out);
  ASSERT_TRUE(out && out->is_element());
  auto* e = static_cast<html::element*>(out.ptr());
  ASSERT_TRUE(is_tuple(first));
  EXPECT_EQ(e->tag_id(), html::tag::t_section) << "the element takes the rendered root's tag";
  EXPECT_EQ(e->flags & component_element_flags, component_element_flags);
  EXPECT_EQ(e->attributes.size(), 0u) << "rendering builds nothing into the element itself";
  p.held.items.push_back(p.view->vm->cached_element_object(e));
  size_t object = p.held.items.size() - 1;
  ASSERT_NE(p.held.items[object], value(0));

  const html::style_set_holder* holder = html::style_set_holder_of(e);
  ASSERT_NE(holder, nullptr);
  EXPECT_STREQ(holder->name.c_str(), "first");
  EXPECT_STREQ(holder->url.c_str(), "first.css");
  EXPECT_EQ(holder->after, 1);

  // The second render: the same element and object; a changed "styleset" is not read again
  // while the class stays.
  run(p.view, "set = [\"second\", \"second.css\"];");
  p.expand(two, out);
  EXPECT_EQ(out.ptr(), e);
  EXPECT_EQ(p.view->vm->cached_element_object(e), p.held.items[object]);
  EXPECT_STREQ(html::style_set_holder_of(e)->name.c_str(), "first");
  p.expose(e);
  EXPECT_EQ(run(p.view,
                "stdout.println(made, comp.hits, comp.v, comp.p === $(div#host), comp instanceof Box,"
                " comp.factory[0].v, comp.factory[1], comp.factory[2]);"),
            "out: 2 2 2 true true 2 null null\n");

  // Another class takes the same element over: its field defaults and style set, its root's tag.
  size_t other = p.hold("<Other/>");
  p.expand(other, out);
  EXPECT_EQ(out.ptr(), e);
  EXPECT_EQ(e->tag_id(), html::tag::t_aside);
  EXPECT_STREQ(html::style_set_holder_of(e)->name.c_str(), "name");
  EXPECT_STREQ(html::style_set_holder_of(e)->url.c_str(), "other.css");
  EXPECT_EQ(html::style_set_holder_of(e)->after, 0);
  EXPECT_EQ(run(p.view, "stdout.println(comp instanceof Other, comp.fresh, comp.hits, comp.factory.length);"),
            "out: true true 2 3\n");
}

TEST(ComponentRendering, ExistingElementBecomesAComponentElement) {
  page_fixture p;
  size_t box = p.hold("<Box v=\"x\"/>");
  tool::handle<html::node> out(p.host());
  p.expand(box, out);
  EXPECT_EQ(out.ptr(), p.host());
  EXPECT_EQ(p.host()->flags & component_element_flags, component_element_flags);
  EXPECT_EQ(run(p.view, "stdout.println($(#host) instanceof Box, $(#host).hits, $(#host).tag);"),
            "out: true 1 section\n");
}

// States given to a component whose root has only two items go into a three-item copy that keeps
// the root's attached data; a root with a states object gets them added to it.
TEST(ComponentRendering, StatesMergeIntoTheRenderedRoot) {
  page_fixture p;
  size_t note = p.hold("{note: 1}"), root = p.hold("[p: {title: \"r\"}, [\"kid\"]]");
  ASSERT_TRUE(expando_set(p.view->vm, p.held.items[root], symbol_of("instance"), p.held.items[note]));
  run(p.view,
      "var two = held_value, own = {own: 1};"
      "function Two() { return two; } function Three() { return [p: null, null, own]; }");
  size_t given = p.hold("<Two :checked={true}/>"), three = p.hold("<Three :extra={2}/>");
  tool::handle<html::node> none;
  p.held.items.push_back(p.expand(given, none));
  value copy = p.held.items.back();
  ASSERT_TRUE(is_tuple(copy));
  EXPECT_NE(copy, p.held.items[root]);
  ASSERT_EQ(tuple_count(copy), 3u);
  EXPECT_EQ(tuple_items(copy)[0], tuple_items(p.held.items[root])[0]);
  EXPECT_EQ(tuple_items(copy)[1], tuple_items(p.held.items[root])[1]);
  value instance = UNDEFINED_VALUE;
  EXPECT_TRUE(expando_get(p.view->vm, copy, symbol_of("instance"), &instance));
  EXPECT_EQ(instance, p.held.items[note]);
  p.expand(three, none);
  EXPECT_EQ(run(p.view, "stdout.println(two.length, own.own, own.extra);"), "out: 2 1 2\n");
}

TEST(ComponentRendering, ExpandingLeavesWhatIsNoComponent) {
  page_fixture p;
  size_t box = p.hold("<Box/>"), plain = p.hold("<p/>"), fn = p.hold("<Fn/>"), number = p.hold("5");
  tool::handle<html::node> text_node(new html::text(u"t"));
  EXPECT_EQ(p.expand(box, text_node), p.held.items[box]) << "a text node is no component element";
  EXPECT_EQ(run(p.view, "stdout.println(made);"), "out: 0\n");
  tool::handle<html::node> none;
  EXPECT_EQ(p.expand(plain, none), p.held.items[plain]);
  EXPECT_EQ(p.expand(number, none), p.held.items[number]);
  value em = p.expand(fn, none);
  ASSERT_TRUE(is_tuple(em));
  EXPECT_EQ(symbol_name(word_at(em, tw_tag)), u"em");
  EXPECT_FALSE(none) << "a function component has no element of its own";
}

// A component handing back a description nested 100,000 deep is refused by the build.
TEST(ComponentRendering, DeepDescriptionBehindAComponentIsRefused) {
  page_fixture p;
  bool stress = p.view->vm->stress_mode();
  p.view->vm->set_stress(false);  // building the deep value under stress would take minutes
  run(p.view,
      "var deep = \"leaf\"; for (var i = 0; i < 100000; ++i) deep = <div>{deep}</div>; function Deep() { return deep; "
      "}");
  p.view->vm->set_stress(stress);
  EXPECT_EQ(run(p.view,
                "try { $(div#host).append(<Deep/>); } catch (e) { stdout.println(e.message); }"
                "stdout.println($(div#host).html.length);"),
            "out: description too deep\nout: 0\n");
}

}  // namespace
}  // namespace vks::testing
