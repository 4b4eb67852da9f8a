// The Node class and the Element identity and query rows as the document model sees them: dead
// wrappers, the nodes createElement and the constructor build, the update a text write asks for,
// the tree left unchanged by a refused move, and the receiver test of the queries.
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/layout_factory.h"
#include "html/view/ctl.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/element_table.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page =
    "<html><body><div id=a>one<p id=p>two</p><section id=s><i id=i>x</i></section></div></body></html>";

// The document's object gets `deadElement` and `deadNode`: wrappers whose node is gone.
void add_dead_wrappers(xview* v) {
  xvm* vm = v->vm;
  pinned_value doc(vm, vm->wrap_element(v->current_document()));
  pinned_value element(vm, vm->new_native_object(vm->element_class));
  pinned_value node(vm, vm->new_native_object(vm->node_class));
  vm->set_prop(doc.get(), symbol_of("deadElement"), element.get());
  vm->set_prop(doc.get(), symbol_of("deadNode"), node.get());
}

TEST(NodeClass, DeadWrappersAnswerWithoutRaising) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  add_dead_wrappers(v);
  struct row {
    const char* expression;
    const char* printed;
  } rows[] = {
      // Node rows: undefined throughout.
      {"self.deadNode.parent", "undefined"},
      {"self.deadNode.isText", "undefined"},
      {"self.deadNode.nodeIndex", "undefined"},
      {"self.deadNode.nextNode", "undefined"},
      {"self.deadNode.text", "undefined"},
      {"self.deadNode.marks", "undefined"},
      {"self.deadNode.clone()", "undefined"},
      {"self.deadNode.remove()", "undefined"},
      {"self.deadNode.detach(true)", "undefined"},
      {"self.deadNode.insertNodeBefore($(p))", "undefined"},
      {"$(p).insertNodeAfter(self.deadNode)", "undefined"},
      {"self.deadNode.commonParent($(p))", "undefined"},
      // Element rows: the parent-like ones null, root and the rest undefined.
      {"self.deadElement.parent", "null"},
      {"self.deadElement.owner", "null"},
      {"self.deadElement.layoutParent", "null"},
      {"self.deadElement.root", "undefined"},
      {"self.deadElement.view", "undefined"},
      {"self.deadElement.tag", "undefined"},
      {"self.deadElement.first", "undefined"},
      {"self.deadElement.next", "undefined"},
      {"self.deadElement.length", "undefined"},
      {"self.deadElement.index", "undefined"},
      {"self.deadElement.ns", "undefined"},
      {"self.deadElement.clone()", "undefined"},
      {"self.deadElement.valueOf()", "undefined"},
      {"self.deadElement.extend({a: 1})", "undefined"},
      {"self.deadElement.select(\"p\")", "undefined"},
      {"self.deadElement.selectAll(\"p\")", "undefined"},
      {"self.deadElement.match(\"p\")", "undefined"},
      {"self.deadElement.$(p)", "undefined"},
      {"self.deadElement.$$(p)", "undefined"},
      {"self.deadElement.select(function() {}, \"p\")", "undefined"},
  };
  for (const row& r : rows)
    EXPECT_EQ(run(v, std::string("stdout.println(") + r.expression + ");"), std::string("out: ") + r.printed + "\n")
        << r.expression;
  // Writes to a dead wrapper change nothing and raise nothing; owner still checks its value.
  EXPECT_EQ(run(v,
                "self.deadNode.text = 'x'; self.deadElement.tag = 'b'; self.deadElement.owner = $(p);"
                "stdout.println('written');"),
            "out: written\n");
  EXPECT_EQ(run(v, "try { self.deadElement.owner = null; } catch (e) { stdout.println(e.message); }"),
            "out: Wrong type - null, expected instance of connected DOM element\n");
  v->close();
}

html::element* element_of_global(xview* v, const char* name) {
  value found = UNDEFINED_VALUE;
  value ns = xview::namespace_of(v->current_document());
  if (!get_property(v->vm, &ns, symbol_of(name), &found)) return nullptr;
  return v->vm->element_of(found);
}

