// Style-bound script classes seen from the engine side: handler bits as classes change, a class
// set by the component renderer, a pending attached call, the idle release of elements that left
// the view, and the value and text-property hooks.
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/handler_flags.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page =
    "<html><head><style>"
    "#a { prototype: Painter; } #a.plain { prototype: Quiet; } #a.sized { prototype: Sized; }"
    ".x { color: red; } .y { color: blue; } .wide { width: 50px; }"
    "</style></head><body><div id=a>a</div><div id=b>b</div>"
    "<script type='text/vkscript'>"
    "class Painter : Element { function paintBackground(gfx) {} function attached() { stdout.println(\"P+\"); }"
    "  function detached() { stdout.println(\"P-\"); } }"
    "class Quiet : Element { function attached() { stdout.println(\"Q+\"); } }"
    "class Sized : Element { var paintBackground = 5; function onSize() {} }"
    "</script></body></html>";

html::element* by_id(xview* v, const char16_t* id) { return v->current_document()->element_by_id(id); }

void restyle(xview* v, const std::string& js) { run(v, js + " view.update();"); }

TEST(ProtoClasses, HandlerBitsFollowTheBoundClass) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* a = by_id(v, u"a");
  ASSERT_NE(a, nullptr);
  const uint32_t background = html::flag_paint_background_handler, size = size_handler_flag;
  struct step {
    const char* js;
    bool background, size;
  };
  // A non-function value of a handler's name sets no bit.
  for (const step& s : {step{"", true, false}, step{"$(div#a).attributes.addClass(\"plain\");", false, false},
                        step{"$(div#a).attributes.removeClass(\"plain\");", true, false},
                        step{"$(div#a).attributes.addClass(\"sized\");", false, true}}) {
    restyle(v, s.js);
    EXPECT_EQ((a->flags & background) != 0, s.background) << s.js;
    EXPECT_EQ((a->flags & size) != 0, s.size) << s.js;
  }
  // An element with a size handler still takes its new styles.
  run(v, "$(div#a).attributes.addClass(\"wide\"); view.update(true);");
  html::ensure_styled(a, v);
  EXPECT_TRUE(a->flags & size);
  EXPECT_TRUE(a->current_style()->width.is_set());
  v->close();
}

TEST(ProtoClasses, ClassOfTheComponentRendererStays) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* a = by_id(v, u"a");
  a->flags |= 0x80000000u;
  size_t before = v->messages.size();
  restyle(v, "$(div#a).attributes.addClass(\"plain\");");
  EXPECT_EQ(script_output(v, before).rfind("err: WARNING:attempt to remove prototype 'Painter' set by Reactor\n", 0),
            0u)
      << script_output(v, before);
  EXPECT_EQ(script_output(v, before).find("Q+"), std::string::npos);
  // The old class stays without a detached call, and the new one is not bound.
  EXPECT_EQ(run(v, "stdout.println($(div#a) instanceof Painter, $(div#a) instanceof Quiet);"), "out: true false\n");
  v->close();
}

TEST(ProtoClasses, PendingAttachedRunsOnceAtTheFirstStyling) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  // An element whose object got a class before it was styled, marked as owing its attached call
  // once it is in the tree.
  run(v, "var made = Element.create(<p>made</p>);");
  value made = UNDEFINED_VALUE, cls = UNDEFINED_VALUE;
  {
    auto_scope scope(vm, xview::namespace_of(v->current_document()));
    value ns = scope.ns;
    ASSERT_TRUE(get_property(vm, &ns, symbol_of("made"), &made));
    ns = scope.ns;
    ASSERT_TRUE(get_property(vm, &ns, symbol_of("Quiet"), &cls));
  }
  html::element* p = vm->element_of(made);
  ASSERT_NE(p, nullptr);
  word_at(made, ow_proto) = cls;
  size_t before = v->messages.size();
  run(v, "$(body).append(made);");
  p->state |= 0x40000000;
  restyle(v, "");
  restyle(v, "made.attributes.addClass(\"x\");");
  restyle(v, "made.attributes.addClass(\"y\");");
  EXPECT_EQ(script_output(v, before), "out: Q+\n");
  v->close();
}

