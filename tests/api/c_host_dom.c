/* A host program in C over one headless window's document: element geometry, handlers, events,
   injected input, control values and script calls of elements, and the node functions, all
   through the function table of libvelkin.so. Prints "N passed, N failed"; fails when any
   case failed.
   Usage: c_host_dom LIBRARY_FOLDER */
#define _GNU_SOURCE
#include "c_host_support.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const VelkinApi* api;
static VelkinPumpMessagesFn pump_messages;
static VelkinRunMessageLoopFn run_message_loop;
static HWINDOW window;

/* ---- Helpers */

static void pump_for(int ms) {
  double end = now_ms() + ms;
  while (now_ms() < end) {
    pump_messages(0);
    usleep(1000);
  }
}

static int pump_until(int (*test)(void*), void* arg, int ms) {
  double end = now_ms() + ms;
  for (;;) {
    pump_messages(0);
    if (test(arg)) return 1;
    if (now_ms() > end) return 0;
    usleep(1000);
  }
}

/* Evaluates an ASCII script in the element's document. */
static int32_t eval_text(HELEMENT he, const char* text, VALUE* out) {
  return api->eval_element_script(he, W(text), (uint32_t)strlen(text), out);
}

static int same_rect(RECT a, RECT b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

/* The k-th element child (text and comment children skipped); null when there is none. */
static HELEMENT element_child(HELEMENT he, int k) {
  uint32_t n = 0;
  if (!he || api->node_child_count((HNODE)he, &n) != 0) return NULL;
  for (uint32_t i = 0; i < n; ++i) {
    HNODE c = NULL;
    uint32_t type = 9;
    if (api->node_nth_child((HNODE)he, i, &c) != 0 || api->node_type(c, &type) != 0 || type != 0) continue;
    if (k-- == 0) {
      HELEMENT e = NULL;
      api->node_to_element(c, &e);
      return e;
    }
  }
  return NULL;
}

/* The root element: the element a window-level handler is attached to. */
static HELEMENT attached_root;
static uint32_t root_catcher(void* tag, HELEMENT he, uint32_t evtg, void* prms) {
  (void)tag;
  if (evtg == HANDLE_INITIALIZATION && ((INITIALIZATION_PARAMS*)prms)->cmd == 1) attached_root = he;
  return 0;
}
static HELEMENT root_element(void) {
  attached_root = NULL;
  api->window_attach_event_handler(window, root_catcher, NULL, HANDLE_ALL);
  api->window_detach_event_handler(window, root_catcher, NULL);
  return attached_root;
}

/* ---- The document */

static const char page[] =
    "<html><body style='margin:0;padding:0'>"
    /* 0: the block at (20, 30) in the view: margin 3, border 2, padding 5, content 100 x 40, inside a
       container whose content starts at (10, 10) */
    "<div style='position:absolute;left:10px;top:10px;margin:0;padding:0;border:none'>"
    "<div style='position:absolute;left:10px;top:20px;margin:3px;border:2px solid black;padding:5px;"
    "width:100px;height:40px'></div></div>"
    /* 1: no padding, no border */
    "<div style='position:absolute;left:200px;top:0;width:30px;height:10px;margin:0'></div>"
    /* 2: a scroller with a tall child and the target below it */
    "<div style='position:absolute;left:0;top:200px;width:100px;height:50px;overflow:auto'>"
    "<div style='height:200px'></div><div style='height:100px'></div></div>"
    /* 3: text and comment children */
    "<div style='position:absolute;left:300px;top:0'>text<!--note-->tail</div>"
    /* 4: hidden, 5: disabled button, 6: text input */
    "<div style='display:none'></div><button disabled>b</button><input type='text'>"
    "<script type='text/vkscript'>"
    "function add(a, b) { return a + b; }"
    "var counter = 7;"
    "</script>"
    "</body></html>";

static HELEMENT body, box, outer, plain, scroller, target_below, texts, hidden, disabled_button, input;

static int layout_ready(void* arg) {
  (void)arg;
  RECT r = {0, 0, 0, 0};
  return api->get_element_location(box, &r, 0x21) == 0 && r.left == 23;
}

static int open_document(void) {
  RECT empty = {0, 0, 0, 0};
  window = api->create_window(0x2B6, &empty, NULL, NULL, NULL);
  CHECK(window != NULL, "create_window");
  if (!window) return 0;
  CHECK(api->load_html(window, (const uint8_t*)page, (uint32_t)strlen(page), W("host:dom.htm")) == 1, "load_html");
  pump_for(50);
  HELEMENT root = root_element();
  CHECK(root != NULL, "the root element");
  body = element_child(root, 1);
  if (!body) body = element_child(root, 0);
  outer = element_child(body, 0);
  box = element_child(outer, 0);
  plain = element_child(body, 1);
  scroller = element_child(body, 2);
  target_below = element_child(scroller, 1);
  texts = element_child(body, 3);
  hidden = element_child(body, 4);
  disabled_button = element_child(body, 5);
  input = element_child(body, 6);
  CHECK(box && plain && target_below && texts && input, "the fixture's elements");
  if (!(box && plain && target_below && texts && input)) return 0;
  CHECK(pump_until(layout_ready, NULL, 3000), "laid out");
  return 1;
}

/* ---- Geometry */

typedef struct location_case {
  uint32_t areas;
  RECT expected;
} location_case;

static void location_cases(void) {
  /* Worked out by hand: the content box is 100 x 40 with its origin at (30, 40) in the view and at
     (20, 30) in the container's content box; padding adds 5, border 2 and margin 3 per side. */
  static const location_case cases[] = {
      /* the element's own base (2, 5, 15) */
      {0x02, {0, 0, 100, 40}},      {0x12, {-5, -5, 105, 45}},  {0x22, {-7, -7, 107, 47}},
      {0x32, {-10, -10, 110, 50}},  {0x42, {0, 0, 100, 40}},    {0x62, {0, 0, 100, 40}},
      {0x75, {0, 0, 100, 40}},      {0x2F, {-7, -7, 107, 47}},
      /* the root, the view and the top-level view */
      {0x00, {30, 40, 130, 80}},    {0x10, {25, 35, 135, 85}},  {0x20, {23, 33, 137, 87}},
      {0x30, {20, 30, 140, 90}},    {0x01, {30, 40, 130, 80}},  {0x11, {25, 35, 135, 85}},
      {0x21, {23, 33, 137, 87}},    {0x31, {20, 30, 140, 90}},  {0x41, {30, 40, 130, 80}},
      {0x04, {30, 40, 130, 80}},    {0x34, {20, 30, 140, 90}},  {0x61, {30, 40, 130, 80}},
      /* the container */
      {0x03, {20, 30, 120, 70}},    {0x13, {15, 25, 125, 75}},  {0x23, {13, 23, 127, 77}},
      {0x33, {10, 20, 130, 80}},
      /* no image painted: the empty rectangle at the base's origin */
      {0x52, {0, 0, 0, 0}},         {0x51, {30, 40, 30, 40}},
  };
  for (size_t i = 0; i < COUNT(cases); ++i) {
    RECT r = {1, 1, 1, 1};
    int32_t result = api->get_element_location(box, &r, cases[i].areas);
    CHECK(result == 0 && same_rect(r, cases[i].expected), "areas 0x%02x: %d {%d %d %d %d}", cases[i].areas, result,
          r.left, r.top, r.right, r.bottom);
  }
  /* Without padding and border the border box is the content box. */
  RECT a = {0, 0, 0, 0}, b = {1, 1, 1, 1};
  CHECK(api->get_element_location(plain, &a, 0x22) == 0 && api->get_element_location(plain, &b, 0x02) == 0 &&
            same_rect(a, b) && a.left == 0 && a.top == 0 && a.right == 30 && a.bottom == 10,
        "0x22 = 0x02 on a plain block: {%d %d %d %d}", a.left, a.top, a.right, a.bottom);
  RECT r = {0, 0, 0, 0};
  CHECK(api->get_element_location(box, NULL, 0) == 4, "null out");
  CHECK(api->get_element_location(NULL, &r, 0) == 2, "null element");
}

static POINT scroll_of(HELEMENT he) {
  POINT at = {-1, -1};
  RECT area;
  SIZE size;
  api->get_scroll_info(he, &at, &area, &size);
  return at;
}

static void scroll_cases(void) {
  POINT at = {0, 0};
  RECT area = {0, 0, 0, 0};
  SIZE size = {0, 0};
  CHECK(api->get_scroll_info(scroller, &at, &area, &size) == 0 && at.y == 0, "not scrolled");
  RECT scrollable = {0, 0, 0, 0};
  api->get_element_location(scroller, &scrollable, 0x62);
  CHECK(same_rect(area, scrollable) && area.right < 100 && area.bottom == 50,
        "the view area less the vertical bar {%d %d %d %d}", area.left, area.top, area.right, area.bottom);
  CHECK(size.cy == 300, "the content height %d", size.cy);
  CHECK(api->get_scroll_info(scroller, NULL, &area, &size) == 4 && api->get_scroll_info(scroller, &at, NULL, &size) == 4 &&
            api->get_scroll_info(scroller, &at, &area, NULL) == 4,
        "each null out");
  /* Aligned to the top, at once. */
  CHECK(api->scroll_to_view(target_below, 0x01) == 0, "scroll_to_view");
  CHECK(scroll_of(scroller).y == 200, "aligned to the top: %d", scroll_of(scroller).y);
  POINT home = {0, 0};
  CHECK(api->set_scroll_pos(scroller, home, 0) == 0 && scroll_of(scroller).y == 0, "scrolled back");
  /* Animated: the view's clock has not moved, so neither has the position. */
  CHECK(api->scroll_to_view(target_below, 0x11) == 0, "animated");
  CHECK(scroll_of(scroller).y < 200, "not there at once: %d", scroll_of(scroller).y);
  api->set_scroll_pos(scroller, home, 0);
  CHECK(api->scroll_to_view(NULL, 0) == 2, "null element");
}

static void view_state_cases(void) {
  uint32_t flag = 9;
  CHECK(api->is_element_visible(box, &flag) == 0 && flag == 1, "the block is visible");
  CHECK(api->is_element_visible(hidden, &flag) == 0 && flag == 0, "display none is not");
  CHECK(api->is_element_enabled(box, &flag) == 0 && flag == 1, "the block is enabled");
  CHECK(api->is_element_enabled(disabled_button, &flag) == 0 && flag == 0, "a disabled button is not");
  CHECK(api->is_element_visible(box, NULL) == 4 && api->is_element_enabled(NULL, &flag) == 2, "checks");
  HWINDOW shown = NULL;
  CHECK(api->get_element_hwnd(box, &shown, 0) == 0 && shown == window, "the window that shows the block");
  CHECK(api->get_element_hwnd(box, &shown, 1) == 0 && shown == window, "and its document's");
  CHECK(api->get_element_hwnd(box, NULL, 0) == 4, "null out");
  int32_t min_w = -1, max_w = -1, height = -1;
  CHECK(api->get_element_intrinsic_width(box, &min_w, &max_w) == 0 && min_w >= 0 && max_w >= min_w, "widths %d %d",
        min_w, max_w);
  CHECK(api->get_element_intrinsic_width(box, NULL, &max_w) == 4, "null out");
  CHECK(api->get_element_intrinsic_height(texts, 200, &height) == 0 && height > 0, "a line of text is %d high",
        height);
  RECT area = {0, 0, 0, 0};
  CHECK(api->refresh_element_area(box, &area) == 0 && api->refresh_element_area(box, NULL) == 4, "refresh");
  CHECK(api->update_element(box, 1) == 0 && api->update_element(NULL, 0) == 2, "update_element");
  CHECK(api->set_capture(box) == 0 && api->release_capture(box) == 0, "capture and release");
  /* Popups: an element outside any popup, and the argument checks. */
  CHECK(api->hide_popup(box) == 255, "not inside a popup");
  CHECK(api->hide_popup(NULL) == 2, "null element");
  CHECK(api->show_popup(NULL, box, 2) == 2 && api->show_popup(plain, NULL, 2) == 2, "null popup or anchor");
  CHECK(api->show_popup(hidden, box, 2) == 0, "shown anchored to the block");
  CHECK(api->hide_popup(hidden) == 0, "inside a popup: closed");
  CHECK(api->hide_popup(hidden) == 255, "then no longer inside one");
  POINT pt = {5, 5};
  CHECK(api->show_popup_at(hidden, pt, 2) == 0 && api->hide_popup(hidden) == 0, "shown at a point and closed");
  CHECK(api->show_popup_at(NULL, pt, 2) == 2, "null popup");
}

/* An element of a detached subtree has no view. */
static void detached_cases(void) {
  HNODE text = NULL;
  CHECK(api->create_text_node(W("x"), 1, &text) == 0, "a text node");
  CHECK(api->node_remove((HNODE)plain, 0) == 0, "plain removed");
  api->node_add_ref((HNODE)plain);
  CHECK(api->update_element(plain, 0) == 1, "update_element without a view: 1");
  RECT r;
  CHECK(api->get_element_location(plain, &r, 0) == 3, "no view: 3");
  uint32_t t = 0;
  CHECK(api->get_control_type(plain, &t) == 2, "no view: 2 for the control type");
  VALUE v = {T_INT, 0, 5};
  CHECK(api->get_expando(plain, &v, 1) == 2 && v.t == T_UNDEFINED, "no view: undefined and 2");
  CHECK(api->node_insert((HNODE)hidden, 0, (HNODE)plain) == 0, "back in the tree");
  api->node_release((HNODE)plain);
  CHECK(api->update_element(plain, 0) == 0, "then it has a view again");
  api->node_release(text);

  /* A subtree only the host holds keeps its links through node, geometry and event slots. */
  HELEMENT div = NULL, li = NULL, parent = NULL;
  HNODE first = NULL, next = NULL;
  CHECK(api->create_element("div", NULL, &div) == 0 && api->create_element("li", NULL, &li) == 0 &&
            api->create_text_node(W("t"), 1, &text) == 0 && api->node_insert((HNODE)div, 2, text) == 0 &&
            api->node_insert((HNODE)div, 2, (HNODE)li) == 0,
        "a host-built subtree");
  CHECK(api->node_first_child((HNODE)div, &first) == 0 && first == text, "its first child");
  CHECK(api->get_element_location(div, &r, 0) == 3, "no view for its location");
  CHECK(api->send_event(div, 0x100, NULL, 0, &t) == 3, "no view to send in");
  CHECK(api->node_parent(text, &parent) == 0 && parent == div, "the text keeps its parent");
  CHECK(api->node_next_sibling(text, &next) == 0 && next == (HNODE)li, "and its sibling");
  CHECK(api->node_insert((HNODE)hidden, 0, (HNODE)li) == 2, "a child with a parent is not inserted again");
  CHECK(api->node_remove((HNODE)li, 0) == 0 && api->node_child_count((HNODE)div, &t) == 0 && t == 1,
        "removing takes it out: %u left", t);
  api->element_unuse(li);
  api->node_release(text);
  api->element_unuse(div);
}

/* ---- Handlers and events */

typedef struct host_log {
  int mice, keys, timers, events, methods, inits;
  UI_MOUSE_PARAMS mouse; /* the last mouse record of the bubbling pass, as seen */
  uint32_t first_key, last_key, change_key_to;
  uint32_t event_code;
  uintptr_t event_reason, timer_id;
  uint32_t handles_code, handles_method;
} host_log;

static uint32_t host_proc(void* tag, HELEMENT he, uint32_t evtg, void* prms) {
  host_log* log = (host_log*)tag;
  switch (evtg) {
    case HANDLE_INITIALIZATION:
      if (((INITIALIZATION_PARAMS*)prms)->cmd == 1) ++log->inits;
      return 0;
    case HANDLE_MOUSE: {
      MOUSE_PARAMS* m = (MOUSE_PARAMS*)prms;
      if (m->cmd & 0x8000) return 0; /* the sinking pass */
      ++log->mice;
      memcpy(&log->mouse, m, sizeof log->mouse);
      (void)he;
      return m->cmd == 4;
    }
    case HANDLE_KEY: {
      KEY_PARAMS* k = (KEY_PARAMS*)prms;
      if (k->cmd & 0x8000) return 0;
      if (++log->keys == 1) log->first_key = k->key_code;
      log->last_key = k->key_code;
      if (log->change_key_to) k->key_code = log->change_key_to;
      return 0;
    }
    case HANDLE_TIMER:
      ++log->timers;
      log->timer_id = ((TIMER_PARAMS*)prms)->timer_id;
      return 1;
    case HANDLE_BEHAVIOR_EVENT: {
      BEHAVIOR_EVENT_PARAMS* b = (BEHAVIOR_EVENT_PARAMS*)prms;
      if (b->cmd & 0x8000) return 0;
      if ((b->cmd & 0xFFF) < 0x100) return 0; /* the engine's own notices */
      ++log->events;
      log->event_code = b->cmd & 0xFFF;
      log->event_reason = (uintptr_t)b->reason;
      return log->event_code == log->handles_code;
    }
    case HANDLE_METHOD_CALL:
      ++log->methods;
      return ((METHOD_PARAMS*)prms)->method_id == log->handles_method;
    default:
      return 0;
  }
}

static int timer_seen(void* arg) { return ((host_log*)arg)->timers > 0; }
static int events_seen_2(void* arg) { return ((host_log*)arg)->events >= 2; }

static void handler_cases(void) {
  host_log a = {0}, b = {0};
  a.handles_code = 0x201;
  a.handles_method = 0x4242;
  CHECK(api->attach_event_handler(box, host_proc, &a) == 0, "attach");
  CHECK(a.inits == 1, "told it is attached");
  CHECK(api->attach_event_handler(NULL, host_proc, &a) == 2, "null element");
  /* A click through the injected input, in the mouse record's layout. */
  UI_MOUSE_PARAMS click = {4 /* MOUSE_DOWN */, 0, box, {5, 6}, {35, 46}, 1, 2};
  uint32_t handled = 9;
  CHECK(api->traverse_ui_event(1, &click, &handled) == 0 && handled == 1, "a handled press: %u", handled);
  CHECK(a.mice == 1 && a.mouse.target == box && a.mouse.pos.x == 5 && a.mouse.pos.y == 6 &&
            a.mouse.pos_view.x == 35 && a.mouse.pos_view.y == 46 && a.mouse.button_state == 1 &&
            a.mouse.alt_state == 2 && (a.mouse.cmd & 0xFF) == 4,
        "the record: %d presses at %d,%d / %d,%d buttons %u keys %u", a.mice, a.mouse.pos.x, a.mouse.pos.y,
        a.mouse.pos_view.x, a.mouse.pos_view.y, a.mouse.button_state, a.mouse.alt_state);
  click.cmd = 2; /* MOUSE_MOVE, not handled */
  CHECK(api->traverse_ui_event(1, &click, &handled) == 0 && handled == 0, "an unhandled move");
  CHECK(api->traverse_ui_event(3, &click, &handled) == 4, "kind 3");
  CHECK(api->traverse_ui_event(1, NULL, &handled) == 4 && api->traverse_ui_event(1, &click, NULL) == 4, "nulls");
  UI_MOUSE_PARAMS nobody = {4, 0, NULL, {0, 0}, {0, 0}, 0, 0};
  CHECK(api->traverse_ui_event(1, &nobody, &handled) == 2, "null target");

  /* A second handler of the same procedure and another tag; the first rewrites the key. */
  CHECK(api->attach_event_handler(box, host_proc, &b) == 0, "attach another");
  a.change_key_to = 'Z';
  UI_KEY_PARAMS key = {0 /* KEY_DOWN */, 0, box, 'A', 0};
  CHECK(api->traverse_ui_event(2, &key, &handled) == 0, "a key");
  CHECK(a.first_key == 'A' && b.last_key == 'Z', "the next handler sees the new key: %x %x", a.first_key,
        b.last_key);
  a.change_key_to = 0;

  /* Send: handled by whoever takes the code. */
  handled = 9;
  CHECK(api->send_event(box, 0x201, box, 33, &handled) == 0 && handled == 1, "a sent event handled");
  CHECK(a.event_code == 0x201 && a.event_reason == 33, "its code and reason");
  /* The reason is pointer-sized: a host's pointer reaches the handler whole. */
  uintptr_t pointer_reason = (uintptr_t)&a;
  CHECK(api->send_event(box, 0x201, box, pointer_reason, &handled) == 0 && a.event_reason == pointer_reason,
        "a pointer as the reason");
  CHECK(api->send_event(box, 0x202, box, 0, &handled) == 0 && handled == 0, "a code nobody takes");
  CHECK(api->send_event(box, 0x202, NULL, 0, NULL) == 0, "no source, no handled");

  /* Post: nothing until the queue is pumped, and two equal posts arrive twice. */
  int before = a.events;
  CHECK(api->post_event(box, 0x203, box, 5) == 0 && api->post_event(box, 0x203, box, 5) == 0, "posted twice");
  CHECK(a.events == before, "not yet delivered");
  a.events = 0;
  CHECK(pump_until(events_seen_2, &a, 2000) && a.event_code == 0x203 && a.event_reason == 5,
        "both delivered after pumping: %d", a.events);
  pump_for(20);
  CHECK(a.events == 2, "not coalesced, not more: %d", a.events);

  /* Behaviour methods. */
  METHOD_PARAMS m = {0x4242};
  CHECK(api->call_behavior_method(box, &m) == 0, "a handled method");
  m.method_id = 0x4243;
  CHECK(api->call_behavior_method(box, &m) == -1, "nobody handles it: -1");
  CHECK(api->call_behavior_method(box, NULL) == 4 && api->call_behavior_method(NULL, &m) == 2, "checks");

  /* Host timers. */
  CHECK(api->set_timer(box, 5, 77) == 0, "a timer");
  CHECK(pump_until(timer_seen, &a, 2000) && a.timer_id == 77, "it fires with its id");
  CHECK(api->set_timer(box, 0, 77) == 0, "stopped");
  pump_for(10);
  int timers = a.timers;
  pump_for(40);
  CHECK(a.timers == timers, "a stopped timer is quiet");

  /* Detaching by procedure and tag. */
  host_log other = {0};
  CHECK(api->detach_event_handler(box, host_proc, &other) == 0, "another tag: nothing, 0");
  api->send_event(box, 0x204, box, 0, &handled);
  CHECK(a.event_code == 0x204 && b.event_code == 0x204, "both still attached");
  CHECK(api->detach_event_handler(box, host_proc, &a) == 0, "detach the first");
  api->send_event(box, 0x205, box, 0, &handled);
  CHECK(a.event_code == 0x204 && b.event_code == 0x205, "only the second hears");
  CHECK(api->detach_event_handler(box, host_proc, &b) == 0, "detach the second");
  /* Attaching the same procedure and tag twice gives two handlers. */
  host_log twice = {0};
  api->attach_event_handler(box, host_proc, &twice);
  api->attach_event_handler(box, host_proc, &twice);
  api->send_event(box, 0x206, box, 0, &handled);
  CHECK(twice.events == 2, "two handlers: %d", twice.events);
  api->detach_event_handler(box, host_proc, &twice);
  api->send_event(box, 0x207, box, 0, &handled);
  CHECK(twice.events == 3, "one detached, one left: %d", twice.events);
  api->detach_event_handler(box, host_proc, &twice);
}

static int load_notices;
static uint32_t count_loads(VELKIN_CALLBACK_NOTIFICATION* pn, void* param) {
  (void)param;
  if (pn->code == VELKIN_LOAD_DATA) {
    const VWCHAR* uri = ((VELKIN_LOAD_DATA_NOTIFICATION*)pn)->uri;
    if (uri && uri[0] == 'h' && uri[5] == 'q') ++load_notices; /* "host:q..." */
    return LOAD_DISCARD;
  }
  return 0;
}

static void request_cases(void) {
  api->set_callback(window, count_loads, NULL);
  load_notices = 0;
  REQUEST_PARAM params[] = {{W("a"), W("1")}, {NULL, W("skipped")}, {W("b"), NULL}};
  CHECK(api->http_request(box, W("host:q1"), RT_DATA_RAW, 4, params, 3) == 4, "kind 4");
  CHECK(load_notices == 0, "starts nothing");
  CHECK(api->http_request(box, W("host:q2"), RT_DATA_RAW, 0, params, 3) == 0,
        "kind 0: a pair without a name skipped, a null value empty");
  CHECK(api->http_request(box, W("host:q3"), RT_DATA_RAW, 1, NULL, 3) == 0, "kind 1 without parameters");
  CHECK(api->request_element_data(box, W("host:q4"), RT_DATA_RAW, NULL) == 0, "element data");
  pump_for(30);
  CHECK(load_notices == 3, "the host was asked for each: %d", load_notices);
  CHECK(api->http_request(box, NULL, 0, 0, NULL, 0) == 4 && api->http_request(NULL, W("x"), 0, 0, NULL, 0) == 2,
        "checks");
  api->set_callback(window, NULL, NULL);
}

/* ---- Values and scripts */

static void script_cases(void) {
  VALUE args[2] = {{0, 0, 0}, {0, 0, 0}}, out = {0, 0, 0};
  api->value_int_data_set(&args[0], 40, T_INT, 0);
  api->value_int_data_set(&args[1], 2, T_INT, 0);
  int32_t n = 0;
  CHECK(api->call_scripting_function(box, "add", args, 2, &out) == 0 && api->value_int_data(&out, &n) == 0 && n == 42,
        "add(40, 2) = %d", n);
  CHECK(api->call_scripting_function(box, "counter", NULL, 0, &out) == 5, "a number is no function");
  CHECK(api->call_scripting_function(box, "missing", NULL, 0, &out) == 5, "nothing called: 5");
  /* A null argument array with a count is not read. */
  CHECK(api->call_scripting_function(box, "add", NULL, 2, &out) == 4, "null arguments with a count");
  CHECK(api->call_scripting_method(box, "add", NULL, 1, &out) == 4, "the same for a method");
  CHECK(api->call_scripting_function(box, NULL, args, 2, &out) == 4 && api->call_scripting_function(NULL, "add", args, 2, &out) == 2,
        "checks");
  /* A method of the element's script object. */
  VALUE self = {0, 0, 0};
  CHECK(eval_text(box, "this.twice = function(x) { return x * 2; }; return 1;", &self) == 0,
        "a method defined by a script");
  CHECK(api->call_scripting_method(box, "twice", args, 1, &out) == 0 && api->value_int_data(&out, &n) == 0 && n == 80,
        "twice(40) = %d", n);
  CHECK(api->call_scripting_method(box, "nothing", args, 1, &out) == 5, "no such method: 5");
  /* Evaluation: a value, and a throw that leaves out alone. */
  VALUE r = {0, 0, 0};
  CHECK(eval_text(box, "return 1 + 2;", &r) == 0 && api->value_int_data(&r, &n) == 0 && n == 3,
        "1 + 2 = %d", n);
  api->value_int_data_set(&r, 77, T_INT, 0);
  CHECK(eval_text(box, "throw \"no\";", &r) == -1, "a throw: -1");
  CHECK(api->value_int_data(&r, &n) == 0 && n == 77, "out untouched: %d", n);
  CHECK(api->eval_element_script(box, NULL, 0, &r) == 4, "null text");
  api->value_clear(&r);
  api->value_clear(&out);
  api->value_clear(&self);
  api->value_clear(&args[0]);
  api->value_clear(&args[1]);

  /* The script object: none yet for an untouched element unless forced. */
  VALUE e = {T_INT, 0, 1};
  CHECK(api->get_expando(scroller, &e, 0) == 0 && e.t == T_NULL, "no script object: null, %u", e.t);
  CHECK(api->get_expando(scroller, &e, 1) == 0 && e.t != T_NULL && e.t != T_UNDEFINED, "forced: an object, %u", e.t);
  VALUE again = {0, 0, 0};
  CHECK(api->get_expando(scroller, &again, 0) == 0 && again.t == e.t && again.d == e.d, "then it is there");
  CHECK(api->get_expando(scroller, NULL, 0) == 4 && api->get_expando(NULL, &e, 0) == 2, "checks");
  api->value_clear(&e);
  api->value_clear(&again);
}

static void value_cases(void) {
  VALUE v = {0, 0, 0}, got = {0, 0, 0};
  api->value_string_data_set(&v, W("abc"), 3, 0);
  CHECK(api->set_element_value(input, &v) == 0, "an input takes a value");
  const VWCHAR* chars = NULL;
  uint32_t length = 0;
  CHECK(api->get_element_value(input, &got) == 0 && api->value_string_data(&got, &chars, &length) == 0 &&
            length == 3 && chars[0] == 'a' && chars[2] == 'c',
        "and gives it back");
  CHECK(api->set_element_value(input, NULL) == 4 && api->get_element_value(input, NULL) == 4, "null values");
  uint32_t type = 0xFFFF;
  CHECK(api->get_control_type(input, &type) == 0 && type != 0xFFFF, "a control type");
  CHECK(api->get_control_type(input, NULL) == 4 && api->get_control_type(NULL, &type) == 2, "checks");
  CHECK(api->reserved_107(NULL, NULL) == 5 && api->reserved_108(box, &type) == 5, "107 and 108: 5");
  api->value_clear(&v);
  api->value_clear(&got);
}

/* ---- Nodes */

typedef struct text_seen {
  VWCHAR chars[64];
  uint32_t length;
  int calls, null_chars, terminated;
} text_seen;

static void text_receiver(const VWCHAR* s, uint32_t n, void* param) {
  text_seen* t = (text_seen*)param;
  ++t->calls;
  t->length = n;
  t->null_chars = s == NULL;
  t->terminated = s ? s[n] == 0 : 0;
  if (s && n < 64) memcpy(t->chars, s, n * sizeof(VWCHAR));
}

static int text_is(HNODE hn, const char* expected) {
  text_seen t = {{0}, 0, 0, 0, 0};
  if (api->node_get_text(hn, text_receiver, &t) != 0 || t.calls != 1) return 0;
  size_t n = strlen(expected);
  if (t.length != n || (n && !t.terminated)) return 0;
  for (size_t i = 0; i < n; ++i)
    if (t.chars[i] != (VWCHAR)expected[i]) return 0;
  return 1;
}

static HNODE child_at(HELEMENT he, uint32_t i) {
  HNODE c = NULL;
  api->node_nth_child((HNODE)he, i, &c);
  return c;
}

static void node_cases(void) {
  HNODE el = NULL;
  CHECK(api->node_from_element(texts, &el) == 0 && el == (HNODE)texts, "the same address");
  uint32_t count = 0, type = 9;
  CHECK(api->node_child_count(el, &count) == 0 && count == 3, "text, comment, text: %u", count);
  HNODE text = child_at(texts, 0), comment = child_at(texts, 1), tail = child_at(texts, 2);
  CHECK(api->node_type(comment, &type) == 0 && type == 2, "a comment is 2, never 1: %u", type);
  CHECK(api->node_type(text, &type) == 0 && type == 1, "text 1");
  CHECK(api->node_type(el, &type) == 0 && type == 0, "element 0");
  HNODE out = (HNODE)(uintptr_t)0x1234;
  CHECK(api->node_first_child(text, &out) == -1 && out == (HNODE)(uintptr_t)0x1234, "a text node has no child");
  CHECK(api->node_nth_child(el, 3, &out) == 4, "index = count: 4");
  CHECK(api->node_nth_child(text, 0, &out) == -1, "nth child of a text node");
  CHECK(api->node_child_count(text, &count) == 0 && count == 0, "a text node counts 0");
  /* Navigation over all children. */
  CHECK(api->node_first_child(el, &out) == 0 && out == text, "first");
  CHECK(api->node_last_child(el, &out) == 0 && out == tail, "last");
  CHECK(api->node_next_sibling(text, &out) == 0 && out == comment, "next");
  CHECK(api->node_prev_sibling(tail, &out) == 0 && out == comment, "previous");
  CHECK(api->node_prev_sibling(text, &out) == -1 && api->node_next_sibling(tail, &out) == -1, "none at the ends");
  HELEMENT parent = NULL;
  CHECK(api->node_parent(comment, &parent) == 0 && parent == texts, "the parent");
  HELEMENT as_element = NULL;
  CHECK(api->node_to_element(text, &as_element) == -1 && api->node_to_element(el, &as_element) == 0 &&
            as_element == texts,
        "only an element is an element");
  CHECK(api->node_first_child(NULL, &out) == 4 && api->node_type(text, NULL) == 4, "null arguments");
  /* Texts. */
  CHECK(text_is(text, "text") && text_is(comment, "note"), "the characters, terminated");
  CHECK(api->node_get_text(el, text_receiver, NULL) == -1, "an element has no node text");
  CHECK(api->node_set_text(el, W("x"), 1) == -1, "nor can it set one");
  CHECK(api->node_set_text(tail, NULL, 3) == 4, "null characters with a length");
  CHECK(api->node_set_text(tail, W("end"), 3) == 0 && text_is(tail, "end"), "set");
  CHECK(api->node_set_text(tail, NULL, 0) == 0, "emptied");
  text_seen t = {{0}, 9, 0, 0, 0};
  CHECK(api->node_get_text(tail, text_receiver, &t) == 0 && t.calls == 1 && t.null_chars && t.length == 0,
        "empty text is (null, 0)");
  /* The parent is laid out again for the new text. */
  RECT narrow_box = {0, 0, 0, 0}, wide_box = {0, 0, 0, 0};
  api->node_set_text(tail, W("tail"), 4);
  api->get_element_location(texts, &narrow_box, 0x02);
  api->node_set_text(tail, W("a much longer tail than before"), 30);
  api->get_element_location(texts, &wide_box, 0x02);
  CHECK(wide_box.right > narrow_box.right, "wider after the text grew: %d -> %d", narrow_box.right, wide_box.right);
  api->node_set_text(tail, W("tail"), 4);
  /* New nodes carry one reference for the host. */
  HNODE made = NULL, note = NULL;
  CHECK(api->create_text_node(W("x"), 0, &made) == 4 && api->create_text_node(NULL, 1, &made) == 4 &&
            api->create_text_node(W("x"), 1, NULL) == 4,
        "creation checks");
  CHECK(api->create_text_node(W("A"), 1, &made) == 0 && made, "a text node");
  CHECK(api->create_comment_node(W("B"), 1, &note) == 0 && api->node_type(note, &type) == 0 && type == 2,
        "a comment node");
  CHECK(api->node_parent(made, &parent) == -1, "detached: no parent");
  /* Insert positions. */
  HELEMENT root = root_element();
  CHECK(api->node_insert((HNODE)root, 0, made) == 3, "before the root: 3");
  CHECK(api->node_insert(text, 2, made) == 4, "into a text node: 4");
  CHECK(api->node_insert(comment, 0, made) == 0 && child_at(texts, 1) == made, "0: before");
  CHECK(api->node_insert(comment, 0, text) == 2, "a node with a parent: 2");
  CHECK(api->node_child_count(el, &count) == 0 && count == 4, "and nothing changed: %u", count);
  CHECK(api->node_remove(made, 0) == 0 && api->node_child_count(el, &count) == 0 && count == 3, "removed");
  CHECK(api->node_insert(comment, 1, made) == 0 && child_at(texts, 2) == made, "1: after");
  api->node_remove(made, 0);
  CHECK(api->node_insert(el, 2, made) == 0 && child_at(texts, 3) == made, "2: last child");
  api->node_remove(made, 0);
  CHECK(api->node_insert(el, 3, note) == 0 && child_at(texts, 0) == note, "3: first child");
  api->node_remove(note, 0);
  CHECK(api->node_insert(el, 4, made) == 0 && api->node_child_count(el, &count) == 0 && count == 3,
        "other positions: nothing, 0");
  CHECK(api->node_insert(NULL, 0, made) == 4 && api->node_insert(el, 0, NULL) == 4, "nulls");
  CHECK(api->node_remove(NULL, 0) == 4, "remove null");
  CHECK(api->node_add_ref(NULL) == 2 && api->node_release(NULL) == 2, "count null");
  /* A removed element stays bound: its script object still reaches it. */
  HELEMENT holder = scroller;
  api->node_add_ref((HNODE)holder);
  CHECK(api->node_remove((HNODE)holder, 0) == 0, "an element removed");
  CHECK(api->node_parent((HNODE)holder, &parent) == -1, "it has no parent");
  CHECK(api->node_insert((HNODE)hidden, 1, (HNODE)holder) == 0, "and goes back");
  api->node_release((HNODE)holder);
  CHECK(api->node_release(made) == 0 && api->node_release(note) == 0, "the host's references released");
}

/* ---- The same slots from another thread, answered on the UI thread while this one pumps */

static atomic_int worker_done, worker_failures;

static void* worker(void* arg) {
  (void)arg;
  for (int i = 0; i < 5; ++i) {
    RECT r = {0, 0, 0, 0};
    if (api->get_element_location(box, &r, 0x21) != 0 || r.left != 23 || r.bottom != 87)
      atomic_fetch_add(&worker_failures, 1);
    HNODE tail = NULL;
    if (api->node_last_child((HNODE)texts, &tail) != 0 || api->node_set_text(tail, W("from a worker"), 13) != 0)
      atomic_fetch_add(&worker_failures, 1);
    uint32_t handled = 9;
    if (api->send_event(box, 0x208, box, 0, &handled) != 0 || handled != 0) atomic_fetch_add(&worker_failures, 1);
    VALUE args[2] = {{T_INT, 0, 1}, {T_INT, 0, 2}}, out = {0, 0, 0};
    int32_t n = 0;
    if (api->call_scripting_function(box, "add", args, 2, &out) != 0 || api->value_int_data(&out, &n) != 0 || n != 3)
      atomic_fetch_add(&worker_failures, 1);
    api->value_clear(&out);
  }
  atomic_store(&worker_done, 1);
  return NULL;
}

static int worker_finished(void* arg) {
  (void)arg;
  return atomic_load(&worker_done);
}

static void worker_cases(void) {
  pthread_t t;
  pthread_create(&t, NULL, worker, NULL);
  int finished = pump_until(worker_finished, NULL, 20000);
  pthread_join(t, NULL);
  CHECK(finished, "the worker's calls ran while this thread pumped");
  CHECK(atomic_load(&worker_failures) == 0, "%d calls of the worker answered otherwise", atomic_load(&worker_failures));
  HNODE tail = NULL;
  api->node_last_child((HNODE)texts, &tail);
  CHECK(text_is(tail, "from a worker"), "the worker's text is in the document");
  api->node_set_text(tail, W("tail"), 4);
}

static void close_window(void) {
  api->proc(window, 0x0010 /* WM_CLOSE */, 0, 0);
  int quit = 0;
  for (int i = 0; i < 200 && !quit; ++i) quit = pump_messages(0) == 0;
  CHECK(quit, "closed");
  run_message_loop();
  window = NULL;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: c_host_dom LIBRARY_FOLDER\n");
    return 2;
  }
  char path[4096];
  snprintf(path, sizeof path, "%s/libvelkin.so", argv[1]);
  void* lib = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    fprintf(stderr, "c_host_dom: %s\n", dlerror());
    return 2;
  }
  VelkinFunctionTableFn get_table = (VelkinFunctionTableFn)dlsym(lib, "VelkinFunctionTable");
  pump_messages = (VelkinPumpMessagesFn)dlsym(lib, "VelkinPumpMessages");
  run_message_loop = (VelkinRunMessageLoopFn)dlsym(lib, "VelkinRunMessageLoop");
  if (!get_table || !pump_messages || !run_message_loop) return 2;
  api = get_table();

  if (open_document()) {
    location_cases();
    scroll_cases();
    view_state_cases();
    detached_cases();
    handler_cases();
    request_cases();
    script_cases();
    value_cases();
    node_cases();
    worker_cases();
  }
  if (window) close_window();

  printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
