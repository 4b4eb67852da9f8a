// The window's accessibility reports on the event stream: nothing until a client has asked the
// window for its objects; afterwards focus moves, value and state changes, popups, menu items and
// live regions each report their event with the element's unique node id. Also the popup window's
// answer to WM_GETOBJECT.
#include "tests/mswin/accessibility_fixture.h"

#include <vector>

#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "mswin/application.h"
#include "pal/window/focus.h"
#include "pal/window/paint.h"
#include "pal/window/window_geometry.h"
#include "mswin/popup.h"

namespace {

using namespace a11y_test;

// The events reported while it lives.
class event_log {
 public:
  event_log() : subscription(subscribe_events([this](const win_event& e) { seen.push_back(e); })) {}
  ~event_log() { unsubscribe_events(subscription); }
  // The (event, child id) pairs seen since the last take, for the window.
  std::vector<std::pair<uint32_t, int32_t>> take(pal::window_handle h) {
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (const win_event& e : seen) {
      EXPECT_EQ(e.object_id, OBJID_CLIENT);
      if (e.window == h) out.emplace_back(e.event, e.child_id);
    }
    seen.clear();
    return out;
  }
  std::vector<win_event> seen;

 private:
  int subscription;
};

using reports = std::vector<std::pair<uint32_t, int32_t>>;

const char* const page =
    "<html><body><div id=first tabindex=0>a</div><div id=second tabindex=0>b</div>"
    "<menu id=menu><li>m</li></menu><div id=live aria-live=polite>l</div><div id=quiet>q</div></body></html>";

TEST_F(accessibility, NothingIsReportedBeforeAClientAsks) {
  mswin::window* w = make(page);
  event_log log;
  ASSERT_TRUE(w->set_focus_element(find(w, u"first"), 0, true));
  html::event_behavior change(find(w, u"quiet"), find(w, u"quiet"), html::EDIT_VALUE_CHANGED, 0);
  w->send_event(change);
  EXPECT_TRUE(log.take(w->hwnd()).empty());
  held root = client(w);
  ASSERT_TRUE(w->set_focus_element(find(w, u"second"), 0, true));
  EXPECT_EQ(log.take(w->hwnd()), (reports{{EVENT_OBJECT_FOCUS, find(w, u"second")->uid()}}));
}

TEST_F(accessibility, BehaviourEventsReportByCode) {
  mswin::window* w = make(page);
  held root = client(w);
  event_log log;
  const struct {
    const char16_t* target;
    uint32_t code;
    std::vector<uint32_t> events;
  } rows[] = {
      {u"quiet", html::BUTTON_STATE_CHANGED, {EVENT_OBJECT_STATECHANGE}},
      {u"quiet", html::SELECT_SELECTION_CHANGED | html::HANDLED, {EVENT_OBJECT_STATECHANGE}},
      {u"quiet", html::EDIT_VALUE_CHANGED, {EVENT_OBJECT_VALUECHANGE}},
      {u"quiet", html::CHANGE, {EVENT_OBJECT_VALUECHANGE}},
      {u"quiet", html::CHANGE | html::HANDLED, {}},
      {u"quiet", html::POPUP_READY, {EVENT_OBJECT_SHOW}},
      {u"menu", html::POPUP_READY, {EVENT_OBJECT_SHOW, EVENT_SYSTEM_MENUPOPUPSTART}},
      {u"menu", html::POPUP_DISMISSED, {EVENT_OBJECT_HIDE, EVENT_SYSTEM_MENUPOPUPEND}},
      {u"quiet", html::POPUP_DISMISSED | html::HANDLED, {EVENT_OBJECT_HIDE}},
      {u"quiet", html::MENU_ITEM_ACTIVE, {EVENT_OBJECT_FOCUS}},
      {u"live", 28, {EVENT_OBJECT_LIVEREGIONCHANGED}},
      {u"quiet", 28, {}},
      {u"quiet", html::CLICK, {}},
      {u"quiet", html::EDIT_VALUE_CHANGING, {}},
  };
  for (const auto& r : rows) {
    html::element* e = find(w, r.target);
    html::event_behavior evt(e, e, r.code, 0);
    w->send_event(evt);
    reports expected;
    for (uint32_t event : r.events) expected.emplace_back(event, e->uid());
    EXPECT_EQ(log.take(w->hwnd()), expected) << utf8(r.target) << " code 0x" << std::hex << r.code;
  }
}

TEST_F(accessibility, LiveRegionsAndCurrentElementsReportThroughTheView) {
  mswin::window* w = make(page);
  held root = client(w);
  event_log log;
  html::element* live = find(w, u"live");
  html::event_behavior content(live, live, html::CONTENT_CHANGED, 0);
  w->send_event(content);
  w->do_idle_now();
  pump();
  reports seen = log.take(w->hwnd());
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(EVENT_OBJECT_LIVEREGIONCHANGED, live->uid())),
            seen.end());
  // An element that became current is announced as the accessibility focus.
  html::view* v = w;
  v->accessibility_focus(find(w, u"quiet"));
  v->accessibility_focus(nullptr);
  EXPECT_EQ(log.take(w->hwnd()), (reports{{EVENT_OBJECT_FOCUS, find(w, u"quiet")->uid()}}));
}

// A frame of the application, whose backend can make popup windows.
class popup_accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    if (mswin::application* a = mswin::application::instance()) a->shutdown();
    app = mswin::application::instance();
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    if (w && w->hwnd()) pal::destroy_window(w->hwnd());
    view = nullptr;
    accessibility::pump();
    pal::set_active_window(0);
    if (app) app->shutdown();
  }
  mswin::application* app = nullptr;
  tool::handle<html::view> view;
  mswin::window* w = nullptr;
};

TEST_F(popup_accessibility, PopupWindowsServeTheirElement) {
  const std::string markup = "<html><body><div id=anchor style='height:20px'>a</div>"
                             "<div id=tip style='width:50px;height:20px;background:#fff'>hint</div></body></html>";
  html::window_params p(html::window_frame);
  p.x = 100, p.y = 100, p.width = 200, p.height = 150, p.client = 1;
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size());
  p.url = tool::string("about:popup");
  app->create_frame(view, p);
  w = dynamic_cast<mswin::window*>(view.ptr());
  ASSERT_TRUE(w && w->hwnd());
  pal::show_window(w->hwnd(), pal::SW_SHOW);
  accessibility::pump();
  html::element* tip = accessibility::find(w, u"tip");
  ASSERT_TRUE(w->show_popup(tip, accessibility::find(w, u"anchor"), html::WINDOW_TYPE_POPUP, 2, {0, 0}, 1));
  accessibility::pump();
  auto* popup = dynamic_cast<mswin::popup*>(w->popup_window_of(tip));
  ASSERT_TRUE(popup);
  held object;
  ASSERT_EQ(accessible_object_from_window(popup->hwnd, OBJID_CLIENT, object.out()), S_OK);
  EXPECT_EQ(accessibility::name_of(object.object), "hint");
  EXPECT_EQ(accessibility::role_of(object.object), ROLE_SYSTEM_MENUPOPUP);  // shown: in the popup state
  held frame;
  ASSERT_EQ(accessible_object_from_window(popup->hwnd, OBJID_WINDOW, frame.out()), S_OK);
  EXPECT_EQ(accessibility::role_of(frame.object), ROLE_SYSTEM_WINDOW);
}

}  // namespace
