// The style collection of elements: a typed view of the element's own object that survives
// collections, what its writes leave in the element's runtime style, and the cursor reset that
// asks the view to look at the pointer again.
#include "html/css/property_registry.h"
#include "html/css/style_prop_list.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page =
    "<html><head><style>div#d { width: 100px; height: 10px; }</style></head>"
    "<body><div id=d>d</div><div id=e>e</div></body></html>";

// A view that counts the requests to hit-test the pointer again.
class hover_view : public test_view {
 public:
  explicit hover_view(const html::window_params& p) : test_view(p) {}
  void recheck_mouse(bool force) override {
    ++rechecks;
    test_view::recheck_mouse(force);
  }
  int rechecks = 0;
};

tool::handle<hover_view> make_hover_view() {
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  p.debug = 255;
  return tool::handle<hover_view>(new hover_view(p));
}

html::style_prop_map* runtime_map(html::element* e) {
  return static_cast<html::style_prop_map*>(e->rare().runtime_style_map.ptr());
}

// The runtime value of the property, or undefined when the map has none.
tool::value runtime_value(html::element* e, const char* name) {
  html::style_prop_map* map = runtime_map(e);
  if (!map) return tool::value();
  uint32_t id = uint32_t(html::css_property_id(name));
  for (const html::style_prop_list::entry& d : map->row(false))
    if (d.id == id) return d.value;
  return tool::value();
}

TEST(Styles, ViewOfTheElementObjectAcrossCollections) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  tool::handle<xvm> vm = v->vm;
  run(v, "var keep = $(div#d).style;");
  html::element* d = v->current_document()->element_by_id(u"d");
  ASSERT_NE(d, nullptr);
  pinned_value element_object(vm, vm->wrap_element(d));
  run(v, "var junk = []; for (var i = 0; i < 2000; ++i) junk.push({i: i}); junk = null;");
  vm->collect_garbage();
  vm->collect_garbage();
  EXPECT_EQ(run(v, "stdout.println(keep === $(div#d).style, keep[\"width\"], keep.isDormant);"),
            "out: true 100px false\n");
  value view = UNDEFINED_VALUE;
  value ns = v->current_document()->script_namespace;
  ASSERT_TRUE(get_property(vm, &ns, symbol_of("keep"), &view));
  EXPECT_EQ(dispatch_of(view), vm->styles_class);
  EXPECT_EQ(ptr_of(view), ptr_of(element_object.get())) << "the view designates the element's current object";
  EXPECT_EQ(vm->styles_element_of(view), d);
  EXPECT_EQ(vm->styles_element_of(element_object.get()), nullptr) << "the element object is no Styles value";
  v->close();
}

TEST(Styles, WritesLeaveValuesOrParsedTextInTheRuntimeStyle) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* d = v->current_document()->element_by_id(u"d");
  ASSERT_NE(d, nullptr);
  // A Float is stored as the number it is; a String is read as CSS text for the property.
  run(v, "$(div#d).style[\"width\"] = 10.5;");
  tool::value width = runtime_value(d, "width");
  EXPECT_TRUE(width.is_float()) << "stored without parsing";
  EXPECT_EQ(width.get_double(), 10.5);
  run(v, "$(div#d).style[\"width\"] = \"50px\";");
  EXPECT_TRUE(runtime_value(d, "width").is_length()) << "parsed as a length";
  EXPECT_EQ(run(v, "stdout.println($(div#d).style[\"width\"]);"), "out: 50px\n");
  // dimension takes lengths only: an Integer width is skipped, the height is written.
  run(v, "$(div#d).style.clear();");
  EXPECT_EQ(runtime_map(d), nullptr);
  EXPECT_EQ(run(v, "stdout.println($(div#d).style.dimension(100, 50px));"), "out: true\n");
  EXPECT_TRUE(runtime_value(d, "width").is_undefined());
  EXPECT_TRUE(runtime_value(d, "height").is_length());
  v->close();
}

TEST(Styles, CursorClearsTheRuntimeCursorThenRechecksTheHover) {
  tool::handle<hover_view> v = make_hover_view();
  ASSERT_TRUE(load_page(v, page));
  html::element* d = v->current_document()->element_by_id(u"d");
  html::element* e = v->current_document()->element_by_id(u"e");
  ASSERT_TRUE(d && e);
  run(v, "$(div#d).style[\"cursor\"] = \"pointer\";");
  ASSERT_FALSE(runtime_value(d, "cursor").is_undefined());
  int before = v->rechecks;
  EXPECT_EQ(run(v, "var s = $(div#d).style; stdout.println(s.cursor() === s);"), "out: true\n");
  EXPECT_TRUE(runtime_value(d, "cursor").is_undefined());
  EXPECT_EQ(v->rechecks, before + 1);
  // Without runtime styles nothing is made, but the pointer is still looked at again.
  run(v, "$(div#e).style.cursor();");
  EXPECT_EQ(runtime_map(e), nullptr);
  EXPECT_EQ(v->rechecks, before + 2);
  v->close();
}

}  // namespace
}  // namespace vks::testing
