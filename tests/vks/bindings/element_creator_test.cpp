// Elements from descriptions: states and values of runtime properties, the instance handed to
// "@", the strict attribute form, props applied to an existing element, the nesting limit,
// components inside a build, and the comparisons of descriptions with existing nodes.
#include "html/css/style_script.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/expando.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page =
    "<html><body><div id=host><p id=k key=k1>p</p><button id=b value=ok>b</button><!--c-->text</div></body></html>";

// A page's script globals read back from C++, held across allocations.
struct script_page {
  script_page() : view(make_view(1)), held(view->vm) {
    EXPECT_TRUE(load_page(view, page));
    run(view, "var d;");
  }
  ~script_page() { view->close(); }

  // Runs the script, then holds the named global; answers its index in `held`.
  size_t global(const char* script, const char* name) {
    run(view, script);
    value ns = view->current_document()->script_namespace;
    value out = UNDEFINED_VALUE;
    get_property(view->vm, &ns, symbol_of(name), &out);
    held.items.push_back(out);
    return held.items.size() - 1;
  }
  value at(size_t i) const { return held.items[i]; }
  html::element* by_id(const char16_t* id) { return view->current_document()->element_by_id(id); }
  xvm* vm() const { return view->vm; }

  tool::handle<test_view> view;
  GC_vector held;
};

std::string utf8(const tool::wstring& w) { return tool::string(w.view()).c_str(); }

std::string outer(html::node* n) {
  html::ostream_8 out;
  html::serialize(n, out);
  return std::string(reinterpret_cast<const char*>(out.data.begin()), out.data.size());
}

TEST(ElementCreator, StateNamesAndValueGoThroughTheStateList) {
  script_page p;
  EXPECT_EQ(run(p.view,
                "var e = Element.create([input: {type: \"checkbox\"}, null,"
                " {checked: true, disabled: false, expanded: 0, value: \"v\", note: 7}]);"
                "$(div#host).append(e); stdout.println(e.note, e.outerHtml);"),
            "out: 7 <input type=\"checkbox\"/>\n");
  html::element* input = p.view->current_document()->find_by_tag(html::tag::t_input, false, false);
  ASSERT_NE(input, nullptr);
  uint64_t checked = 0, disabled = 0, collapsed = 0;
  ASSERT_TRUE(html::state_name_to_bit("checked", checked));
  ASSERT_TRUE(html::state_name_to_bit("disabled", disabled));
  ASSERT_TRUE(html::state_name_to_bit("collapsed", collapsed));
  EXPECT_TRUE(input->state & checked);
  EXPECT_FALSE(input->state & disabled);
  // A value other than true or undefined for "expanded" sets the collapsed state.
  EXPECT_TRUE(input->state & collapsed);
}

TEST(ElementCreator, AtCallbackGetsTheDescriptionsInstanceWhenItHasOne) {
  script_page p;
  size_t d = p.global("var seen = []; var desc = [span: null, null, {\"@\": function(x) { seen.push(x); }}];", "desc");
  size_t instance = p.global("var inst = {name: \"instance\"};", "inst");
  ASSERT_TRUE(expando_set(p.vm(), p.at(d), symbol_of("instance"), p.at(instance)));
  EXPECT_EQ(run(p.view, "var made = Element.create(desc); stdout.println(seen.length, seen[0] === inst);"),
            "out: 1 true\n");
}

TEST(ElementCreator, StrictAttributeFormRefusesNamesThatAreNoText) {
  script_page p;
  size_t good = p.global("var good = {id: \"a\", n: 5, s: #sym, list: [1, 2]};", "good");
  size_t bad = p.global("var bad = {}; bad[5] = \"x\";", "bad");
  html::attribute_list list;
  attributes_from_object(p.vm(), p.at(good), list);
  using namespace html::attribute_names;
  EXPECT_EQ(utf8(list.get(a_id)), "a");
  EXPECT_EQ(utf8(list.get(html::attribute_name_to_id("n"))), "5");
  EXPECT_EQ(utf8(list.get(html::attribute_name_to_id("s"))), "sym");
  EXPECT_EQ(utf8(list.get(html::attribute_name_to_id("list"))), "1,2");
  html::attribute_list refused;
  try {
    attributes_from_object(p.vm(), p.at(bad), refused);
    ADD_FAILURE() << "an integer name was taken";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_type_expected);
    EXPECT_EQ(p.vm()->error_message(),
              u"Wrong type - Integer(5), expected instance of attribute name must be either string or symbol");
  }
  EXPECT_EQ(refused.size(), 0u);
}

