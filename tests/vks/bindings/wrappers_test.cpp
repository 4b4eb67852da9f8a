// Node and element wrappers: one object per node and machine, its identity across collections,
// a detached tree kept by script, the type tests, printing, and two machines sharing nodes.
#include "html/dom/element.h"
#include "html/dom/text.h"
#include "tests/vks/bindings/bindings_fixture.h"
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
  EXPECT_EQ(run(v, "var first = $(div#a); var kept = first; first.mark = 42;"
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

TEST(Wrappers, DetachedElementKeptOnlyByScriptSurvives) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<html::element> div = v->current_document()->element_by_id(u"a");
  tool::weak_handle<html::element> span = div->child(1)->is_element() ? static_cast<html::element*>(div->child(1)) : nullptr;
  ASSERT_TRUE(span.ptr());
  // The script keeps the div's object and the span's; then the div leaves the document.
  run(v, "var keptDiv = $(div#a); keptDiv.tagNote = 'div'; var keptSpan = $(span#s); keptSpan.tagNote = 'span';");
  ASSERT_TRUE(div->detach(false, v.ptr()));
  EXPECT_FALSE(div->is_connected());
  div = nullptr;
  v->vm->collect_garbage();
  v->vm->collect_garbage();
  EXPECT_TRUE(span.ptr()) << "the wrapper holds the detached tree";
  EXPECT_EQ(run(v, "stdout.println(keptDiv.tagNote, keptSpan.tagNote, keptDiv[0] === keptSpan);"), "out: div span true\n");
  v->close();
}

}  // namespace
}  // namespace vks::testing
