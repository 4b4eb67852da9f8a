// Node and element wrappers: one object per node and machine, its identity across collections,
// a detached tree kept by script, the type tests, printing, and two machines sharing nodes.
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page =
    "<html><body><div id=a class='b c'>one<span id=s>two</span></div><p id=p>three</p></body></html>";

TEST(Wrappers, SameNodeGivesTheSameObjectAcrossCollections) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  EXPECT_EQ(run(v,
                "var first = $(div#a); var kept = first; first.mark = 42;"
                "gc(); gc();"
                "stdout.println($(div#a) === kept, $(div#a).mark);"),
            "out: true 42\n");
  tool::handle<xvm> vm = v->vm;
  html::element* div = v->current_document()->element_by_id(u"a");
  ASSERT_NE(div, nullptr);
  pinned_value held(vm, vm->wrap_element(div));
  vm->set_stress(true);
  for (int i = 0; i < 5; ++i) vm->wrap_element(div);
  vm->collect_garbage();
  EXPECT_EQ(vm->wrap_element(div), held.get());
  EXPECT_EQ(div->script_object, held.get());
  vm->set_stress(false);
  v->close();
}

TEST(Wrappers, HashIsTheNodesAndSurvivesCollections) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  EXPECT_EQ(run(v,
                "var a = $(div#a), t = a.firstNode, ha = hash(a), ht = hash(t);"
                "gc(); gc();"
                "stdout.println(hash(a) == ha, hash(t) == ht, hash($(p#p)) != ha);"),
            "out: true true true\n");
  tool::handle<xvm> vm = v->vm;
  html::element* div = v->current_document()->element_by_id(u"a");
  ASSERT_NE(div, nullptr);
  EXPECT_EQ(hash_value(vm->wrap_element(div)), uint32_t(reinterpret_cast<uintptr_t>(div)));
  v->close();
}

// A behaviour attached by style that records the values it is given.
struct value_recorder : html::ctl {
  static inline std::string* heard = nullptr;
  tool::chars name() const override { return tool::chars("valrec"); }
  bool set_value(html::view*, html::element*, const tool::value& v) override {
    if (heard) *heard += std::string(tool::string(v.to_string()).c_str()) + ";";
    return true;
  }
};
struct value_recorder_factory : html::ctl_factory {
  value_recorder_factory() : ctl_factory(tool::chars("valrec")) {}
  tool::handle<html::ctl> create(html::element*) override { return new value_recorder(); }
};

TEST(Wrappers, AWriteStylesTheConnectedElementFirst) {
  html::ctl_factory::register_factory(new value_recorder_factory());
  std::string heard;
  value_recorder::heard = &heard;
  {
    auto v = make_view(1);
    ASSERT_TRUE(load_page(v, "<html><head><style>.v { behavior: valrec }</style></head><body></body></html>"));
    run(v,
        "var d = new Element(\"div\"); d.attributes[\"id\"] = \"late\"; d.attributes[\"class\"] = \"v\";"
        "$(body).append(d);");
    html::element* d = v->current_document()->element_by_id(u"late");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->current_style(), html::style::shared_empty()) << "the appended element is not styled yet";
    // Any property write styles it, so the behaviour its style names exists when the write runs.
    run(v, "d.mark = 1;");
    EXPECT_NE(d->current_style(), html::style::shared_empty());
    EXPECT_NE(d->find_behavior(tool::chars("valrec")), nullptr);
    run(v, "d.value = 42;");
    EXPECT_EQ(heard, "42;");
    v->close();
  }
  value_recorder::heard = nullptr;
  html::ctl_factory::clear_all();
}

TEST(Wrappers, DetachedElementKeptOnlyByScriptSurvives) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<html::element> div = v->current_document()->element_by_id(u"a");
  tool::weak_handle<html::element> span =
      div->child(1)->is_element() ? static_cast<html::element*>(div->child(1)) : nullptr;
  ASSERT_TRUE(span.ptr());
  // The script keeps the div's object and the span's; then the div leaves the document.
  run(v, "var keptDiv = $(div#a); keptDiv.tagNote = 'div'; var keptSpan = $(span#s); keptSpan.tagNote = 'span';");
  ASSERT_TRUE(div->detach(false, v.ptr()));
  EXPECT_FALSE(div->is_connected());
  div = nullptr;
  v->vm->collect_garbage();
  v->vm->collect_garbage();
  EXPECT_TRUE(span.ptr()) << "the wrapper holds the detached tree";
  EXPECT_EQ(run(v, "stdout.println(keptDiv.tagNote, keptSpan.tagNote, keptDiv[0] === keptSpan);"),
            "out: div span true\n");
  v->close();
}

