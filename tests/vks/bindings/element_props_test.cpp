// Element popups, sizes, lengths, state setters without a view and positions as script values:
// the popup argument forms as the view receives them, closing from inside a shown popup, the
// logical pixels of a high-resolution view, the width put back after a height measured at
// another width, and the bookmark Tuple of usable and unusable positions.
#include <string>
#include <vector>

#include "html/dom/bookmark.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/popup.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/element_sort.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

// A view that records every popup request and shows popups in windows of its own.
class popup_view : public test_view {
 public:
  explicit popup_view(const html::window_params& p) : test_view(p) {}
  struct request {
    html::element* popup;
    html::element* anchor;
    int mode;
    uint32_t placement;
    gool::geom::point_t<int> pt;
    int kind;
  };
  std::vector<request> requests;
  bool show_popup(html::element* popup, html::element* anchor, int mode, uint32_t placement,
                  gool::geom::point_t<int> pt, int kind) override {
    requests.push_back({popup, anchor, mode, placement, pt, kind});
    return test_view::show_popup(popup, anchor, mode, placement, pt, kind);
  }
  html::popup* create_popup_window(html::element* e, html::element* anchor, int mode,
                                   std::function<gool::geom::rect_t<int>()> place, int) override {
    tool::handle<html::popup> p(new html::popup());
    p->window_type = mode;
    p->set_root(e);
    p->set_anchor(anchor);
    child_popups.push(p);
    place();
    return p;
  }
};

constexpr const char* popup_page =
    "<html><body><button id=anchor>open</button>"
    "<menu id=m><li id=item><span id=deep>x</span></li></menu></body></html>";

tool::handle<popup_view> make_popup_view() {
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  return tool::handle<popup_view>(new popup_view(p));
}

TEST(ElementPopup, ArgumentFormsReachTheView) {
  tool::handle<popup_view> v = make_popup_view();
  ASSERT_TRUE(load_page(v, popup_page));
  html::document* d = v->current_document();
  html::element* anchor = d->element_by_id(u"anchor");
  html::element* menu = d->element_by_id(u"m");
  struct row {
    const char* call;
    uint32_t placement;
    gool::geom::point_t<int> pt;
  } rows[] = {
      {"popup(m)", 2, {0, 0}},
      {"popup(m, 8)", 8, {0, 0}},
      {"popup(m, 10, 20)", 32, {10, 20}},
      {"popup(m, 3, 10, 20)", 0xFFFF0003u, {10, 20}},
  };
  run(v, "var a = $(button#anchor), m = $(menu#m);");
  for (const row& r : rows) {
    v->requests.clear();
    EXPECT_EQ(run(v, std::string("stdout.println(a.") + r.call + ");"), "out: true\n") << r.call;
    ASSERT_EQ(v->requests.size(), 1u) << r.call;
    const auto& q = v->requests[0];
    EXPECT_EQ(q.popup, menu) << r.call;
    EXPECT_EQ(q.anchor, anchor) << r.call;
    EXPECT_EQ(q.mode, 2) << r.call;
    EXPECT_EQ(q.kind, 1) << r.call;
    EXPECT_EQ(q.placement, r.placement) << r.call;
    EXPECT_EQ(q.pt.x, r.pt.x) << r.call;
    EXPECT_EQ(q.pt.y, r.pt.y) << r.call;
  }
  v->close();
}

TEST(ElementPopup, CloseFromInsideTheShownPopup) {
  tool::handle<popup_view> v = make_popup_view();
  ASSERT_TRUE(load_page(v, popup_page));
  html::element* menu = v->current_document()->element_by_id(u"m");
  EXPECT_EQ(run(v, "stdout.println($(span#deep).closePopup());"), "out: false\n");
  run(v, "$(button#anchor).popup($(menu#m));");
  ASSERT_TRUE(menu->state & html::state_popup);
  // Through layout parents a shown popup belongs to its anchor; through DOM parents it does not.
  EXPECT_EQ(run(v, "var a = $(button#anchor), deep = $(span#deep); stdout.println(deep.belongsTo(a, true), "
                   "deep.belongsTo(a), $(menu#m).belongsTo(a, true, true));"),
            "out: true false true\n");
  // The nearest element in the popup state from the element upwards is closed.
  EXPECT_EQ(run(v, "stdout.println($(span#deep).closePopup(), $(button#anchor).closePopup());"), "out: true false\n");
  EXPECT_FALSE(menu->state & html::state_popup);
  EXPECT_EQ(run(v, "stdout.println($(span#deep).closePopup());"), "out: false\n");
  v->close();
}

