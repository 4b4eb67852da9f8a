// Navigation keys nobody handled become scroll events of the root document, and scroll events go
// through the view's handler, the window-level handlers, the sinking and the bubbling pass and the
// handlers and view again; the view's scroll capture comes first for a propagating event, and a
// path 100,000 levels deep is walked without one call per level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view_markup.h"
#include "tests/html/view/test_window.h"

namespace {

using strings = std::vector<std::string>;
using eh = tool::handle<html::element>;
using view_test::hex;
using view_test::name_of;

// "<who> <element> <code word> <position> <v|h> src<kind> key<detail>" for one offer.
std::string scroll_note(const std::string& who, html::element* e, const html::event_scroll& evt) {
  return who + " " + name_of(e) + " " + hex(evt.code_word) + " " + std::to_string(evt.pos) +
         (evt.is_vertical() ? " v" : " h") + " src" + std::to_string(evt.source_kind) + " key" +
         std::to_string(evt.source_detail);
}

// A behaviour (on elements) or window-level handler that notes the scroll events offered to it.
class scroll_log : public html::ctl {
 public:
  scroll_log(strings& out, std::string who, bool answer = false) : out(out), who(std::move(who)), answer(answer) {}
  strings& out;
  std::string who;
  bool answer;
  std::function<void()> on_call;
  bool on_scroll(html::view*, html::element* e, html::event_scroll& evt) override {
    out.push_back(scroll_note(who, e, evt));
    if (on_call) on_call();
    return answer;
  }
};

class scroll_window : public view_test::test_window {
 public:
  strings* out = nullptr;
  bool on_scroll(html::view*, html::element* e, html::event_scroll& evt) override {
    if (out) out->push_back(scroll_note("view", e, evt));
    return false;
  }
};

// A scroll event that propagates: offered to the target's ancestors and to the scroll capture.
class propagating_scroll : public html::event_scroll {
 public:
  using event_scroll::event_scroll;
  bool bubbles() const override { return true; }
};

const char* page_markup =
    "<html><body id=body>"
    "<div id=outer><div id=box tabindex=0>box</div><div id=other tabindex=0>other</div></div>"
    "<iframe id=host></iframe>"
    "</body></html>";

struct key_page {
  tool::handle<scroll_window> view{new scroll_window()};
  tool::handle<html::document> child{new html::document(tool::chars("file:///t/inner.htm"), html::tag::t_html)};
  strings log;
  tool::handle<scroll_log> window_log{new scroll_log(log, "win")};

  key_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = page_markup;
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/index.htm")));
    view->record_view = false;
    el(u"host")->append(child, view);
    eh content(child.ptr());
    std::string inner = "<body><div id=inner tabindex=0>inner</div></body>";
    EXPECT_TRUE(html::set_element_html(view, content, tool::bytes(reinterpret_cast<const tool::byte*>(inner.data()), inner.size()),
                                       0, tool::chars("file:///t/inner.htm")));
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
    view->attach_window_handler(window_log);
  }
  ~key_page() {
    view->window_handlers = nullptr;
    view->out = nullptr;
  }
  // The window's key entry.
  bool press(uint32_t code, uint32_t key) {
    html::view* v = view;
    return v->on_key(code, key, 0);
  }
  html::element* el(const char16_t* id) {
    tool::wchars w(id, std::char_traits<char16_t>::length(id));
    html::element* e = view->current_document()->element_by_id(w);
    return e ? e : child->element_by_id(w);
  }
  // The window handler's notes of the bubbling offers.
  strings window_notes() {
    strings out;
    for (const std::string& s : log)
      if (s.compare(0, 4, "win ") == 0 && s.find(" 80") == std::string::npos) out.push_back(s);
    return out;
  }
};

TEST(DocumentKeys, NavigationKeysBecomeScrollEventsOfTheRootDocument) {
  struct row {
    uint32_t code, key;
    const char16_t* focus;
    bool answered;
    strings notes;
  };
  const row rows[] = {
      {html::KEY_DOWN, 33, nullptr, false, {"win root 5 0 v src1 key33"}},
      {html::KEY_DOWN, 34, nullptr, false, {"win root 4 0 v src1 key34"}},
      {html::KEY_DOWN, 35, nullptr, false, {"win root 1 0 v src1 key35"}},
      {html::KEY_DOWN, 36, nullptr, false, {"win root 0 0 v src1 key36"}},
      {html::KEY_DOWN, 37, nullptr, false, {"win root 3 0 h src1 key37"}},
      {html::KEY_DOWN, 38, nullptr, false, {"win root 3 0 v src1 key38"}},
      {html::KEY_DOWN, 39, nullptr, false, {"win root 2 0 h src1 key39"}},
      {html::KEY_DOWN, 40, nullptr, false, {"win root 2 0 v src1 key40"}},
      {html::KEY_DOWN, 32, nullptr, false, {}},
      {html::KEY_DOWN, 41, nullptr, false, {}},
      {html::KEY_UP, 34, nullptr, false, {}},
      // The focus element is the target; inside a child document the root document sends it.
      {html::KEY_DOWN, 34, u"box", false, {"win box 4 0 v src1 key34"}},
      {html::KEY_DOWN, 40, u"inner", false, {"win inner 2 0 v src1 key40"}},
  };
  for (const row& r : rows) {
    key_page p;
    p.view->current_document()->attributes.set(html::attribute_names::a_id, tool::wstring(u"root"));
    if (r.focus) {
      ASSERT_TRUE(p.view->set_focus_element(p.el(r.focus), 0));
    }
    p.log.clear();
    p.press(r.code, r.key);
    EXPECT_EQ(p.window_notes(), r.notes) << r.code << " " << r.key;
  }
}

