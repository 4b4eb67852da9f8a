// The input root and the focus: a new root moves an outside focus to its first element in
// navigation order, the document counts as no root, a taken-over or redirected focus request is
// marked as taken, and a popup that cannot take the focus hands it to its anchor.
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/popup.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;
namespace an = html::attribute_names;

// A window-level handler that answers every focus request.
class take_request : public html::ctl {
 public:
  bool on_focus(html::view*, html::element*, html::event_focus& evt) override {
    return (evt.code_word & 0xFFF) == html::FOCUS_REQUEST;
  }
};

// out, then dlg holding in1 and in2; all but dlg take the focus.
struct root_page : shown_page {
  html::element *out, *dlg, *in1, *in2;
  root_page() {
    out = add(doc, "out");
    dlg = add(doc, "dlg");
    in1 = add(dlg, "in1");
    in2 = add(dlg, "in2");
    for (html::element* e : {out, in1, in2}) e->attributes.set(an::a_tabindex, tool::wstring(u"0"));
    window->flush_updates_now();
    doc->layout_at_size(window, {400, 300});
    log().clear();
  }
  html::element* focus() { return window->focus_element.ptr(); }
};

TEST(InputRoot, AnOutsideFocusMovesToTheRootsFirstElement) {
  root_page p;
  p.window->set_focus_element(p.out, 0);
  ASSERT_EQ(p.focus(), p.out);
  p.window->set_input_root(p.dlg);
  EXPECT_EQ(p.window->input_root.ptr(), p.dlg);
  EXPECT_EQ(p.focus(), p.in1);  // navigation's first element, not the root itself
  // A focus already inside stays.
  p.window->set_focus_element(p.in2, 0);
  p.window->set_input_root(p.dlg);
  EXPECT_EQ(p.focus(), p.in2);
  // The document counts as no root at all.
  p.window->set_input_root(p.doc);
  EXPECT_EQ(p.window->input_root.ptr(), nullptr);
  EXPECT_EQ(p.focus(), p.in2);
}

TEST(InputRoot, RedirectedOrTakenRequestsMarkTheFocusAsTaken) {
  root_page p;
  p.out->attributes.set(an::a_for, tool::wstring(u"#in2"));
  p.window->focus_taken_on_press = 0;
  p.window->set_focus_element(p.in1, 1);
  EXPECT_EQ(p.window->focus_taken_on_press, 0u);  // a plain request
  p.window->set_focus_element(p.out, 1);
  EXPECT_EQ(p.focus(), p.in2);
  EXPECT_EQ(p.window->focus_taken_on_press, 1u);  // redirected by "for"
  // A handler that answers the request takes it over.
  p.window->focus_taken_on_press = 0;
  tool::handle<take_request> taker(new take_request());
  taker->subscriptions = html::HANDLE_FOCUS;
  p.window->attach_window_handler(taker);
  p.window->set_focus_element(p.in1, 1);
  EXPECT_EQ(p.window->focus_taken_on_press, 1u);
  p.window->detach_window_handler(taker);
}

TEST(InputRoot, APopupThatCannotTakeTheFocusHandsItToItsAnchor) {
  root_page p;
  // dlg is shown as a popup of out; dlg itself takes no focus.
  tool::handle<html::popup> shown(new html::popup());
  shown->set_root(p.dlg);
  shown->set_anchor(p.out);
  p.dlg->state |= html::state_popup;
  p.window->child_popups.push(shown);
  p.window->set_focus_element(p.dlg, 0);
  EXPECT_EQ(p.focus(), p.out);
  p.window->child_popups.clear();
  p.dlg->state &= ~html::state_popup;
}

}  // namespace