// A behaviour that holds one script value word, as host behaviours keep script callbacks.
class holding_behavior : public html::ctl {
 public:
  explicit holding_behavior(uint64_t w) : word(w) {}
  tool::chars name() const override { return tool::chars("holding", 7); }
  void forward_script_values(forward_word_fn forward, void* ctx) override { forward(ctx, word); }
  uint64_t word;
};

TEST(Wrappers, BehavioursHeldValuesFollowTheirObjectsThroughCollections) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  html::document* d = v->current_document();
  html::element* p = d->element_by_id(u"p");
  tool::handle<html::element> div = d->element_by_id(u"a");
  auto* span = static_cast<html::element*>(div->child(1));
  run(v, "var keptP = $(p#p); var keptDiv = $(div#a); var keptSpan = $(span#s);");
  // One behaviour in the document, one inside a tree that left it and is held only by script.
  auto* in_document = new holding_behavior(vm->wrap_element(p));
  auto* in_detached = new holding_behavior(vm->wrap_element(span));
  ASSERT_TRUE(p->attach_behavior(v.ptr(), in_document));
  ASSERT_TRUE(span->attach_behavior(v.ptr(), in_detached));
  ASSERT_TRUE(div->detach(false, v.ptr()));
  for (int i = 0; i < 2; ++i) {
    vm->collect_garbage();
    EXPECT_EQ(in_document->word, vm->wrap_element(p));
    EXPECT_EQ(in_detached->word, vm->wrap_element(span));
  }
  v->close();
}

}  // namespace
}  // namespace vks::testing

namespace vks::testing {
namespace {

TEST(Wrappers, TypeTestsAndPrinting) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  html::document* d = v->current_document();
  html::element* div = d->element_by_id(u"a");
  html::node* text = div->child(0);
  ASSERT_FALSE(text->is_element());

  pinned_value element(vm, vm->wrap_node(div));
  pinned_value node(vm, vm->wrap_node(text));
  EXPECT_TRUE(vm->is_element_object(element.get())) << "wrap_node on an element gives an Element";
  EXPECT_TRUE(vm->is_node_object(node.get()));
  EXPECT_EQ(vm->unwrap_node(node.get()), text);
  EXPECT_EQ(vm->unwrap_element(element.get()), div);
  EXPECT_EQ(vm->element_of(node.get()), nullptr);

  // Wrong values raise error 6 naming the class asked for. The rows name their values: a word
  // read before a raise would be stale after it (raising allocates).
  enum which { integer, text_node, a_namespace };
  struct row {
    which v;
    bool element;
    const char* message;
  } rows[] = {
      {integer, false, "expected instance of Node"},
      {text_node, true, "expected instance of Element"},
      {a_namespace, true, "expected instance of Element"},
  };
  for (const row& r : rows) {
    value arg = r.v == integer ? int_value(3) : r.v == text_node ? node.get() : vm->global_namespace();
    try {
      if (r.element)
        vm->unwrap_element(arg);
      else
        vm->unwrap_node(arg);
      ADD_FAILURE() << r.message;
    } catch (const script_exception& e) {
      EXPECT_EQ(e.code, err_type_expected);
      tool::string message(tool::wchars(vm->error_message().data(), vm->error_message().size()));
      EXPECT_NE(message.view().index_of(tool::chars(r.message)), -1) << message.c_str();
    }
  }
  // An Element object whose payload is a text node: unwrap_element refuses, element_of is null.
  value odd = vm->new_native_object(vm->element_class);
  native_pointer(odd) = reinterpret_cast<value>(text);
  pinned_value odd_pin(vm, odd);
  EXPECT_EQ(vm->element_of(odd_pin.get()), nullptr);
  EXPECT_THROW(vm->unwrap_element(odd_pin.get()), script_exception);
  native_pointer(odd_pin.get()) = 0;  // no reference was taken for it

