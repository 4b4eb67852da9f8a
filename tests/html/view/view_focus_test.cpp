// Focus: requests and their redirects, the FOCUS_OUT and FOCUS_IN passes, TAB order, input root
// confinement, window activation, and handlers that move the focus or remove elements mid-change.
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/focus_dispatcher.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;
namespace an = html::attribute_names;

// Elements that record focus events as "<id> focus <code word>" and then give the element's own
// answer.
class focus_class : public recording_element {
 public:
  static const focus_class& instance() {
    static const focus_class cls;
    return cls;
  }
  bool on_focus(html::element* self, html::view* v, html::event_focus& evt) const override {
    bool r = record(self, evt, "focus");
    return html::element_class::on_focus(self, v, evt) || r;
  }
};

// A window-level handler noting the navigation requests it sees as "nav <target> <cause>".
class nav_log : public html::ctl {
 public:
  bool on_focus(html::view*, html::element* e, html::event_focus& evt) override {
    if ((evt.code_word & 0xFFF) == html::FOCUS_NAVIGATE && !evt.is_sinking())
      log().push_back("nav " + name_of(e) + " " + hex(evt.cause));
    return false;
  }
};

struct focus_page : shown_page {
  html::element* add_focusable(html::element* parent, const char* id, const char16_t* tab = u"0") {
    eh e(new html::element(html::tag::t_div));
    e->retype(focus_class::instance());
    e->attributes.set(4, tool::wstring(tool::chars(id)));
    if (tab) e->attributes.set(an::a_tabindex, tool::wstring(tab));
    parent->append(e, window);
    recorders.push_back(e);
    return e;
  }
  html::element* focus() { return window->focus_element.ptr(); }
  // Styles and lays the page out: focusability asks for visibility.
  // Layout re-types the elements it lays out; the recorders get their class back after it.
  void lay() {
    window->flush_updates_now();
    doc->layout_at_size(window, {400, 300});
    for (eh& e : recorders) e->retype(focus_class::instance());
  }
  std::vector<eh> recorders;
  // The log entries of one element's focus events, codes only.
  strings focus_log_of(const char* id) {
    strings out;
    std::string prefix = std::string(id) + " focus ";
    for (const std::string& s : log())
      if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
    return out;
  }
};

TEST(Focus, ChangeSendsRequestOutInLostAndGotInOrder) {
  focus_page p;
  html::element* box = p.add(p.doc, "box");
  html::element* a = p.add_focusable(box, "a");
  html::element* b = p.add_focusable(box, "b");
  p.lay();
  ASSERT_TRUE(p.window->set_focus_element(a, 0));
  EXPECT_EQ(p.focus(), a);
  EXPECT_TRUE(a->state & html::state_focus);
  EXPECT_TRUE(box->state & html::state_owns_focus);
  log().clear();

  ASSERT_TRUE(p.window->set_focus_element(b, 2));
  EXPECT_EQ(p.focus(), b);
  // a: FOCUS_OUT sinking then bubbling, then LOST_FOCUS through every phase.
  EXPECT_EQ(p.focus_log_of("a"), (strings{"8000", "0", "8003", "3"}));
  // b: the request, FOCUS_IN sinking and bubbling, then GOT_FOCUS.
  EXPECT_EQ(p.focus_log_of("b"), (strings{"8004", "4", "8001", "1", "8002", "2"}));
  // The common ancestor (box) is outside both partial passes.
  for (const std::string& s : p.focus_log_of("box")) EXPECT_TRUE(s == "8004" || s == "4" || s == "8003" || s == "3" || s == "8002" || s == "2") << s;
  EXPECT_FALSE(a->state & html::state_focus);
  EXPECT_TRUE(b->state & html::state_focus);
  EXPECT_TRUE(b->state & html::state_tab_focus);  // cause 2: keyboard
  EXPECT_TRUE(box->state & html::state_owns_focus);
  EXPECT_FALSE(a->state & html::state_owns_focus);
  EXPECT_EQ(p.window->last_focus.ptr(), b);
}

TEST(Focus, RequestsClimbToAFocusableAncestorOrKeepTheOldFocus) {
  focus_page p;
  html::element* outer = p.add_focusable(p.doc, "outer");
  html::element* inner = p.add(outer, "inner");
  html::element* lone = p.add(p.doc, "lone");
  p.lay();
  p.window->set_focus_element(inner, 1);
  EXPECT_EQ(p.focus(), outer);
  // Nothing focusable below the document: the document takes it.
  p.window->set_focus_element(lone, 1);
  EXPECT_EQ(p.focus(), p.doc.ptr());
}