TEST(ElementCreator, DescriptionPropsLeaveUnnamedAttributes) {
  script_page p;
  size_t d = p.global("d = [p: {title: \"t\", key: \"k2\"}, [\"ignored child\"], {note: 3}];", "d");
  html::element* e = p.by_id(u"k");
  ASSERT_NE(e, nullptr);
  apply_description_props(p.vm(), e, p.at(d));
  EXPECT_EQ(outer(e), "<p id=\"k\" key=\"k2\" title=\"t\">p</p>");
  EXPECT_EQ(run(p.view, "stdout.println($(p#k).note);"), "out: 3\n");
}

// Nesting deeper than the limit is refused however it arises, and nothing is left in the tree.
TEST(ElementCreator, DeepAndSelfHoldingDescriptionsAreRefused) {
  script_page p;
  const char* rows[][2] = {
      {"d = \"leaf\"; for (var i = 0; i < 100000; ++i) d = <div>{d}</div>;", "create"},
      {"d = []; d.push(d);", "array"},
      {"d = <b>x</b>; for (var i = 0; i < 100000; ++i) d = [d];", "nested arrays"},
  };
  for (auto& row : rows) {
    // The deep values are built without collection stress: that would take minutes.
    bool stress = p.vm()->stress_mode();
    p.vm()->set_stress(false);
    run(p.view, row[0]);
    p.vm()->set_stress(stress);
    EXPECT_EQ(
        run(p.view, std::string() +
                        "try { $(div#host).append(<section>{d}</section>); } catch (e) { stdout.println(e.message); }"
                        "try { Element.create(<section>{d}</section>); } catch (e) { stdout.println(e.message); }"
                        "stdout.println($(div#host section));"),
        "out: description too deep\nout: description too deep\nout: undefined\n")
        << row[1];
  }
}

// Components render inside the build: a rendered description builds, a component's own element
// is the one built (with the build's parent handed to it), a rendered list becomes children.
TEST(ElementCreator, ComponentsRenderInsideTheBuild) {
  script_page p;
  EXPECT_EQ(run(p.view,
                "function Plain() { return <em/>; }"
                "function List(attrs, kids) { return kids; }"
                "function Nothing() { return null; }"
                "class Own : Element {"
                "  function this(attrs, kids, states, parent) { this.kids = kids; this.seen = parent ? \"with parent\" "
                ": \"none\"; }"
                "  function render() { return <section title={this.seen}>{this.kids}</section>; }"
                "}"
                "stdout.println(Element.create(<Plain/>).outerHtml);"
                "stdout.println(Element.create(<Own>kid</Own>).outerHtml);"
                "stdout.println(Element.create(<div><List><b>1</b><i>2</i></List>3</div>).outerHtml);"
                "try { Element.create(<Nothing/>); } catch (e) { stdout.println(e.message); }"
                "try { $(div#host).append(<Nothing/>); } catch (e) { stdout.println(e.message); }"),
            "out: <em></em>\n"
            "out: <section title=\"with parent\">kid</section>\n"
            "out: <div><b>1</b><i>2</i>3</div>\n"
            "out: Wrong type - null, expected instance of VNODE or string\n"
            "out: Wrong type - null, expected instance of VNODE or string\n");
}

// ---- Matching descriptions with existing nodes

TEST(ElementCreator, DescriptionKeysAndTags) {
  script_page p;
  struct row {
    const char* description;
    const char* key;
    int tag;
  };
  const row rows[] = {
      {"<p #a key=\"k\" value=\"v\"/>", "a", html::tag::t_p},
      {"<p key=\"k\" value=\"v\"/>", "k", html::tag::t_p},
      {"<p value=\"v\"/>", "", html::tag::t_p},
      {"<button value={5}/>", "5", html::tag::t_button},
      {"<option value=\"o\"/>", "o", html::tag::t_option},
      {"<br/>", "", html::tag::t_br},
      {"\"text\"", "", 0},
  };
  for (const row& r : rows) {
    size_t d = p.global((std::string("d = ") + r.description + ";").c_str(), "d");
    EXPECT_EQ(utf8(description_key(p.vm(), p.at(d))), r.key) << r.description;
    EXPECT_EQ(description_tag_id(p.at(d)), r.tag) << r.description;
  }
}