TEST(DocumentKeys, TheHandlersAnswerIsTheKeysAnswer) {
  key_page p;
  p.window_log->answer = true;
  EXPECT_TRUE(p.press(html::KEY_DOWN, 34));
  // A child document leaves the keys to the outer one; the outer one only answers key-down.
  html::event_key down(p.child, html::KEY_DOWN, 34, 0);
  p.log.clear();
  EXPECT_FALSE(p.child->on_key(p.view, down));
  html::event_key up(p.view->current_document(), html::KEY_UP, 34, 0);
  EXPECT_FALSE(p.view->current_document()->on_key(p.view, up));
  EXPECT_TRUE(p.log.empty());
}

TEST(DocumentKeys, AScrollEventGoesThroughTheViewTheHandlersAndBothPasses) {
  key_page p;
  p.view->out = &p.log;
  for (const char16_t* id : {u"outer", u"box"}) p.el(id)->insert_behavior(p.view, new scroll_log(p.log, "el"));
  html::event_dispatcher d(p.view);
  // Offered to its target alone.
  html::event_scroll plain(p.el(u"box"), html::SCROLL_END, 0, true, 1, 35);
  EXPECT_FALSE(d.send_scroll_event(p.el(u"box"), plain));
  EXPECT_EQ(p.log, (strings{"view box 8001 0 v src1 key35", "win box 8001 0 v src1 key35", "el box 8001 0 v src1 key35",
                            "el box 1 0 v src1 key35", "win box 1 0 v src1 key35", "view box 1 0 v src1 key35"}));
  // Propagating: root to target while sinking, back up while bubbling.
  p.log.clear();
  propagating_scroll wide(p.el(u"box"), html::SCROLL_HOME, 0, false, 1, 36);
  EXPECT_FALSE(d.send_scroll_event(p.el(u"box"), wide));
  strings elements;
  for (const std::string& s : p.log)
    if (s.compare(0, 3, "el ") == 0) elements.push_back(s.substr(3, s.find(" 0 h") - 3));
  EXPECT_EQ(elements, (strings{"outer 8000", "box 8000", "box 0", "outer 0"}));
  EXPECT_EQ(p.log.front(), "view box 8000 0 h src1 key36");
  EXPECT_EQ(p.log.back(), "view box 0 0 h src1 key36");
}

TEST(DocumentKeys, TheFirstElementThatHandledAScrollIsKept) {
  key_page p;
  p.el(u"outer")->insert_behavior(p.view, new scroll_log(p.log, "outer", true));
  p.el(u"box")->insert_behavior(p.view, new scroll_log(p.log, "box", true));
  html::event_dispatcher d(p.view);
  propagating_scroll evt(p.el(u"box"), html::SCROLL_END, 0, true, 1, 0);
  EXPECT_TRUE(d.send_scroll_event(p.el(u"box"), evt));
  EXPECT_EQ(d.first_handler.ptr(), p.el(u"outer"));
  // Without propagation only the target hears it, and is the first handler.
  html::event_dispatcher alone(p.view);
  html::event_scroll single(p.el(u"box"), html::SCROLL_END, 0, true, 1, 0);
  EXPECT_TRUE(alone.send_scroll_event(p.el(u"box"), single));
  EXPECT_EQ(alone.first_handler.ptr(), p.el(u"box"));
}