TEST(Focus, RefusedRequestOrFocusOutKeepsEverythingAndHandlersMayTakeTheRequest) {
  focus_page p;
  html::element* a = p.add_focusable(p.doc, "a");
  html::element* b = p.add_focusable(p.doc, "b");
  html::element* c = p.add_focusable(p.doc, "c");
  p.lay();
  p.window->set_focus_element(a, 0);
  recording::on_offer = [&](html::element* e, html::event& evt) {
    if (name_of(e) == "a" && (evt.code_word & 0xFFF) == html::FOCUS_OUT) evt.code_word |= html::EVENT_REFUSED;
  };
  p.window->set_focus_element(b, 0);
  EXPECT_EQ(p.focus(), a);
  EXPECT_TRUE(a->state & html::state_focus);
  EXPECT_FALSE(b->state & html::state_focus);

  recording::on_offer = [&](html::element* e, html::event& evt) {
    if (name_of(e) == "b" && (evt.code_word & 0xFFF) == html::FOCUS_REQUEST) evt.code_word |= html::EVENT_REFUSED;
  };
  recording::answers["b"] = true;
  p.window->set_focus_element(b, 0);
  EXPECT_EQ(p.focus(), a);

  // A handler answering the request without refusing it takes the focus itself.
  recording::on_offer = nullptr;
  recording::answers.clear();
  recording::answers["c"] = true;
  html::element* d = p.add_focusable(c, "d");
  recording::on_offer = [&](html::element*, html::event& evt) {
    if ((evt.code_word & 0xFFF) != html::FOCUS_REQUEST) recording::answers.clear();
  };
  p.window->set_focus_element(d, 0);
  EXPECT_EQ(p.focus(), c);
}

TEST(Focus, ForAttributeRedirectsWithinTheAtAncestor) {
  focus_page p;
  html::element* form = p.add(p.doc, "form");
  form->attributes.set(an::a_role, tool::wstring(u"group"));
  html::element* label = p.add(form, "label");
  label->attributes.set(an::a_for, tool::wstring(u"[tabindex]"));
  label->attributes.set(an::a_at, tool::wstring(u"[role='group']"));
  html::element* field = p.add_focusable(form, "field");
  p.lay();
  p.window->set_focus_element(label, 1);
  EXPECT_EQ(p.focus(), field);
  html::element* other = p.add(p.doc, "other");
  other->attributes.set(an::a_for, tool::wstring(u"#nothing"));
  p.window->set_focus_element(other, 1);  // not found and not focusable: up to the document
  EXPECT_EQ(p.focus(), p.doc.ptr());
}

TEST(Focus, AHandlerMovingTheFocusMidChangeIsPostedAndRunsAfter) {
  focus_page p;
  html::element* a = p.add_focusable(p.doc, "a");
  html::element* b = p.add_focusable(p.doc, "b");
  recording::on_offer = [&](html::element* e, html::event& evt) {
    if (e == a && (evt.code_word & 0xFFFF) == html::GOT_FOCUS) p.window->set_focus_element(b, 0);
  };
  p.lay();
  p.window->set_focus_element(a, 0);
  EXPECT_EQ(p.focus(), a);  // the nested request waits
  EXPECT_TRUE(a->state & html::state_focus);
  recording::on_offer = nullptr;
  p.window->deliver_queues(true);
  EXPECT_EQ(p.focus(), b);
  EXPECT_FALSE(a->state & html::state_focus);
  EXPECT_TRUE(b->state & html::state_focus);
}

TEST(Focus, HandlersRemovingElementsNeverLeaveADeadFocus) {
  struct step {
    const char* remover;  // whose handler removes
    uint32_t code;        // at which event
    const char* removed;  // which element
  };
  const step steps[] = {
      {"b", html::GOT_FOCUS, "b"},   {"b", html::FOCUS_IN, "b"},   {"b", html::FOCUS_REQUEST, "b"},
      {"a", html::FOCUS_OUT, "b"},   {"a", html::LOST_FOCUS, "b"}, {"a", html::FOCUS_OUT, "a"},
      {"b", html::FOCUS_IN, "box"},
  };
  for (const step& s : steps) {
    focus_page p;
    html::element* box = p.add(p.doc, "box");
    html::element* a = p.add_focusable(box, "a");
    eh b(p.add_focusable(box, "b"));
    p.lay();
    p.window->set_focus_element(a, 0);
    recording::on_offer = [&](html::element* e, html::event& evt) {
      if (name_of(e) != s.remover || (evt.code_word & 0xFFF) != s.code || evt.is_sinking()) return;
      html::element* victim = std::string(s.removed) == "a" ? a : std::string(s.removed) == "b" ? b.ptr() : box;
      if (victim->parent()) victim->detach(false, p.window);
    };
    p.window->set_focus_element(b, 0);
    recording::on_offer = nullptr;
    p.window->deliver_queues(true);
    html::element* f = p.focus();
    EXPECT_TRUE(!f || p.window->shows(f)) << s.remover << " " << s.code << " " << s.removed;
    html::view* v = p.window;
    v->on_key(html::KEY_DOWN, 65, 0);  // keys still reach an element the view shows
  }
}

