// The host's behaviour: attaching asks for the subscription, each group's record is filled from
// the event, and only the listed fields are written back (some always, some when handled).
#include <gtest/gtest.h>

#include <vector>

#include "api/ext_ctl.h"
#include "gool/cursor.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace {

// A procedure whose answers and record edits the test sets.
struct proc_script {
  std::vector<uint32_t> groups;
  uint32_t handled = 0;
  uint32_t subscription = 0;  // non-zero: answer the subscription request with it
  std::vector<uint32_t> init_commands;
  // Edits to the records.
  int32_t cursor = -1;
  HELEMENT dragging = nullptr;
  uint32_t drag_mode = 0;
  uint32_t key = 0;
  uint32_t gesture_field = 0;
  HELEMENT source = nullptr;
  int32_t data = 0;
  uint32_t mode = 0;
  uint32_t is_empty = 0;
  int32_t method_value = 0;
  int32_t script_result = 0;
  void* asset_result = nullptr;
  uint32_t asset_command = 99;
  uintptr_t timer = 0;
  RECT area{};
  uint32_t layer = 99;
};

uint32_t scripted_proc(void* tag, HELEMENT, uint32_t group, void* prms) {
  auto* s = static_cast<proc_script*>(tag);
  s->groups.push_back(group);
  switch (group) {
    case 0xFFFFFFFFu:
      if (!s->subscription) return 0;
      static_cast<SUBSCRIPTION_PARAMS*>(prms)->mask = s->subscription;
      return 1;
    case HANDLE_INITIALIZATION:
      s->init_commands.push_back(static_cast<INITIALIZATION_PARAMS*>(prms)->cmd);
      return 1;
    case HANDLE_MOUSE: {
      auto* m = static_cast<MOUSE_PARAMS*>(prms);
      EXPECT_EQ(m->cursor_type, -1);
      m->cursor_type = s->cursor;
      m->dragging = s->dragging;
      m->dragging_mode = s->drag_mode;
      break;
    }
    case HANDLE_KEY:
      static_cast<KEY_PARAMS*>(prms)->key_code = s->key;
      break;
    case HANDLE_GESTURE:
      static_cast<GESTURE_PARAMS*>(prms)->fields[4] = s->gesture_field;
      break;
    case HANDLE_BEHAVIOR_EVENT: {
      auto* b = static_cast<BEHAVIOR_EVENT_PARAMS*>(prms);
      b->he_source = s->source;
      reinterpret_cast<tool::value&>(b->data) = tool::value(s->data);
      break;
    }
    case HANDLE_EXCHANGE:
      static_cast<EXCHANGE_PARAMS*>(prms)->mode = s->mode;
      break;
    case HANDLE_METHOD_CALL: {
      auto* m = static_cast<METHOD_PARAMS*>(prms);
      if (m->method_id == IS_EMPTY_METHOD) static_cast<IS_EMPTY_PARAMS*>(prms)->is_empty = s->is_empty;
      if (m->method_id == GET_VALUE_METHOD)
        reinterpret_cast<tool::value&>(static_cast<VALUE_PARAMS*>(prms)->val) = tool::value(s->method_value);
      break;
    }
    case HANDLE_SCRIPTING_METHOD_CALL:
      reinterpret_cast<tool::value&>(static_cast<SCRIPTING_METHOD_PARAMS*>(prms)->result) = tool::value(s->script_result);
      break;
    case HANDLE_TIMER:
      s->timer = static_cast<TIMER_PARAMS*>(prms)->timer_id;
      break;
    case HANDLE_DRAW:
      s->area = static_cast<DRAW_PARAMS*>(prms)->area;
      s->layer = static_cast<DRAW_PARAMS*>(prms)->cmd;
      break;
    case 0x8000: {
      auto* a = static_cast<ASSET_PARAMS*>(prms);
      s->asset_command = a->cmd;
      a->result = s->asset_result;
      break;
    }
    default:
      break;
  }
  return s->handled;
}