TEST(ElementLengths, LogicalPixelsOfAHighResolutionView) {
  auto v = make_view(1);
  v->set_pixels_per_inch({144, 144});
  ASSERT_TRUE(load_page(v, "<html><body><div id=d></div></body></html>"));
  EXPECT_EQ(run(v,
                "var d = $(div#d); stdout.println(d.toPixels(\"150ppx\", #width, #logical), d.toPixels(\"1in\"), "
                "d.toPixels(\"1in\", #height, #logical), d.toPixels(2in), d.toPixels(\"3ppx\", #width, #logical));"),
            "out: 100 144 96 288 2\n");
  v->close();
}

TEST(ElementSizes, HeightAtAnotherWidthPutsTheWidthBack) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v,
                        "<html><body><div id=row style='flow:horizontal-flow'>"
                        "<i style='width:50px; height:20px'></i>"
                        "<i style='width:50px; height:20px'></i>"
                        "<i style='width:50px; height:20px'></i>"
                        "</div></body></html>"));
  html::document* d = v->current_document();
  v->flush_updates_now();
  d->layout_at_size(v, {200, 100});
  html::element* row = d->element_by_id(u"row");
  int32_t width = row->ldata->width;
  ASSERT_GE(width, 150);
  EXPECT_EQ(run(v,
                "var r = $(div#row); stdout.println(r.intrinsicHeight(), r.intrinsicHeight(60), r.intrinsicHeight(0), "
                "r.intrinsicWidthMin(), r.intrinsicWidthMax());"),
            "out: 20 60 20 50 150\n");
  EXPECT_EQ(row->ldata->width, width);
  v->close();
}

TEST(ElementStates, SettersWithoutAViewMarkTheWordInitialised) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body><div id=host></div></body></html>"));
  struct row {
    const char* write;
    uint64_t set;
    uint64_t clear;
  } rows[] = {
      {"checked = true", html::state_checked, html::state_unchecked},
      {"checked = 1", html::state_unchecked, html::state_checked},
      {"current = true", html::state_current, 0},
      {"enabled = false", html::state_disabled, 0},
      {"enabled = true", 0, html::state_disabled},
      {"expanded = true", html::state_expanded, html::state_collapsed},
      {"expanded = false", html::state_collapsed, html::state_expanded},
      {"expanded = null", 0, html::state_expanded | html::state_collapsed},
  };
  run(v, "var free;");
  for (const row& r : rows) {
    run(v, std::string("free = new Element(\"div\"); free.remove(); free.") + r.write + ";");
    value ns = v->current_document()->script_namespace, obj = UNDEFINED_VALUE;
    ASSERT_TRUE(get_property(v->vm, &ns, symbol_of("free"), &obj));
    html::element* e = v->vm->element_of(obj);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->view(), nullptr) << r.write;
    EXPECT_EQ(e->state & r.set, r.set) << r.write;
    EXPECT_EQ(e->state & r.clear, 0u) << r.write;
    EXPECT_TRUE(e->flags & html::flag_state_initialized) << r.write;
  }
  // An element given its state before it had a view keeps it when it is inserted.
  EXPECT_EQ(run(v, "free.checked = true; $(div#host).append(free); stdout.println(free.view !== null, free.checked);"),
            "out: true true\n");
  v->close();
}

