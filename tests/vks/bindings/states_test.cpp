// The state collection of elements: a typed view of the element's own object that survives
// collections without an object of its own, flag writes that change only what must change
// while item writes always ask, the effective state that flags read, and the reconciliation
// switch with the behaviour's answer.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page = "<html><body><div id=d>d</div></body></html>";

// Counts the "current"/"checked" requests offered to it and lets the view's rules apply them;
// answers the reconciliation question with its target.
class state_behavior : public html::ctl {
 public:
  bool set_element_state(html::view* v, html::element* visited, html::element* target, uint64_t* bits) override {
    ++set_requests;
    return html::ctl::set_element_state(v, visited, target, bits);
  }
  html::element* reconciliation_target(html::view*, html::element*) override { return target; }
  int set_requests = 0;
  html::element* target = nullptr;
};

html::element* element_d(xview* v) { return v->current_document()->element_by_id(u"d"); }

TEST(States, ViewOfTheElementObjectAcrossCollections) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  run(v, "var keep = $(div#d).state; keep.checked = true;");
  pinned_value element_object(vm, vm->wrap_element(element_d(v)));
  run(v, "var junk = []; for (var i = 0; i < 2000; ++i) junk.push({i: i}); junk = null;");
  vm->collect_garbage();
  vm->collect_garbage();
  EXPECT_EQ(run(v, "stdout.println(keep === $(div#d).state, keep !== $(div#d).attributes, keep.checked);"),
            "out: true true true\n");
  value view = UNDEFINED_VALUE;
  value ns = v->current_document()->script_namespace;
  ASSERT_TRUE(get_property(vm, &ns, symbol_of("keep"), &view));
  EXPECT_EQ(dispatch_of(view), vm->states_class);
  EXPECT_EQ(ptr_of(view), ptr_of(element_object.get())) << "the view designates the element's current object";
  v->close();
}

TEST(States, FlagWritesChangeOnlyWhatMustWhileItemWritesAsk) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* d = element_d(v);
  tool::handle<state_behavior> b(new state_behavior);
  ASSERT_TRUE(d->attach_behavior(v, b));
  run(v, "$(div#d).state.checked = true;");
  EXPECT_EQ(b->set_requests, 1);
  EXPECT_TRUE(d->state & html::state_checked);
  run(v, "$(div#d).state.checked = true; $(div#d).state.set(0x40);");
  EXPECT_EQ(b->set_requests, 1) << "the flag is set already";
  run(v, "$(div#d).state[\"checked\"] = true;");
  EXPECT_EQ(b->set_requests, 2) << "an item write asks again";
  run(v, "$(div#d).state[0x40] = 1;");
  EXPECT_EQ(b->set_requests, 3);
  v->close();
}

TEST(States, FlagsReadTheEffectiveStateMasked) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* d = element_d(v);
  // Bits above 31 are read by their flags and items, never by get().
  d->state |= html::state_selected | html::state_bit(57);
  EXPECT_EQ(run(v,
                "var s = $(div#d).state; stdout.println(s.selected, s[\"selected\"], s.get() & 0x8, "
                "s[\"content-non-editable\"]);"),
            "out: true true 0 true\n");
  d->state &= ~html::state_selected;
  // The hover edges are read-only flags over bits 36 to 39.
  d->state |= html::state_bit(38);
  EXPECT_EQ(run(v, "var t = $(div#d).state; stdout.println(t.hoverLeft, t.hoverRight, t.hoverTop, t.hoverBottom);"),
            "out: true false false false\n");
  // Item writes keep to the settable bits: the computed and reserved ones above bit 58 are
  // never stored.
  struct row {
    const char* name;
    uint64_t bit;
    bool stored;
  } rows[] = {
      {"content-editable", html::state_content_editable, true},
      {"selected", html::state_selected, true},
      {"node", html::state_node, false},
      {"has-children", html::state_has_children, false},
  };
  for (const row& r : rows) {
    d->state &= ~r.bit;
    run(v, std::string("$(div#d).state[\"") + r.name + "\"] = true;");
    EXPECT_EQ((d->state & r.bit) != 0, r.stored) << r.name;
  }
  v->close();
}

TEST(States, ReconciliationAsksTheFirstBehaviour) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* d = element_d(v);
  tool::handle<state_behavior> b(new state_behavior);
  ASSERT_TRUE(d->attach_behavior(v, b));
  EXPECT_EQ(run(v, "stdout.println($(div#d).state.allowReconciliation);"), "out: false\n")
      << "the behaviour names no element";
  b->target = d;
  EXPECT_EQ(run(v, "stdout.println($(div#d).state.allowReconciliation);"), "out: true\n");
  b->target = nullptr;
  run(v, "$(div#d).state.allowReconciliation = true;");
  EXPECT_EQ(d->reconciliation, html::reconcile_always);
  EXPECT_EQ(run(v, "stdout.println($(div#d).state.allowReconciliation);"), "out: true\n");
  run(v, "$(div#d).state.allowReconciliation = 0;");
  EXPECT_EQ(d->reconciliation, html::reconcile_default);
  run(v, "$(div#d).state.allowReconciliation = false;");
  EXPECT_EQ(d->reconciliation, html::reconcile_never);
  v->close();
}

}  // namespace
}  // namespace vks::testing