struct fixture : testing::Test {
  tool::handle<html::view> v{new html::view()};
  tool::handle<html::element> e{new html::element(html::tag::t_div)};
  tool::handle<html::element> other{new html::element(html::tag::t_div)};
  proc_script s;
  tool::handle<api::ext_ctl> make(uint32_t mask) {
    tool::handle<api::ext_ctl> c(new api::ext_ctl(tool::chars(), &scripted_proc, &s, mask));
    c->attached(v, e);
    s.groups.clear();
    return c;
  }
  HELEMENT h(html::element* x) { return reinterpret_cast<HELEMENT>(x); }
};

TEST_F(fixture, subscription_then_initialisation) {
  s.subscription = HANDLE_MOUSE;
  tool::handle<api::ext_ctl> c(new api::ext_ctl(tool::chars("lib:b"), &scripted_proc, &s, 0xFFFF));
  EXPECT_EQ(c->subscriptions, 0xFFFFu);
  c->attached(v, e);
  EXPECT_EQ(s.groups, (std::vector<uint32_t>{0xFFFFFFFFu, HANDLE_INITIALIZATION}));
  EXPECT_EQ(c->subscriptions, uint32_t(HANDLE_MOUSE));
  EXPECT_FALSE(c->is_focusable(e));
  c->detached(v, e);
  EXPECT_EQ(s.init_commands, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(c->name(), tool::chars("lib:b"));
}

TEST_F(fixture, declined_subscription_keeps_the_mask) {
  tool::handle<api::ext_ctl> c = make(HANDLE_FOCUS | HANDLE_KEY);
  EXPECT_EQ(c->subscriptions, uint32_t(HANDLE_FOCUS | HANDLE_KEY));
  EXPECT_TRUE(c->is_focusable(e));
}

TEST_F(fixture, mouse_write_backs_only_when_handled) {
  struct row {
    uint32_t handled;
    int32_t cursor;
    bool cursor_replaced, drag_written;
  };
  const row rows[] = {{1, -1, false, true}, {1, 3, true, true}, {0, 3, false, false}};
  for (const row& r : rows) {
    tool::handle<api::ext_ctl> c = make(0xFFFF);
    s.handled = r.handled;
    s.cursor = r.cursor;
    s.dragging = h(other);
    s.drag_mode = 2;
    html::event_mouse evt(e, {5, 6}, 0, 0);
    gool::cursor* before = gool::cursor::stock(0);
    evt.cursor = before;
    EXPECT_EQ(c->on_mouse(v, e, evt), r.handled != 0);
    EXPECT_EQ(evt.cursor.ptr(), r.cursor_replaced ? gool::cursor::stock(r.cursor) : before);
    EXPECT_EQ(evt.dragging.ptr() == other.ptr(), r.drag_written);
    EXPECT_EQ(evt.drag_mode, r.drag_written ? 2u : 0u);
  }
}

TEST_F(fixture, key_is_written_back_always) {
  tool::handle<api::ext_ctl> c = make(0xFFFF);
  s.handled = 0;
  s.key = 'Z';
  html::event_key evt(e, html::KEY_DOWN, 'A', 0);
  EXPECT_FALSE(c->on_key(v, e, evt));
  EXPECT_EQ(evt.key, uint32_t('Z'));
}

TEST_F(fixture, own_group_filters) {
  tool::handle<api::ext_ctl> c = make(HANDLE_MOUSE);  // neither gesture, exchange, scroll nor draw
  s.handled = 1;
  html::event_gesture g(e, 1, {0, 0});
  html::event_scroll sc(e, 0, 0, true, 0, 0);
  html::event_exchange x(e, 1, 1, nullptr, {0, 0}, nullptr);
  EXPECT_FALSE(c->on_gesture(v, e, g));
  EXPECT_FALSE(c->on_scroll(v, e, sc));
  EXPECT_FALSE(c->on_exchange(v, e, x));
  EXPECT_FALSE(c->draw_content(v, e, nullptr, {0, 0}));
  api::is_empty_method_params empty;
  EXPECT_FALSE(c->on_method(v, e, empty));
  EXPECT_TRUE(s.groups.empty());
  // Timers of other kinds than the host's are not forwarded either.
  tool::handle<api::ext_ctl> all = make(0xFFFF);
  EXPECT_FALSE(all->on_timer_of_kind(v, e, 77, 1));
  EXPECT_TRUE(s.groups.empty());
  EXPECT_TRUE(all->on_timer_of_kind(v, e, 0x1234567890ull, 2));
  EXPECT_EQ(s.timer, uintptr_t(0x1234567890ull));
}

TEST_F(fixture, gesture_and_exchange_written_back_when_handled) {
  for (uint32_t handled : {0u, 1u}) {
    tool::handle<api::ext_ctl> c = make(0xFFFF);
    s.handled = handled;
    s.gesture_field = 0x55;
    s.mode = 4;
    html::event_gesture g(e, 1, {0, 0});
    g.flags = 1;
    html::event_exchange x(e, 1, 1, nullptr, {0, 0}, nullptr);
    c->on_gesture(v, e, g);
    c->on_exchange(v, e, x);
    EXPECT_EQ(g.flags, handled ? 0x55u : 1u);
    EXPECT_EQ(x.drag_mode, handled ? 4u : 1u);
  }
}

TEST_F(fixture, behaviour_event_source_and_data_always) {
  tool::handle<api::ext_ctl> c = make(0xFFFF);
  s.handled = 0;
  s.source = h(other);
  s.data = 42;
  html::event_behavior evt(e, e, 0x90, 0);
  evt.set_data(tool::value(tool::wchars(u"before")));
  EXPECT_FALSE(c->on_behavior_event(v, e, evt));
  EXPECT_EQ(evt.source(), other.ptr());
  EXPECT_EQ(evt.data(), tool::value(int32_t(42)));
}

TEST_F(fixture, value_methods_and_script_calls) {
  tool::handle<api::ext_ctl> c = make(0xFFFF);
  s.handled = 1;
  s.is_empty = 1;
  s.method_value = 9;
  s.script_result = 5;
  api::is_empty_method_params empty;
  EXPECT_TRUE(c->on_method(v, e, empty));
  EXPECT_TRUE(empty.is_empty);
  api::value_method_params get(GET_VALUE_METHOD);
  EXPECT_TRUE(c->on_method(v, e, get));
  EXPECT_EQ(get.value, tool::value(int32_t(9)));
  tool::value result;
  EXPECT_TRUE(c->on_script_call(v, e, tool::chars("go"), 0, nullptr, result));
  EXPECT_EQ(result, tool::value(int32_t(5)));
  // Declined: the results stay.
  s.handled = 0;
  api::value_method_params declined(GET_VALUE_METHOD);
  EXPECT_FALSE(c->on_method(v, e, declined));
  EXPECT_TRUE(declined.value.is_undefined());
}

TEST_F(fixture, draw_layers_and_asset_queries) {
  tool::handle<api::ext_ctl> c = make(0xFFFF);
  s.handled = 1;
  EXPECT_TRUE(c->draw_foreground(v, e, nullptr, {10, 20}));
  EXPECT_EQ(s.layer, 2u);
  EXPECT_EQ(s.area.left, 10);
  EXPECT_EQ(s.area.top, 20);
  static vom_passport_t passport{};
  s.asset_result = &passport;
  EXPECT_EQ(c->asset_get_passport(), &passport);
  EXPECT_EQ(s.asset_command, 0u);
  s.handled = 0;
  EXPECT_EQ(c->asset_get_passport(), nullptr);
  EXPECT_EQ(s.groups.back(), 0x8000u);
}

TEST_F(fixture, null_procedure_handles_nothing) {
  tool::handle<api::ext_ctl> c(new api::ext_ctl(tool::chars(), nullptr, nullptr, 0xFFFF));
  c->attached(v, e);
  html::event_mouse evt(e, {0, 0}, 0, 0);
  EXPECT_FALSE(c->on_mouse(v, e, evt));
  EXPECT_EQ(c->subscriptions, 0xFFFFu);
}

}  // namespace