TEST(Bookmarks, OnlyUsablePositionsBecomeTuples) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body><p id=p>text</p></body></html>"));
  tool::handle<xvm> vm = v->vm;
  html::element* p = v->current_document()->element_by_id(u"p");
  tool::handle<html::node> free_text(new html::text(tool::wchars(u"free", 4)));
  EXPECT_EQ(vm->bookmark_to_value(html::bookmark()), NULL_VALUE);
  EXPECT_EQ(vm->bookmark_to_value(html::bookmark(p, html::bookmark::unset, false)), NULL_VALUE);
  EXPECT_EQ(vm->bookmark_to_value(html::bookmark(free_text, 1, false)), NULL_VALUE);

  value t = vm->bookmark_to_value(html::bookmark(p->child(0), 3, true));
  protector_t hold(vm, t);
  ASSERT_TRUE(is_tuple(t));
  EXPECT_EQ(word_at(t, tw_tag), symbol_of("bookmark"));
  ASSERT_EQ(tuple_count(t), 3u);
  EXPECT_EQ(tuple_items(t)[0], vm->wrap_node(p->child(0)));
  EXPECT_EQ(tuple_items(t)[1], int_value(3));
  EXPECT_EQ(tuple_items(t)[2], TRUE_VALUE);
  v->close();
}

TEST(ElementNodes, AllChildNodesAsANodeList) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body><p id=p>a<b>b</b><!--c--></p></body></html>"));
  tool::handle<xvm> vm = v->vm;
  run(v, "var list = $(p#p).nodes();");
  value ns = v->current_document()->script_namespace, list = UNDEFINED_VALUE;
  ASSERT_TRUE(get_property(vm, &ns, symbol_of("list"), &list));
  ASSERT_TRUE(is_array(list));
  EXPECT_EQ(word_at(list, aw_proto), vm->node_list_class);
  EXPECT_EQ(array_length(list), 3u);
  EXPECT_EQ(run(v, "stdout.println(list[0].isText, list[1].tag, list[2].isComment);"), "out: true b true\n");
  v->close();
}

// The shared sort: an empty or inverted range changes nothing, and it sorts without a view.
TEST(SortElements, RangesAndNoView) {
  tool::handle<html::element> parent(new html::element(html::tag::id_of("div", true)));
  const char16_t* names[] = {u"c", u"b", u"a"};
  for (const char16_t* n : names) {
    tool::handle<html::element> c(new html::element(html::tag::id_of("i", true)));
    c->append(new html::text(tool::wchars(n, 1)), nullptr);
    parent->append(c, nullptr);
    parent->append(new html::text(tool::wchars(u" ", 1)), nullptr);
  }
  auto text_of = [](html::element* e) { return e->child(0)->chars()[0]; };
  element_order before = [&](html::element* a, html::element* b) { return text_of(a) < text_of(b); };
  EXPECT_FALSE(sort_elements(parent, nullptr, 5, 2, before));
  EXPECT_FALSE(sort_elements(parent, nullptr, 1, 1, before));
  EXPECT_EQ(text_of(parent->nth_element_child(0)), u'c');
  EXPECT_TRUE(sort_elements(parent, nullptr, 0, SIZE_MAX, before));
  std::u16string order;
  for (int i = 0; i < parent->child_count(); ++i) {
    html::node* n = parent->child(i);
    EXPECT_EQ(n->node_index(), i);
    order += n->is_element() ? text_of(static_cast<html::element*>(n)) : u'_';
  }
  EXPECT_EQ(order, u"a_b_c_");
}

// A child styled by its place among its siblings is styled again at its new place.
TEST(SortElements, PositionalStylesFollowTheNewOrder) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v,
                        "<html><head><style>i { display: block; height: 30px } i:first-child { height: 10px }</style>"
                        "</head><body><div id=list><i id=a>a</i><i id=b>b</i><i id=c>c</i></div></body></html>"));
  html::document* d = v->current_document();
  v->flush_updates_now();
  d->layout_at_size(v, {200, 200});
  html::element* a = d->element_by_id(u"a");
  html::element* c = d->element_by_id(u"c");
  ASSERT_EQ(a->ldata->height, 10);
  ASSERT_EQ(c->ldata->height, 30);
  run(v, "$(div#list).sort(function(x, y) { return x.text > y.text ? -1 : 1; });");
  v->flush_updates_now();
  d->layout_at_size(v, {200, 200});
  EXPECT_EQ(d->element_by_id(u"list")->nth_element_child(0), c);
  EXPECT_EQ(c->ldata->height, 10);
  EXPECT_EQ(a->ldata->height, 30);
  v->close();
}

}  // namespace
}  // namespace vks::testing