TEST(NodeClass, MadeElementsAreFreeWithTheirTextChild) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::document* d = v->current_document();
  ASSERT_EQ(run(v,
                "var tagText = Node.createElement('div', 'hello');"
                "var attrsText = Node.createElement('div', {id: 'a', title: 1, ID: 'b'}, 'hi');"
                "var empty = Node.createElement('p', {}, '');"
                "var nul = Node.createElement('p', '\\u0000x');"
                "var built = new Element('em', 'made');"
                "var bare = new Element('em');"
                "var fresh = Node.createElement('qqnewtag');"),
            "");
  struct row {
    const char* name;
    const char* tag;
    int children;
    const char16_t* text;
  } rows[] = {
      {"tagText", "div", 1, u"hello"}, {"attrsText", "div", 1, u"hi"}, {"empty", "p", 0, nullptr},
      {"nul", "p", 0, nullptr},        {"built", "em", 1, u"made"},    {"bare", "em", 0, nullptr},
  };
  for (const row& r : rows) {
    html::element* e = element_of_global(v, r.name);
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_EQ(html::tag::name_of(e->tag_id()), tool::string(r.tag)) << r.name;
    ASSERT_EQ(e->child_count(), r.children) << r.name;
    if (r.text) {
      ASSERT_TRUE(e->child(0)->is_text()) << r.name;
      EXPECT_EQ(e->child(0)->chars(), tool::wchars(r.text)) << r.name;
    }
    // Free, but linked weakly to the document of the script that made it.
    EXPECT_EQ(e->parent(), d) << r.name;
    EXPECT_FALSE(e->is_connected()) << r.name;
  }
  // Attributes in the order they were written; a name met again (in any letter case) replaces the value.
  html::element* attrs = element_of_global(v, "attrsText");
  ASSERT_EQ(attrs->attributes.size(), 2u);
  EXPECT_EQ(attrs->attributes.get(html::attribute_names::a_title), tool::wstring(u"1"));
  EXPECT_EQ(attrs->attributes.get(html::attribute_names::a_id), tool::wstring(u"b"));
  // The unknown tag joined the tag table.
  EXPECT_NE(html::tag::id_of(tool::chars("qqnewtag"), false), 0);
  // The constructed object is the element's own script object.
  EXPECT_EQ(run(v, "built.mark = 7; $(p).insertNodeAfter(built); stdout.println($(em) === built, $(em).mark);"),
            "out: true 7\n");
  v->close();
}

TEST(NodeClass, FailedCreateElementLeavesNoTrace) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  int before = html::tag::count();
  EXPECT_EQ(run(v,
                "try { Node.createElement('qqneverseen', 5); } catch (e) { stdout.println(e.message); }"
                "try { Node.createElement('qqneverseen', {a: 1}, 5); } catch (e) { stdout.println(e.message); }"),
            "out: Wrong type - Integer(5), expected instance of either text or attributes expected\n"
            "out: Wrong type - Integer(5), expected instance of text must be of type string\n");
  EXPECT_EQ(html::tag::count(), before) << "the tag is looked up only after the arguments pass";
  v->close();
}

TEST(NodeClass, TextWriteAsksTheParentForAnUpdate) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* p = v->current_document()->element_by_id(u"p");
  ASSERT_NE(p, nullptr);
  tool::handle<html::node> text = p->child(0);
  {
    pinned_value doc(v->vm, v->vm->wrap_element(v->current_document()));
    pinned_value wrapper(v->vm, v->vm->wrap_node(text));
    v->vm->set_prop(doc.get(), symbol_of("pText"), wrapper.get());
  }
  v->flush_updates_now();
  ASSERT_EQ(v->updates.level_of(p), 0u);
  EXPECT_EQ(run(v, "self.pText.text = 42; stdout.println(self.pText.text, typeof self.pText.text);"),
            "out: 42 string\n");
  EXPECT_EQ(text->chars(), tool::wchars(u"42"));
  EXPECT_EQ(v->updates.level_of(p), 4u);
  v->close();
}