TEST(DocumentKeys, TheScrollCaptureComesFirstUnlessItHoldsTheTarget) {
  key_page p;
  auto* capture_log = new scroll_log(p.log, "cap");
  p.el(u"other")->insert_behavior(p.view, capture_log);
  p.el(u"box")->insert_behavior(p.view, new scroll_log(p.log, "box"));
  p.view->scroll_capture = p.el(u"other");
  auto elements = [&p] {
    strings out;
    for (const std::string& s : p.log)
      if (s.compare(0, 4, "cap ") == 0 || s.compare(0, 4, "box ") == 0) out.push_back(s.substr(0, s.find(" 0 v")));
    p.log.clear();
    return out;
  };
  html::event_dispatcher d(p.view);
  // Not taken by the capture: the target's phases follow.
  propagating_scroll first(p.el(u"box"), html::SCROLL_END, 0, true, 1, 0);
  EXPECT_FALSE(d.send_scroll_event(p.el(u"box"), first));
  EXPECT_EQ(elements(), (strings{"cap other 8001", "cap other 1", "box box 8001", "box box 1"}));
  // Taken: the target hears nothing.
  capture_log->answer = true;
  propagating_scroll second(p.el(u"box"), html::SCROLL_END, 0, true, 1, 0);
  EXPECT_TRUE(d.send_scroll_event(p.el(u"box"), second));
  EXPECT_EQ(elements(), (strings{"cap other 8001", "cap other 10001"}));
  // A target inside the capture, or an event that does not propagate, goes straight to its target.
  p.view->scroll_capture = p.el(u"outer");
  propagating_scroll inside(p.el(u"box"), html::SCROLL_END, 0, true, 1, 0);
  d.send_scroll_event(p.el(u"box"), inside);
  EXPECT_EQ(elements(), (strings{"box box 8001", "box box 1"}));
  p.view->scroll_capture = p.el(u"other");
  html::event_scroll plain(p.el(u"box"), html::SCROLL_END, 0, true, 1, 0);
  d.send_scroll_event(p.el(u"box"), plain);
  EXPECT_EQ(elements(), (strings{"box box 8001", "box box 1"}));
  // A capture that is gone is no capture.
  p.el(u"other")->detach(true, p.view);
  propagating_scroll gone(p.el(u"box"), html::SCROLL_END, 0, true, 1, 0);
  d.send_scroll_event(p.el(u"box"), gone);
  EXPECT_EQ(elements(), (strings{"box box 8001", "box box 1"}));
}

TEST(DocumentKeys, ElementsThatLeftTheViewAreSkipped) {
  key_page p;
  auto* outer_log = new scroll_log(p.log, "outer");
  p.el(u"outer")->insert_behavior(p.view, outer_log);
  p.el(u"box")->insert_behavior(p.view, new scroll_log(p.log, "box"));
  eh box(p.el(u"box"));
  // The outer element's sinking offer removes the target: neither pass reaches it.
  outer_log->on_call = [&] {
    if (box->parent()) box->detach(true, p.view);
  };
  html::event_dispatcher d(p.view);
  propagating_scroll evt(box, html::SCROLL_END, 0, true, 1, 0);
  d.send_scroll_event(box, evt);
  strings heard;
  for (const std::string& s : p.log)
    if (s.compare(0, 4, "win ") && s.compare(0, 5, "view ")) heard.push_back(s.substr(0, s.find(" 0 v")));
  EXPECT_EQ(heard, strings{"outer outer 8001"});
}

// Elements counting the scroll offers they get, for a chain 100,000 deep.
struct counted {
  static inline int sinking = 0, bubbling = 0;
  static inline html::element* first = nullptr;
};
class counting_class : public html::element_class, public counted {
 public:
  static const counting_class& instance() {
    static const counting_class cls;
    return cls;
  }
  bool on_scroll(html::element* self, html::view*, html::event_scroll& evt) const override {
    if (!first) first = self;
    (evt.is_sinking() ? sinking : bubbling)++;
    return false;
  }
};

TEST(DocumentKeys, AScrollThroughAHundredThousandLevels) {
  constexpr int depth = 100000;
  key_page p;
  html::element* top = p.el(u"outer");
  html::element* at = top;
  for (int i = 0; i < depth; ++i) {
    eh e(new html::element(html::tag::t_div));
    e->retype(counting_class::instance());
    at->append(e, nullptr);
    at = e;
  }
  counted::sinking = counted::bubbling = 0;
  counted::first = nullptr;
  html::event_dispatcher d(p.view);
  propagating_scroll evt(at, html::SCROLL_END, 0, true, 1, 0);
  EXPECT_FALSE(d.send_scroll_event(at, evt));
  EXPECT_EQ(counted::sinking, depth);
  EXPECT_EQ(counted::bubbling, depth);
  EXPECT_EQ(counted::first, top->child(top->child_count() - 1));
  // A key the document turns into a scroll event for the innermost element, which has the focus.
  p.view->focus_element = at;
  counted::sinking = counted::bubbling = 0;
  html::document* doc = p.view->current_document();
  html::event_key key(doc, html::KEY_DOWN, 34, 0);
  doc->on_key(p.view, key);
  EXPECT_EQ(counted::sinking, 1);
  EXPECT_EQ(counted::bubbling, 1);
  p.view->focus_element = nullptr;
  top->clear_children(nullptr);
}

}  // namespace
