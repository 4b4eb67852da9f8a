// The attribute collection of elements: a typed view of the element's own object that survives
// collections without an object of its own, changes that go through the element's notifications,
// and clear() that empties the list at once and drops the element's styles.
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page = "<html><body><a id=a href='x' title=t>link</a><div id=d class='p q'>d</div></body></html>";

TEST(Attributes, ViewOfTheElementObjectAcrossCollections) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  run(v, "var keep = $(div#d).attributes; var obj = $(div#d);");
  html::element* d = v->current_document()->element_by_id(u"d");
  ASSERT_NE(d, nullptr);
  pinned_value element_object(vm, vm->wrap_element(d));
  // Allocations and collections move the element object; the kept view follows it.
  run(v, "var junk = []; for (var i = 0; i < 2000; ++i) junk.push({i: i}); junk = null;");
  vm->collect_garbage();
  vm->collect_garbage();
  EXPECT_EQ(
      run(v,
          "stdout.println(keep === $(div#d).attributes, keep === obj.@, keep.length, keep[1], keep.hasClass(\"q\"));"),
      "out: true true 2 p q true\n");
  value view = UNDEFINED_VALUE;
  value obj = element_object.get();
  value ns = v->current_document()->script_namespace;
  ASSERT_TRUE(get_property(vm, &ns, symbol_of("keep"), &view));
  EXPECT_EQ(dispatch_of(view), vm->attributes_class);
  EXPECT_EQ(ptr_of(view), ptr_of(obj)) << "the view designates the element's current object";
  EXPECT_NE(view, obj);
  v->close();
}

TEST(Attributes, WritesRunTheElementNotifications) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* a = v->current_document()->element_by_id(u"a");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->state & html::state_link);
  // Each form that writes or removes must reach the element's attribute hooks: the link state
  // follows href, the disabled state follows disabled.
  struct row {
    const char* script;
    uint64_t bit;
    bool set;
  } rows[] = {
      {"$(a#a).attributes[\"disabled\"] = \"\";", html::state_disabled, true},
      {"$(a#a).attributes.remove(\"disabled\");", html::state_disabled, false},
      {"$(a#a).attributes.set({disabled: true});", html::state_disabled, true},
      {"delete $(a#a).attributes[#disabled];", html::state_disabled, false},
      {"$(a#a).attributes[\"href\"] = null;", html::state_link, false},
      {"$(a#a).attributes.fromObject({id: \"a\", href: \"y\"});", html::state_link, true},
      {"$(a#a).attributes.remove(1);", html::state_link, false},
  };
  for (const row& r : rows) {
    run(v, r.script);
    EXPECT_EQ((a->state & r.bit) != 0, r.set) << r.script;
  }
  v->close();
}

TEST(Attributes, ClearEmptiesTheListAndDropsTheStyles) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::document* doc = v->current_document();
  v->flush_updates_now();
  doc->layout_at_size(v, {200, 100});
  html::element* d = doc->element_by_id(u"d");
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->current_style(), html::style::shared_empty());
  v->pending_restyle_root = nullptr;
  EXPECT_EQ(run(v, "var at = $(div#d).attributes; at.clear(); stdout.println(at.length, at.hasClass(\"p\"), at[0]);"),
            "out: 0 false undefined\n");
  EXPECT_EQ(d->attributes.size(), 0u);
  EXPECT_FALSE(d->attributes.has_class(u"p"));
  EXPECT_EQ(d->current_style(), html::style::shared_empty()) << "the element's styles are dropped";
  EXPECT_EQ(v->pending_restyle_root.ptr(), d) << "the view restyles the element";
  v->close();
}

}  // namespace
}  // namespace vks::testing