TEST(ProtoClasses, IdleReleaseAfterRemovalCollects) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  v->run_idle();
  // Nothing left the view: the idle pass does not collect for it (a stress run collects at every
  // allocation).
  uint32_t count = vm->collection_count();
  v->run_idle();
  if (!vm->stress_mode()) {
    EXPECT_EQ(vm->collection_count(), count);
  }

  pinned_value b(vm, vm->wrap_element(by_id(v, u"b")));
  EXPECT_EQ(run(v, "$(div#a).remove(); $(div#b).remove();"), "out: P-\n");
  EXPECT_EQ(v->unloaded_elements.size(), 2u);
  count = vm->collection_count();
  v->run_idle();
  EXPECT_GT(vm->collection_count(), count);
  EXPECT_EQ(v->unloaded_elements.size(), 0u);
  // An element the model did not mark keeps its object: script may insert it again.
  html::element* e = vm->element_of(b.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->script_object, b.get());
  v->close();
}

TEST(ProtoClasses, MarkedElementsLoseTheirObjectCompletely) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  run(v, "var b = $(div#b); b.mark = 1; b.on(\"click\", function() {}); b.remove();");
  pinned_value obj(vm, vm->wrap_element(by_id(v, u"a")));
  {
    auto_scope scope(vm, xview::namespace_of(v->current_document()));
    value ns = scope.ns, found = UNDEFINED_VALUE;
    ASSERT_TRUE(get_property(vm, &ns, symbol_of("b"), &found));
    obj.set(found);
  }
  tool::handle<html::element> e(vm->element_of(obj.get()));
  ASSERT_TRUE(e);
  ASSERT_EQ(v->unloaded_elements.size(), 1u);
  e->flags |= 0x200000;
  v->run_idle();
  EXPECT_EQ(e->script_object, 0u);
  EXPECT_EQ(vm->element_of(obj.get()), nullptr);
  EXPECT_EQ(word_at(obj.get(), ow_proto), UNDEFINED_VALUE);
  EXPECT_EQ(word_at(obj.get(), ow_handlers), NULL_VALUE);
  EXPECT_EQ(run(v, "stdout.println(b.mark, b.parent, b.tag);"), "out: undefined undefined undefined\n");
  v->close();
}

TEST(ProtoClasses, ValueAndTextPropertyHooks) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v,
                        "<html><head><style>#v { prototype: Valued; }</style></head><body>"
                        "<div id=v>v</div><input id=i value=typed><script type='text/vkscript'>"
                        "class Valued : Element { this var stored = 2; this var label = \"L\"; this var sym = #on;"
                        "  this var num = 4;"
                        "  property value(v) { get return this.stored; set this.stored = v * 2; } }"
                        "</script></body></html>"));
  html::element* e = by_id(v, u"v");
  tool::value out;
  ASSERT_TRUE(v->get_element_value(e, out, 0));
  EXPECT_EQ(out.get_int(), 2);
  EXPECT_TRUE(v->set_element_value(e, tool::value(5), 0));
  EXPECT_EQ(run(v, "stdout.println($(div#v).stored);"), "out: 10\n");
  // An element without such a class asks its behaviours.
  ASSERT_TRUE(v->get_element_value(by_id(v, u"i"), out, 0));
  EXPECT_EQ(tool::string(out.get_chars()), tool::string("typed"));

  struct row {
    const char16_t* name;
    bool found;
    const char* text;
  };
  for (const row& r :
       {row{u"label", true, "L"}, row{u"sym", true, "on"}, row{u"num", true, ""}, row{u"nothing", false, ""}}) {
    tool::wstring text(u"?");
    EXPECT_EQ(v->get_element_text_property(e, tool::wchars(r.name, std::char_traits<char16_t>::length(r.name)), text),
              r.found);
    if (r.found) {
      EXPECT_EQ(tool::string(text.view()), tool::string(r.text));
    }
  }
  v->close();
}

}  // namespace
}  // namespace vks::testing

namespace vks::testing {
namespace {

// Without style bindings in the document a removed element's class is not asked for detached,
// but its object is a plain element again all the same.
TEST(ProtoClasses, RemovalWithoutBindingsGivesThePlainClass) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v,
                        "<html><body><div id=d>d</div><script type='text/vkscript'>"
                        "class Own : Element { function detached() { stdout.println(\"detached\"); } }"
                        "</script></body></html>"));
  EXPECT_EQ(v->current_document()->binding, 0);
  EXPECT_EQ(run(v,
                "var d = $(div#d); Object.setPrototypeOf(d, Own); stdout.println(d instanceof Own);"
                "d.remove(); stdout.println(d instanceof Own, d instanceof Element);"),
            "out: true\nout: false true\n");
  v->close();
}

}  // namespace
}  // namespace vks::testing