TEST(NodeClass, RefusedMovesLeaveTheTree) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::document* d = v->current_document();
  html::element* a = d->element_by_id(u"a");
  html::element* s = d->element_by_id(u"s");
  html::element* i = d->element_by_id(u"i");
  int a_children = a->child_count(), s_index = s->node_index();
  html::element* a_parent = a->parent();
  EXPECT_EQ(run(v,
                "function move(what, fn) {"
                "  try { fn(); stdout.println(what, 'moved'); } catch (e) { stdout.println(what, e.message); } }"
                "move('self', :: $(i).insertNodeAfter($(i)));"
                "move('parent', :: $(i).insertNodeBefore($(section)));"
                "move('ancestor', :: $(i).insertNodeAfter($(div#a)));"
                "move('root', :: $(p).insertNodeBefore(self));"),
            "out: self moved\n"
            "out: parent Recursive DOM inclusion\n"
            "out: ancestor Recursive DOM inclusion\n"
            "out: root Recursive DOM inclusion\n");
  EXPECT_EQ(a->child_count(), a_children);
  EXPECT_EQ(a->parent(), a_parent);
  EXPECT_EQ(s->parent(), a);
  EXPECT_EQ(s->node_index(), s_index);
  EXPECT_EQ(i->parent(), s);
  EXPECT_EQ(s->child_count(), 1);
  v->close();
}

// A behaviour that supplies a fixed options element (or none).
class options_behavior : public html::ctl {
 public:
  explicit options_behavior(html::element* list) : list(list) {}
  html::element* options_element(html::view*, html::element*) override {
    ++asked;
    return list;
  }
  html::element* list;
  int asked = 0;
};

TEST(NodeClass, OptionsComeFromTheFirstBehaviourThatHasThem) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::document* d = v->current_document();
  html::element* p = d->element_by_id(u"p");
  EXPECT_EQ(run(v, "stdout.println($(p).options);"), "out: undefined\n");
  html::ensure_styled(p, v);
  tool::handle<options_behavior> none = new options_behavior(nullptr);
  tool::handle<options_behavior> first = new options_behavior(d->element_by_id(u"s"));
  tool::handle<options_behavior> second = new options_behavior(d->element_by_id(u"i"));
  for (options_behavior* b : {none.ptr(), first.ptr(), second.ptr()}) ASSERT_TRUE(p->attach_behavior(v, b));
  EXPECT_EQ(run(v, "stdout.println($(p).options, $(p).options === $(section));"), "out: <section#s> true\n");
  EXPECT_EQ(none->asked, 2);
  EXPECT_EQ(first->asked, 2);
  EXPECT_EQ(second->asked, 0) << "the chain is asked in order until one answers";
  v->close();
}

TEST(NodeClass, QueriesRefuseOtherReceivers) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  html::element* p = v->current_document()->element_by_id(u"p");
  pinned_value text(vm, vm->wrap_node(p->child(0)));
  for (native_method_def* m = element_methods(); m->name; ++m) {
    std::string name = m->name;
    if (name != "select" && name != "$" && name != "selectParent" && name != "$$p" && name != "match") continue;
    value arg = vm->new_string_cstr("p");
    pinned_value held(vm, arg);
    try {
      value args[] = {held.get()};
      vm->call_native(method_value(m), text.get(), args, 1);
      ADD_FAILURE() << name;
    } catch (const script_exception& e) {
      EXPECT_EQ(e.code, err_type_expected) << name;
      tool::string message(tool::wchars(vm->error_message().data(), vm->error_message().size()));
      EXPECT_NE(message.view().index_of(tool::chars("expected instance of Element")), -1) << message.c_str();
    }
  }
  v->close();
}

}  // namespace
}  // namespace vks::testing