TEST(ElementCreator, ChildrenOfADescription) {
  script_page p;
  size_t d = p.global("d = [div: null, [<b/>, \"s\", undefined, false, 5, true]];", "d");
  const char* expected[] = {"tuple", "s", "", "", "5", "true"};
  for (int i = 0; i < 6; ++i) {
    value child = UNDEFINED_VALUE;
    ASSERT_TRUE(description_child(p.vm(), p.at(d), i, &child)) << i;
    if (i == 0)
      EXPECT_TRUE(is_tuple(child));
    else
      EXPECT_EQ(utf8(description_text(p.vm(), child)), expected[i]) << i;
  }
  value none = UNDEFINED_VALUE;
  EXPECT_FALSE(description_child(p.vm(), p.at(d), 6, &none));
  size_t empty = p.global("var e = <br/>;", "e");
  EXPECT_FALSE(description_child(p.vm(), p.at(empty), 0, &none));
}

TEST(ElementCreator, ExistingNodesStandForMatchingDescriptions) {
  script_page p;
  html::element* host = p.by_id(u"host");
  ASSERT_NE(host, nullptr);
  html::node* para = host->child(0);
  html::node* button = host->child(1);
  html::node* comment = host->child(2);
  html::node* text = host->child(3);
  ASSERT_TRUE(comment->is_comment());
  ASSERT_TRUE(text->is_text());
  struct row {
    const char* description;
    html::node* node;
    bool reusable;
  };
  // The key of the paragraph is its id ("k"); the button's is its value.
  const row rows[] = {
      {"<p #k/>", para, true},    {"<p key=\"k\"/>", para, true}, {"<p #other/>", para, false},
      {"<div #k/>", para, false}, {"<button #b/>", button, true}, {"\"text\"", text, true},
      {"\"other\"", text, false}, {"\"c\"", comment, false},      {"<p #k/>", text, false},
      {"\"p\"", para, false},
  };
  for (const row& r : rows) {
    size_t d = p.global((std::string("d = ") + r.description + ";").c_str(), "d");
    EXPECT_EQ(can_reuse_node(p.vm(), p.at(d), r.node), r.reusable) << r.description;
  }
  // A component description matches an element whose object's factory has its tag and key.
  run(p.view, "function Comp() {} function Other() {} $(p#k).factory = <Comp key=\"x\"/>;");
  const char* components[][2] = {{"<Comp key=\"x\"/>", "1"}, {"<Comp key=\"y\"/>", "0"}, {"<Other key=\"x\"/>", "0"}};
  for (auto& c : components) {
    size_t d = p.global((std::string("d = ") + c[0] + ";").c_str(), "d");
    EXPECT_EQ(can_reuse_node(p.vm(), p.at(d), para), c[1][0] == '1') << c[0];
    EXPECT_FALSE(can_reuse_node(p.vm(), p.at(d), button)) << c[0] << " on an element without a factory";
  }
  // A button without an id is matched by its value.
  html::element* b = static_cast<html::element*>(button);
  b->attributes.remove(html::attribute_names::a_id);
  size_t same = p.global("d = <button value=\"ok\"/>;", "d");
  size_t other = p.global("d = <button value=\"no\"/>;", "d");
  EXPECT_TRUE(can_reuse_node(p.vm(), p.at(same), b));
  EXPECT_FALSE(can_reuse_node(p.vm(), p.at(other), b));
}

TEST(ElementCreator, ChildRenderedToAnArrayIsSplicedIntoItsParent) {
  script_page p;
  size_t d = p.global("function List(a, kids) { return kids; } d = <div>a<List><b/><i/></List>z</div>;", "d");
  tool::handle<html::element> parent(new html::element(uint32_t(html::tag::t_div)));
  tool::handle<html::node> out;
  value desc = p.at(d);
  protector_t hold(p.vm(), desc);
  EXPECT_FALSE(child_node_from_description(p.vm(), nullptr, &desc, 0, parent, out));
  ASSERT_TRUE(out && out->is_text());
  EXPECT_TRUE(child_node_from_description(p.vm(), nullptr, &desc, 1, parent, out));
  p.held.items[d] = desc;
  EXPECT_EQ(run(p.view, "stdout.println(d[1].length, d[1][1], d[1][2], d[1][3]);"),
            "out: 4 [b: null,null] [i: null,null] z\n");
  EXPECT_FALSE(child_node_from_description(p.vm(), nullptr, &desc, 1, parent, out));
  EXPECT_EQ(outer(out), "<b></b>");
}

}  // namespace
}  // namespace vks::testing
