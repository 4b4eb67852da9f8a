// The accessible objects as a client reaches them through WM_GETOBJECT: child-id resolution and
// its result codes, text-node objects, locations (inline ones from their lines), navigation, hit tests and focus, the window's
// answers to WM_GETOBJECT (the retry after OLE initialisation among them), and objects kept past
// their element's removal and their view's closing.
#include "tests/mswin/accessibility_fixture.h"

#include <tuple>

#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "mswin/accessible.h"

namespace {

using namespace a11y_test;

TEST_F(accessibility, ChildIdsResolveOrAreRefused) {
  mswin::window* w = make("<html><body><div id=list title=list><p id=one title=one>1</p>"
                          "<p id=two title=two>2</p></div></body></html>");
  held list = object_of(w, u"list");
  ASSERT_TRUE(list);
  int32_t count = -1;
  ASSERT_EQ(list->get_accChildCount(count), S_OK);
  EXPECT_EQ(count, 2);
  struct row {
    variant child;
    hresult code;
    std::string name;
  } rows[] = {
      {variant::of_text(u"1"), E_INVALIDARG, ""},
      {variant(), E_INVALIDARG, ""},
      {id(0), S_OK, "list"},
      {id(1), S_OK, "1"},
      {id(2), S_OK, "2"},
      {id(3), E_INVALIDARG, ""},
      {id(-5), E_INVALIDARG, ""},
      {id(-1), E_INVALIDARG, ""},
      {id(-1000), E_INVALIDARG, ""},
      {id(find(w, u"two")->uid()), S_OK, "2"},
      {id(-2000000000), S_FALSE, ""},
  };
  for (const row& r : rows) {
    std::u16string name;
    EXPECT_EQ(list->get_accName(r.child, name), r.code) << r.child.int_value << " vt " << r.child.vt;
    if (r.code == S_OK) {
      EXPECT_EQ(utf8(name), r.name);
    }
    variant role;
    EXPECT_EQ(list->get_accRole(r.child, role), r.code);
    held child;
    EXPECT_EQ(list->get_accChild(r.child, child.out()), r.code);
    EXPECT_EQ(bool(child), r.code == S_OK);
  }
  // The first element of the document has the first unique id below -1000 of those made.
  EXPECT_LT(find(w, u"one")->uid(), -1000);
}

TEST_F(accessibility, TextNodeChildrenAreTheirOwnObjects) {
  mswin::window* w = make("<html><body><div id=mixed>  hello  <span id=s>x</span></div></body></html>");
  held mixed = object_of(w, u"mixed");
  ASSERT_TRUE(mixed);
  held text;
  ASSERT_EQ(mixed->get_accChild(id(1), text.out()), S_OK);
  ASSERT_TRUE(text);
  EXPECT_EQ(name_of(text.object), "hello");
  EXPECT_EQ(role_of(text.object), ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(state_of(text.object), 0u);
  int32_t count = -1;
  EXPECT_EQ(text->get_accChildCount(count), S_OK);
  EXPECT_EQ(count, 0);
  // Through the parent, a text-node entry answers nothing.
  std::u16string s;
  EXPECT_EQ(mixed->get_accName(id(1), s), S_FALSE);
  EXPECT_EQ(mixed->get_accValue(id(1), s), S_FALSE);
  variant v;
  EXPECT_EQ(mixed->get_accState(id(1), v), S_FALSE);
  int32_t l, t, wd, ht;
  EXPECT_EQ(mixed->accLocation(l, t, wd, ht, id(1)), S_FALSE);
  EXPECT_EQ(mixed->accDoDefaultAction(id(1)), S_FALSE);
  // The text node's own answers.
  EXPECT_EQ(text->get_accChild(variant::of_text(u"x"), nullptr), E_INVALIDARG);
  EXPECT_EQ(text->accDoDefaultAction(self), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(text->accHitTest(0, 0, v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(state_of(text.object, id(1)), 0xFFFFFFFFu);
  held parent;
  ASSERT_EQ(text->get_accParent(parent.out()), S_OK);
  EXPECT_EQ(parent->get_accChildCount(count), S_OK);
  EXPECT_EQ(count, 2);
}

TEST_F(accessibility, LocationIsInclusiveOnTheScreen) {
  mswin::window* w = make("<html><body style='margin:0'><div id=box style='margin-left:5px;width:10px;height:4px'>"
                          "</div><div id=gone style='display:none'></div></body></html>");
  held box = object_of(w, u"box");
  ASSERT_TRUE(box);
  int32_t left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(box->accLocation(left, top, width, height, self), S_OK);
  const gool::geom::point_t<int> origin = w->screen_origin();
  EXPECT_EQ(left, origin.x + 5);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 4);
  held root = client(w);
  EXPECT_EQ(root->accLocation(left, top, width, height, id(find(w, u"gone")->uid())), S_FALSE);
}

// Inline elements and text nodes answer the union of their runs on the lines of their text block.
TEST_F(accessibility, InlineLocationsUniteTheirLines) {
  mswin::window* w = make("<html><body style='margin:0'><p id=p style='margin:0 0 0 7px;font:10px sans-serif'>"
                          "ab<span id=one>cd</span>ef</p><p id=w style='margin:0;width:1px;font:10px sans-serif'>"
                          "aa <span id=two>bb cc</span></p><p style='margin:0'>x<span id=none style='display:none'>"
                          "n</span><span id=hid style='visibility:hidden'>h</span></p></body></html>");
  struct box {
    int32_t left = 0, top = 0, width = 0, height = 0;
  };
  auto locate = [](pal::acc::accessible* a, box& b) { return a->accLocation(b.left, b.top, b.width, b.height, self); };
  auto text_of = [](pal::acc::accessible* parent, int32_t child) {
    held out;
    EXPECT_EQ(parent->get_accChild(id(child), out.out()), S_OK);
    return out;
  };
  const gool::geom::point_t<int> origin = w->screen_origin();
  held p = object_of(w, u"p"), one = object_of(w, u"one");
  ASSERT_TRUE(p && one);
  // A span on one line: right after the text before it, on that text's line.
  held ab = text_of(p.object, 1);
  ASSERT_TRUE(ab);
  box pb, ab_box, one_box;
  ASSERT_EQ(locate(p.object, pb), S_OK);
  ASSERT_EQ(locate(ab.object, ab_box), S_OK);
  ASSERT_EQ(locate(one.object, one_box), S_OK);
  EXPECT_EQ(ab_box.left, origin.x + 7);
  EXPECT_EQ(ab_box.top, pb.top);
  EXPECT_GT(ab_box.width, 0);
  // Fractional advances: the pixel where the two meet belongs to both.
  EXPECT_GE(one_box.left, ab_box.left + ab_box.width - 1);
  EXPECT_LE(one_box.left, ab_box.left + ab_box.width);
  EXPECT_EQ(one_box.top, ab_box.top);
  EXPECT_EQ(one_box.height, ab_box.height);
  EXPECT_GT(one_box.width, 0);
  EXPECT_LE(one_box.left + one_box.width, pb.left + pb.width);
  // A span wrapped over two lines (one word a line): both lines, below the first text's line.
  held wp = object_of(w, u"w"), two = object_of(w, u"two");
  ASSERT_TRUE(wp && two);
  held aa = text_of(wp.object, 1);
  held bb_cc = text_of(two.object, 1);
  ASSERT_TRUE(aa && bb_cc);
  box aa_box, two_box, bb_cc_box;
  ASSERT_EQ(locate(aa.object, aa_box), S_OK);
  ASSERT_EQ(locate(two.object, two_box), S_OK);
  ASSERT_EQ(locate(bb_cc.object, bb_cc_box), S_OK);
  EXPECT_EQ(two_box.left, origin.x);
  EXPECT_EQ(two_box.top, aa_box.top + aa_box.height);
  EXPECT_EQ(two_box.height, 2 * aa_box.height);
  EXPECT_GT(two_box.width, 0);
  EXPECT_EQ(std::tie(bb_cc_box.left, bb_cc_box.top, bb_cc_box.width, bb_cc_box.height),
            std::tie(two_box.left, two_box.top, two_box.width, two_box.height));
  // Not shown: an element that is not rendered, and a text whose element is hidden.
  held none = object_of(w, u"none"), hid = object_of(w, u"hid");
  ASSERT_TRUE(none && hid);
  box b;
  EXPECT_EQ(locate(none.object, b), S_FALSE);
  held h = text_of(hid.object, 1);
  ASSERT_TRUE(h);
  EXPECT_EQ(locate(h.object, b), S_FALSE);
}

TEST_F(accessibility, NavigatesAListInEveryDirection) {
  mswin::window* w = make("<html><body><ul id=list title=list><li title=a>a</li><li id=b title=b>b</li>"
                          "<li title=c>c</li></ul></body></html>");
  held list = object_of(w, u"list");
  ASSERT_TRUE(list);
  struct row {
    int32_t direction;
    int32_t start;  // child number of the list, 0 the list itself
    hresult code;
    std::string found;
  } rows[] = {
      {NAVDIR_UP, 2, S_OK, "a"},      {NAVDIR_DOWN, 2, S_OK, "c"},     {NAVDIR_NEXT, 2, S_OK, "c"},
      {NAVDIR_PREVIOUS, 2, S_OK, "a"}, {NAVDIR_LEFT, 2, S_FALSE, "none"}, {NAVDIR_RIGHT, 2, S_FALSE, "none"},
      {NAVDIR_FIRSTCHILD, 0, S_OK, "a"}, {NAVDIR_LASTCHILD, 0, S_OK, "c"}, {NAVDIR_UP, 1, S_FALSE, "none"},
      {NAVDIR_DOWN, 3, S_FALSE, "none"}, {NAVDIR_FIRSTCHILD, 1, S_FALSE, "none"}, {9, 2, S_FALSE, "none"},
  };
  for (const row& r : rows) {
    variant out;
    EXPECT_EQ(list->accNavigate(r.direction, id(r.start), out), r.code) << r.direction << " from " << r.start;
    EXPECT_EQ(element_id_of(out), r.found) << r.direction << " from " << r.start;
  }
  variant out;
  EXPECT_EQ(list->accNavigate(NAVDIR_NEXT, variant::of_text(u"b"), out), E_INVALIDARG);
}

TEST_F(accessibility, HitTestsFindTheInnermostObject) {
  mswin::window* w = make(
      "<html><body style='margin:0'><div id=outer title=outer style='width:100px;height:60px'>"
      "<div id=inner title=inner style='margin-left:20px;width:30px;height:30px'></div></div></body></html>");
  held outer = object_of(w, u"outer");
  ASSERT_TRUE(outer);
  const gool::geom::point_t<int> o = w->screen_origin();
  struct row {
    int x, y;
    std::string found;
  } rows[] = {{25, 10, "inner"}, {49, 29, "inner"}, {5, 10, "self:0"}, {60, 45, "self:0"}};
  for (const row& r : rows) {
    variant out;
    EXPECT_EQ(outer->accHitTest(o.x + r.x, o.y + r.y, out), S_OK) << r.x << "," << r.y;
    EXPECT_EQ(element_id_of(out), r.found) << r.x << "," << r.y;
  }
}

TEST_F(accessibility, FocusIsAnsweredInsideTheElementOnly) {
  mswin::window* w = make("<html><body><div id=form title=form><button id=go title=go tabindex=0>Go</button></div>"
                          "<div id=other title=other>x</div></body></html>");
  held form = object_of(w, u"form"), other = object_of(w, u"other"), go = object_of(w, u"go");
  variant out;
  EXPECT_EQ(form->get_accFocus(out), S_FALSE);  // nothing has the focus yet
  ASSERT_TRUE(w->set_focus_element(find(w, u"go"), 0, true));
  EXPECT_EQ(form->get_accFocus(out), S_OK);
  EXPECT_EQ(element_id_of(out), "go");
  EXPECT_EQ(go->get_accFocus(out), S_OK);
  EXPECT_EQ(element_id_of(out), "self:0");
  EXPECT_EQ(other->get_accFocus(out), S_FALSE);
  EXPECT_EQ(out.vt, VT_EMPTY);
}

TEST_F(accessibility, WindowAnswersOnlyTheClientObject) {
  mswin::window* w = make("<html><body>x</body></html>");
  EXPECT_FALSE(html::tristate_yes(w->accessibility));
  // OBJID_WINDOW goes to the default procedure: the layer's window object.
  EXPECT_EQ(pal::send_message(w->hwnd(), pal::WM_GETOBJECT, 0, OBJID_WINDOW), 0);
  EXPECT_TRUE(html::tristate_yes(w->accessibility));
  held frame;
  ASSERT_EQ(accessible_object_from_window(w->hwnd(), OBJID_WINDOW, frame.out()), S_OK);
  EXPECT_EQ(role_of(frame.object), ROLE_SYSTEM_WINDOW);
  held root = client(w);
  ASSERT_TRUE(root);
  EXPECT_EQ(static_cast<html::accessible_base*>(root.object)->tag, 0xA000FED0u);
  // The root's parent is the desktop.
  held desktop;
  ASSERT_EQ(root->get_accParent(desktop.out()), S_OK);
  EXPECT_EQ(name_of(desktop.object), "Desktop");
  // Interfaces and the dispatch stubs.
  pal::acc::accessible* again = nullptr;
  EXPECT_EQ(root->query_interface(iid::dispatch, &again), S_OK);
  EXPECT_EQ(again, root.object);
  again->release();
  EXPECT_EQ(root->query_interface(iid::other, &again), E_NOINTERFACE);
  EXPECT_EQ(again, nullptr);
  int32_t dispid = 0;
  EXPECT_EQ(root->get_ids_of_names(u"x", dispid), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(dispid, DISPID_UNKNOWN);
  EXPECT_EQ(root->invoke(1), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(root->get_type_info(0, nullptr), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(root->put_accName(self, u"x"), DISP_E_MEMBERNOTFOUND);
  variant sel;
  EXPECT_EQ(root->get_accSelection(sel), DISP_E_MEMBERNOTFOUND);
}

TEST_F(accessibility, ClientBeforeInitialisationIsServedAfterOneRetry) {
  mswin::window* w = make("<html><body>x</body></html>");
  require_initialization(true);
  held root;
  ASSERT_EQ(accessible_object_from_window(w->hwnd(), OBJID_CLIENT, root.out()), S_OK);
  EXPECT_EQ(role_of(root.object), ROLE_SYSTEM_CLIENT);  // the parent-less HTML root
  EXPECT_TRUE(html::tristate_yes(w->ole_initialized));
  EXPECT_FALSE(ole_initialize());  // the window already ended the refusals
}

TEST_F(accessibility, KeptObjectsOutliveTheirElementAndView) {
  mswin::window* w = make("<html><body><div id=box title=box>text</div></body></html>");
  held box = object_of(w, u"box"), root = client(w);
  ASSERT_TRUE(box);
  EXPECT_EQ(name_of(box.object), "text");
  tool::handle<html::element> element = find(w, u"box");
  element->detach(true, w);
  std::u16string s;
  EXPECT_EQ(box->get_accName(self, s), S_FALSE);
  EXPECT_EQ(role_of(box.object), 0);
  int32_t count = -1;
  EXPECT_EQ(box->get_accChildCount(count), S_FALSE);
  variant v;
  EXPECT_EQ(box->accHitTest(0, 0, v), S_FALSE);
  EXPECT_EQ(box->accDoDefaultAction(self), S_FALSE);
  held parent;
  EXPECT_EQ(box->get_accParent(parent.out()), S_FALSE);
  // The view closes and goes: the root's object no longer reaches it.
  pal::destroy_window(w->hwnd());
  views.clear();
  pump();
  EXPECT_EQ(root->get_accChildCount(count), S_FALSE);
  EXPECT_EQ(root->get_accFocus(v), S_FALSE);
  int32_t l, t, wd, ht;
  EXPECT_EQ(root->accLocation(l, t, wd, ht, self), S_FALSE);
  EXPECT_EQ(root->accNavigate(NAVDIR_FIRSTCHILD, self, v), S_FALSE);
}

}  // namespace