  EXPECT_EQ(run(v, "stdout.println($(div#a), $(p#p), self);"), "out: <div#a.b c> <p#p> <html>\n");
  string_stream out;
  print_value(vm, node.get(), &out, 0);
  out.put_str("|");
  print_value(vm, node.get(), &out, 1);
  out.put_str("|");
  print_value(vm, element.get(), &out, 1);
  EXPECT_EQ(tool::string(out.to_string().view()), tool::string("\"one\"|Node(\"one\")|Element(div#a.b c)"));
  v->close();
}

TEST(Wrappers, DeadWrappersPrintAsGone) {
  auto v = make_view(1);
  tool::handle<xvm> vm = v->vm;
  pinned_value dead_element(vm, vm->new_native_object(vm->element_class));
  pinned_value dead_node(vm, vm->new_native_object(vm->node_class));
  string_stream out;
  print_value(vm, dead_element.get(), &out, 0);
  out.put_str("|");
  print_value(vm, dead_element.get(), &out, 1);
  out.put_str("|");
  print_value(vm, dead_node.get(), &out, 0);
  EXPECT_EQ(tool::string(out.to_string().view()), tool::string("{deleted}|Element(deleted)|unknown"));
  EXPECT_EQ(vm->unwrap_element(dead_element.get()), nullptr);
  v->close();
}

// An element whose destruction records whether a collection was running.
class probe_element : public html::element {
 public:
  probe_element(VM* vm, bool* collecting, bool* destroyed)
      : html::element(html::tag::id_of("div")), vm(vm), collecting(collecting), destroyed(destroyed) {}
  ~probe_element() override {
    *collecting = vm->is_collecting();
    *destroyed = true;
  }
  VM* vm;
  bool* collecting;
  bool* destroyed;
};

TEST(Wrappers, CollectedWrapperReleasesItsNodeAfterTheCollection) {
  auto v = make_view(1);
  tool::handle<xvm> vm = v->vm;
  bool collecting = true, destroyed = false;
  {
    tool::handle<html::element> e(new probe_element(vm, &collecting, &destroyed));
    vm->wrap_element(e);  // no script holds the object
    EXPECT_NE(e->script_object, 0u);
  }
  EXPECT_FALSE(destroyed) << "the wrapper holds the element";
  vm->collect_garbage();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(collecting) << "the release ran after the collection, not inside it";
  v->close();
}

TEST(Wrappers, TwoMachinesSharingANodeStaySound) {
  auto a = make_view(1);
  auto b = make_view(1);
  ASSERT_NE(a->vm, b->vm);
  ASSERT_TRUE(load_page(a, page));
  tool::handle<html::element> div = a->current_document()->element_by_id(u"a");
  pinned_value in_a(a->vm, a->vm->wrap_element(div));
  // The other machine gets an uncached wrapper of its own and leaves a's cache alone.
  pinned_value in_b(b->vm, b->vm->wrap_element(div));
  EXPECT_NE(in_a.get(), in_b.get());
  EXPECT_EQ(div->script_object, in_a.get());
  EXPECT_EQ(b->vm->cached_element_object(div), 0u);
  EXPECT_EQ(div->script_object, in_a.get()) << "a foreign word is not cleared";
  EXPECT_EQ(b->vm->unwrap_element(in_b.get()), div.ptr());
  for (int i = 0; i < 3; ++i) {
    b->vm->collect_garbage();
    a->vm->collect_garbage();
  }
  EXPECT_EQ(div->script_object, in_a.get());
  EXPECT_EQ(a->vm->wrap_element(div), in_a.get());
  // b's wrapper dies; its finaliser leaves a's cache word alone.
  in_b.unpin();
  b->vm->collect_garbage();
  EXPECT_EQ(div->script_object, in_a.get());
  EXPECT_EQ(a->vm->wrap_element(div), in_a.get());
  // a's machine goes away: its wrappers are finalised and the cache is cleared.
  in_a.unpin();
  a->close();
  b->close();
  EXPECT_EQ(div->script_object, 0u);
}

TEST(Wrappers, HandlerFlagsFollowTheStoredValue) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* div = v->current_document()->element_by_id(u"a");
  struct row {
    const char* name;
    uint32_t bit;
  } rows[] = {{"onSize", 0x8000},
              {"onVisibilityChanged", 0x10000},
              {"paintBackground", html::flag_paint_background_handler},
              {"paintContent", html::flag_paint_content_handler},
              {"paintForeground", html::flag_paint_foreground_handler},
              {"paintOutline", html::flag_paint_outline_handler},
              {"isPointInside", 0x20000000}};
  for (const row& r : rows) {
    run(v, std::string("$(div#a).") + r.name + " = function() {};");
    EXPECT_TRUE(div->flags & r.bit) << r.name;
    // The painter's bits: no handler marks the element's scrolling as managed by a behaviour.
    EXPECT_FALSE(div->flags & (html::flag_hscroll_managed | html::flag_vscroll_managed)) << r.name;
    run(v, std::string("$(div#a).") + r.name + " = 1;");
    EXPECT_FALSE(div->flags & r.bit) << r.name;
  }
  v->close();
}

}  // namespace
}  // namespace vks::testing

namespace vks::testing {
namespace {

TEST(Wrappers, QueryResultsAndClassNames) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  EXPECT_EQ(run(v,
                "var list = $$(p); stdout.println(list.length, list[0], list instanceof ElementList);"
                "stdout.println(Behavior === Element, $$() === null, $() === undefined);"
                "stdout.println($(div#a) instanceof Element, $(div#a) instanceof Node);"),
            "out: 1 <p#p> true\nout: true true true\nout: true true\n");
  // Interpolated values are escaped for CSS: the text of the value is matched literally.
  EXPECT_EQ(run(v, "var id = \"a\"; stdout.println($(div#{id}) === $(div#a));"), "out: true\n");
  v->close();
}

}  // namespace
}  // namespace vks::testing