TEST(Focus, TabOrderPositiveAscendingThenZeroInDocumentOrderAndWraps) {
  focus_page p;
  tool::handle<nav_log> nav(new nav_log());
  nav->subscriptions = html::HANDLE_FOCUS;
  p.window->attach_window_handler(nav);
  p.add_focusable(p.doc, "z1");
  p.add_focusable(p.doc, "two", u"2");
  p.add_focusable(p.doc, "never", u"-3");
  html::element* off = p.add_focusable(p.doc, "off");
  off->state |= html::state_disabled;
  p.add_focusable(off, "inside-disabled");
  p.add_focusable(p.doc, "one", u"1");
  p.add_focusable(p.doc, "z2");
  p.lay();
  strings visited;
  for (int i = 0; i < 5; ++i) {
    p.window->focus_next(0);
    visited.push_back(name_of(p.focus()));
  }
  EXPECT_EQ(visited, (strings{"one", "two", "z1", "z2", "one"}));
  strings navs;
  for (const std::string& s : log())
    if (s.rfind("nav ", 0) == 0) navs.push_back(s);
  EXPECT_EQ(navs.back(), "nav one 8000");  // wrapped
  EXPECT_EQ(navs.front(), "nav one 0");
  visited.clear();
  for (int i = 0; i < 2; ++i) {
    p.window->focus_next(1);
    visited.push_back(name_of(p.focus()));
  }
  EXPECT_EQ(visited, (strings{"z2", "z1"}));
  EXPECT_TRUE(p.focus()->state & html::state_tab_focus);
  p.window->focus_next(3);
  EXPECT_EQ(name_of(p.focus()), "z2");
  p.window->focus_next(2);
  EXPECT_EQ(name_of(p.focus()), "one");
}

TEST(Focus, AHandledNavigationRequestCancelsTheMove) {
  focus_page p;
  html::element* a = p.add_focusable(p.doc, "a");
  p.add_focusable(p.doc, "b");
  p.lay();
  p.window->set_focus_element(a, 0);
  recording::answers["b"] = true;  // b answers its navigation request
  EXPECT_FALSE(p.window->focus_next(0));
  EXPECT_EQ(p.focus(), a);
}

TEST(Focus, InputRootConfinesNavigationAndGetsOutsideEventsFirst) {
  focus_page p;
  html::element* out1 = p.add_focusable(p.doc, "out1");
  html::element* root = p.add(p.doc, "dlg");
  root->retype(focus_class::instance());
  p.recorders.push_back(root);
  html::element* in1 = p.add_focusable(root, "in1");
  html::element* in2 = p.add_focusable(root, "in2");
  p.add_focusable(p.doc, "out2");
  p.lay();
  p.window->input_root = root;
  p.window->set_focus_element(in1, 0);
  strings visited;
  for (int i = 0; i < 3; ++i) {
    p.window->focus_next(0);
    visited.push_back(name_of(p.focus()));
  }
  EXPECT_EQ(visited, (strings{"in2", "in1", "in2"}));
  EXPECT_EQ(p.focus(), in2);
  // A request aimed outside goes to the root first; the root answering it ends the send.
  log().clear();
  recording::answers["dlg"] = true;
  html::event_focus req(out1, html::FOCUS_REQUEST, 0, false);
  EXPECT_TRUE(html::focus_dispatcher(p.window).send(out1, req));
  EXPECT_TRUE(p.focus_log_of("out1").empty());
  EXPECT_FALSE(p.focus_log_of("dlg").empty());
}

TEST(Focus, WindowActivationRestoresTheFocusAndDialogsFocusTheirDefaultButton) {
  focus_page p;
  html::element* a = p.add_focusable(p.doc, "a");
  html::element* ok = p.add_focusable(p.doc, "ok");
  ok->attributes.set(an::a_role, tool::wstring(u"default-button"));
  p.lay();
  p.window->set_focus_element(a, 0);
  EXPECT_TRUE(p.window->on_window_activate(false));
  EXPECT_EQ(p.focus(), nullptr);
  EXPECT_FALSE(a->state & html::state_focus);
  p.window->on_window_activate(true);
  EXPECT_EQ(p.focus(), a);

  for (int32_t type : {html::WINDOW_TYPE_DIALOG, html::WINDOW_TYPE_POPUP}) {
    focus_page d;
    d.window->window_type = type;
    html::element* first = d.add_focusable(d.doc, "first");
    html::element* button = d.add_focusable(d.doc, "ok");
    button->attributes.set(an::a_role, tool::wstring(u"default-button"));
    d.lay();
    d.window->on_window_activate(true);
    // A dialog without a remembered focus takes its default button; other windows the first.
    EXPECT_EQ(d.focus(), type == html::WINDOW_TYPE_DIALOG ? button : first) << type;
  }
}

}  // namespace
