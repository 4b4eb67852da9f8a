/* A host program in C over the element slots of the table: handles and their counts, navigation,
   receivers, attributes, inline style, states, selector queries, markup insertion, URL combining
   and tree changes, on one headless window. Prints "N passed, N failed".
   Usage: c_host_elements LIBRARY_FOLDER */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "c_host_support.h"

static const VelkinApi* api;
static VelkinPumpMessagesFn pump_messages;

/* ---- Receivers: each keeps what it got, the terminator check and the call count. */

typedef struct received {
  char text[1024];
  uint32_t length;
  int terminated; /* the character after the length was NUL */
  int calls;
} received;

static void narrow_rcv(const char* s, uint32_t n, void* param) {
  received* r = (received*)param;
  r->calls++;
  r->length = n;
  r->terminated = s[n] == 0;
  snprintf(r->text, sizeof r->text, "%.*s", (int)n, s);
}

static void wide_rcv(const VWCHAR* s, uint32_t n, void* param) {
  received* r = (received*)param;
  r->calls++;
  r->length = n;
  r->terminated = s[n] == 0;
  uint32_t i = 0;
  for (; i < n && i + 1 < sizeof r->text; ++i) r->text[i] = s[i] < 128 ? (char)s[i] : '?';
  r->text[i] = 0;
}

static void bytes_rcv(const uint8_t* s, uint32_t n, void* param) {
  received* r = (received*)param;
  r->calls++;
  r->length = n;
  r->terminated = s[n] == 0;
  snprintf(r->text, sizeof r->text, "%.*s", (int)n, (const char*)s);
}

static received fresh(void) {
  received r;
  memset(&r, 0, sizeof r);
  return r;
}

static const char* html_of(HELEMENT he, uint32_t outer) {
  static received r;
  r = fresh();
  api->get_element_html(he, outer, bytes_rcv, &r);
  return r.text;
}

static const char* type_of(HELEMENT he) {
  const char* t = "";
  api->get_element_type(he, &t);
  return t;
}

/* ---- Selector callbacks */

typedef struct matches {
  HELEMENT found[64];
  int calls;
  int stop_after; /* answer non-zero on this call (1-based); 0 never */
} matches;

static int32_t collect(HELEMENT he, void* param) {
  matches* m = (matches*)param;
  if (m->calls < (int)COUNT(m->found)) m->found[m->calls] = he;
  m->calls++;
  return m->stop_after && m->calls >= m->stop_after;
}

static HELEMENT root_of(HWINDOW w) {
  HELEMENT root = NULL;
  api->get_root_element(w, &root);
  return root;
}

/* The first element below the root that the selector matches. */
static HELEMENT find(HWINDOW w, const char* selector) {
  matches m;
  memset(&m, 0, sizeof m);
  m.stop_after = 1;
  api->select_elements(root_of(w), selector, collect, &m);
  return m.calls ? m.found[0] : NULL;
}

static int debug_lines_with(const char* needle);

/* ---- The page */

static const char page[] =
    "<html><body>"
    "<ul id='list'>lead<li class='a'>one</li>mid<li>two</li><li>three</li></ul>"
    "<p id='p' title='t1' lang='en'>para</p>"
    "<div id='sort'><b>a</b>text<b>c</b><b>b</b></div>"
    "<div id='target'><i>x</i></div>"
    "<section id='deep'><div class='outer'><div><span id='leaf'>s</span></div></div></section>"
    "</body></html>";

static HWINDOW window;

static char debug_text[8192];
static void debug_sink(void* param, uint32_t subsystem, uint32_t severity, const VWCHAR* text, uint32_t length) {
  (void)param, (void)subsystem, (void)severity;
  size_t at = strlen(debug_text);
  for (uint32_t i = 0; i < length && at + 1 < sizeof debug_text; ++i)
    debug_text[at++] = text[i] < 128 ? (char)text[i] : '?';
  debug_text[at] = 0;
}
static int debug_lines_with(const char* needle) {
  int n = 0;
  for (const char* at = debug_text; (at = strstr(at, needle)); ++at) ++n;
  return n;
}

static void open_page(void) {
  window = api->create_window(SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS, NULL, NULL, NULL, NULL);
  CHECK(window != NULL, "a window");
  api->setup_debug_output(NULL, NULL, debug_sink); /* the process-wide output */
  api->load_html(window, (const uint8_t*)page, (uint32_t)strlen(page), W("file:///tmp/elements/page.htm"));
  for (int i = 0; i < 5; ++i) pump_messages(0);
}

/* ---- Argument checks in the tables' order: each row a call and the code it must answer. */

static void check_order_cases(void) {
  HELEMENT li = find(window, "li"), out = (HELEMENT)0x1;
  uint32_t u = 77;
  received r = fresh();
  HWINDOW no_window = (HWINDOW)(uintptr_t)0x5eed;
  struct {
    const char* what;
    int32_t got, want;
  } rows[] = {
      {"use null", api->element_use(NULL), 2},
      {"unuse null", api->element_unuse(NULL), 2},
      {"root of no window", api->get_root_element(no_window, NULL), 1},
      {"root null out", api->get_root_element(window, NULL), 4},
      {"focus of no window", api->get_focus_element(no_window, &out), 1},
      {"find of no window", api->find_element(no_window, (POINT){1, 1}, &out), 1},
      {"child count: out before element", api->get_child_count(NULL, NULL), 4},
      {"child count null element", api->get_child_count(NULL, &u), 2},
      {"nth child: out before element", api->get_nth_child(NULL, 0, NULL), 4},
      {"parent: out first", api->get_parent_element(NULL, NULL), 4},
      {"html: receiver first", api->get_element_html(NULL, 1, NULL, NULL), 4},
      {"html null element", api->get_element_html(NULL, 1, bytes_rcv, &r), 2},
      {"text: receiver first", api->get_element_text(NULL, NULL, NULL), 4},
      {"set text null element", api->set_element_text(NULL, W("x"), 1), 2},
      {"attribute count out first", api->get_attribute_count(NULL, NULL), 4},
      {"nth name receiver first", api->get_nth_attribute_name(NULL, 0, NULL, NULL), 4},
      {"nth name index past", api->get_nth_attribute_name(li, 5, narrow_rcv, &r), 4},
      {"nth value index past", api->get_nth_attribute_value(li, 1, wide_rcv, &r), 4},
      {"by name: name first", api->get_attribute_by_name(NULL, NULL, wide_rcv, &r), 4},
      {"by name: receiver before element", api->get_attribute_by_name(NULL, "id", NULL, NULL), 4},
      {"set attribute: name first", api->set_attribute_by_name(NULL, NULL, NULL), 4},
      {"clear attributes null", api->clear_attributes(NULL), 2},
      {"index out first", api->get_element_index(NULL, NULL), 4},
      {"type out first", api->get_element_type(NULL, NULL), 4},
      {"type cb receiver first", api->get_element_type_cb(NULL, NULL, NULL), 4},
      {"style: receiver first", api->get_style_attribute(NULL, "color", NULL, NULL), 4},
      {"set style null element", api->set_style_attribute(NULL, "color", W("red")), 2},
      {"uid out first", api->get_element_uid(NULL, NULL), 4},
      {"by uid: out before window", api->get_element_by_uid(no_window, 1, NULL), 4},
      {"by uid of no window", api->get_element_by_uid(no_window, 1, &out), 1},
      {"by uid unknown", api->get_element_by_uid(window, 0x7FFFFFF0u, &out), 5},
      {"state out first", api->get_element_state(NULL, NULL), 4},
      {"set state null", api->set_element_state(NULL, 1, 0, 0), 2},
      {"select: callback first", api->select_elements_w(NULL, W("li"), NULL, NULL), 4},
      {"select null element", api->select_elements_w(NULL, W("li"), collect, NULL), 2},
      {"closest: element first", api->select_parent_w(NULL, NULL, 0, NULL), 2},
      {"closest null selector", api->select_parent_w(li, NULL, 0, &out), 4},
      {"closest null out", api->select_parent(li, "li", 0, NULL), 4},
      {"markup: bytes first", api->set_element_html(NULL, NULL, 3, 0), 4},
      {"markup zero length", api->set_element_html(li, (const uint8_t*)"<b>", 0, 0), 4},
      {"markup null element", api->set_element_html(NULL, (const uint8_t*)"<b>", 3, 0), 2},
      {"url: buffer first", api->combine_url(NULL, NULL, 4), 4},
      {"url zero length", api->combine_url(li, (VWCHAR*)W("x"), 0), 4},
      {"create: name first", api->create_element(NULL, NULL, &out), 4},
      {"create null out", api->create_element("div", NULL, NULL), 4},
      {"clone: element first", api->clone_element(NULL, NULL), 2},
      {"clone null out", api->clone_element(li, NULL), 4},
      {"insert null element", api->insert_element(NULL, li, 0), 2},
      {"insert null parent", api->insert_element(li, NULL, 0), 2},
      {"detach null", api->detach_element(NULL), 2},
      {"delete null", api->delete_element(NULL), 2},
      {"swap null", api->swap_elements(li, NULL), 2},
      {"swap with itself", api->swap_elements(li, li), 4},
      {"highlight of no window", api->get_highlighted_element(no_window, &out), 1},
      {"set highlight of no window", api->set_highlighted_element(no_window, li), 1},
  };
  for (size_t i = 0; i < COUNT(rows); ++i)
    CHECK(rows[i].got == rows[i].want, "%s: %d, expected %d", rows[i].what, rows[i].got, rows[i].want);
  CHECK(out == (HELEMENT)0x1 && u == 77 && r.calls == 0, "failed calls leave out arguments and receivers alone");
}

/* ---- Navigation, receivers and attributes */

static void navigation_cases(void) {
  HELEMENT root = root_of(window);
  CHECK(root && strcmp(type_of(root), "html") == 0, "the root is the document element: %s", type_of(root));
  HELEMENT ul = find(window, "#list");
  uint32_t n = 0;
  CHECK(api->get_child_count(ul, &n) == 0 && n == 3, "text children are not counted: %u", n);
  HELEMENT second = NULL, out = (HELEMENT)0x1;
  CHECK(api->get_nth_child(ul, 1, &second) == 0 && strcmp(html_of(second, 0), "two") == 0, "child 1: %s",
        html_of(second, 0));
  CHECK(api->get_nth_child(ul, 3, &out) == 4 && out == (HELEMENT)0x1, "an index equal to the count is 4");
  uint32_t index = 9;
  CHECK(api->get_element_index(second, &index) == 0 && index == 1, "element index %u", index);
  HELEMENT parent = NULL;
  CHECK(api->get_parent_element(second, &parent) == 0 && parent == ul, "the parent");
  uint32_t uid = 0;
  HELEMENT by_uid = NULL;
  CHECK(
      api->get_element_uid(second, &uid) == 0 && api->get_element_by_uid(window, uid, &by_uid) == 0 && by_uid == second,
      "an element found again by its uid");

  /* Receivers: NUL-terminated, the length without the terminator. */
  received r = fresh();
  CHECK(api->get_element_type_cb(second, narrow_rcv, &r) == 0 && strcmp(r.text, "li") == 0 && r.length == 2 &&
            r.terminated,
        "tag name %s/%u/%d", r.text, r.length, r.terminated);
  HELEMENT p = find(window, "#p");
  uint32_t count = 0;
  CHECK(api->get_attribute_count(p, &count) == 0 && count == 3, "three attributes: %u", count);
  r = fresh();
  CHECK(api->get_nth_attribute_name(p, 1, narrow_rcv, &r) == 0 && strcmp(r.text, "title") == 0 && r.length == 5 &&
            r.terminated,
        "attribute name %s", r.text);
  r = fresh();
  CHECK(api->get_nth_attribute_value(p, 1, wide_rcv, &r) == 0 && strcmp(r.text, "t1") == 0 && r.length == 2 &&
            r.terminated,
        "attribute value %s", r.text);
  r = fresh();
  CHECK(api->get_attribute_by_name(p, "lang", wide_rcv, &r) == 0 && strcmp(r.text, "en") == 0 && r.terminated,
        "value by name %s", r.text);
  r = fresh();
  CHECK(api->get_attribute_by_name(p, "absent", wide_rcv, &r) == 255 && r.calls == 0, "an absent attribute is 255");
  r = fresh();
  CHECK(api->get_element_html(p, 1, bytes_rcv, &r) == 0 && r.terminated &&
            r.length == strlen("<p id=\"p\" title=\"t1\" lang=\"en\">para</p>") &&
            strcmp(r.text, "<p id=\"p\" title=\"t1\" lang=\"en\">para</p>") == 0,
        "outer html %s (%u)", r.text, r.length);
  r = fresh();
  CHECK(api->get_element_html(p, 0, bytes_rcv, &r) == 0 && strcmp(r.text, "para") == 0 && r.length == 4,
        "inner html %s", r.text);
  r = fresh();
  CHECK(api->get_element_text(p, wide_rcv, &r) == 0 && strcmp(r.text, "para") == 0 && r.length == 4 && r.terminated,
        "text %s", r.text);

  /* Slot 51's pointer stays valid while new tags are added. */
  const char* li_name = type_of(second);
  for (int i = 0; i < 200; ++i) {
    char tag[32];
    snprintf(tag, sizeof tag, "x-grow-%d", i);
    HELEMENT made = NULL;
    api->create_element(tag, NULL, &made);
    api->element_unuse(made);
  }
  CHECK(li_name == type_of(second) && strcmp(li_name, "li") == 0, "tag names never move");

  /* Attribute writes with and without a view. */
  CHECK(api->set_attribute_by_name(p, "title", W("t2")) == 0, "set with a view");
  r = fresh();
  api->get_attribute_by_name(p, "title", wide_rcv, &r);
  CHECK(strcmp(r.text, "t2") == 0, "the new value %s", r.text);
  HELEMENT loose = NULL;
  api->create_element("div", NULL, &loose);
  CHECK(api->set_attribute_by_name(loose, "title", W("x")) == 0 &&
            api->set_attribute_by_name(loose, "title", NULL) == 0 && api->get_attribute_count(loose, &count) == 0 &&
            count == 0,
        "a null value removes the attribute of an element without a view: %u", count);
  CHECK(api->clear_attributes(p) == 0 && api->get_attribute_count(p, &count) == 0 && count == 0, "cleared");
  HELEMENT gone = (HELEMENT)0x1;
  CHECK(api->get_parent_element(loose, &gone) == 0 && gone == NULL, "a detached element has no parent");
  api->element_unuse(loose);
}

/* ---- Inline style, states, highlight and hit test */

static void style_and_state_cases(void) {
  HELEMENT target = find(window, "#target");
  received r = fresh();
  CHECK(api->set_style_attribute(target, "width", W("77px")) == 0 &&
            api->get_style_attribute(target, "width", wide_rcv, &r) == 0 && strstr(r.text, "77") && r.terminated,
        "a runtime style property reads back: %s", r.text);
  r = fresh();
  CHECK(api->set_style_attribute(target, "--shade", W("12px")) == 0 &&
            api->get_style_attribute(target, "--shade", wide_rcv, &r) == 0 && r.calls == 1,
        "a custom property reads: %s", r.text);
  CHECK(api->set_style_attribute(target, NULL, NULL) == 0, "the runtime style dropped");
  for (int i = 0; i < 5; ++i) pump_messages(0);
  r = fresh();
  CHECK(api->get_style_attribute(target, "width", wide_rcv, &r) == 0 && !strstr(r.text, "77"),
        "no runtime width after the drop: %s", r.text);
  HELEMENT loose = NULL;
  api->create_element("div", NULL, &loose);
  CHECK(api->get_style_attribute(loose, "width", wide_rcv, &r) == 3 &&
            api->set_style_attribute(loose, "width", NULL) == 3,
        "no view is 3");

  uint32_t state = 0;
  const uint32_t checked = 0x40, visited = 0x10;
  CHECK(api->set_element_state(loose, checked, 0, 0) == 0 && api->get_element_state(loose, &state) == 0 &&
            (state & checked),
        "a state bit without a view: %x", state);
  CHECK(api->set_element_state(loose, 0, checked, 0) == 0 && api->get_element_state(loose, &state) == 0 &&
            !(state & checked),
        "and cleared: %x", state);
  CHECK(api->set_element_state(target, visited, 0, 1) == 0 && api->get_element_state(target, &state) == 0 &&
            (state & visited),
        "a state bit with a view: %x", state);
  CHECK(api->set_element_state(target, 0, visited, 0) == 0 && api->get_element_state(target, &state) == 0 &&
            !(state & visited),
        "cleared with a view: %x", state);
  api->element_unuse(loose);

  HELEMENT out = (HELEMENT)0x1;
  CHECK(api->get_highlighted_element(window, &out) == 0 && out == NULL, "no highlight at first");
  CHECK(api->set_highlighted_element(window, target) == 0 && api->get_highlighted_element(window, &out) == 0 &&
            out == target,
        "the highlight moves to the element");
  CHECK(
      api->set_highlighted_element(window, NULL) == 0 && api->get_highlighted_element(window, &out) == 0 && out == NULL,
      "and off");
  HELEMENT marked = NULL;
  CHECK(api->create_element("span", NULL, &marked) == 0 && api->insert_element(marked, target, 0) == 0 &&
            api->set_highlighted_element(window, marked) == 0,
        "a new element highlighted");
  CHECK(api->get_highlighted_element(window, &out) == 0 && out == marked, "it is the highlight");
  CHECK(api->delete_element(marked) == 0, "deleted");
  CHECK(api->get_highlighted_element(window, &out) == 0 && out == NULL, "a deleted element is highlighted no more");
  api->element_unuse(marked);
  out = (HELEMENT)0x1;
  CHECK(api->find_element(window, (POINT){-500, -500}, &out) == 0, "a point outside");
  CHECK(api->get_focus_element(window, &out) == 0 && out == NULL, "no focus");
}

/* ---- Selector queries and closest */

static void query_cases(void) {
  HELEMENT ul = find(window, "#list");
  matches m;
  memset(&m, 0, sizeof m);
  CHECK(api->select_elements_w(ul, W("li"), collect, &m) == 0 && m.calls == 3, "three items: %d", m.calls);
  memset(&m, 0, sizeof m);
  m.stop_after = 1;
  CHECK(api->select_elements_w(root_of(window), W("li"), collect, &m) == 0 && m.calls == 1,
        "a non-zero answer stops at once: %d", m.calls);
  memset(&m, 0, sizeof m);
  CHECK(api->select_elements(ul, "ul", collect, &m) == 0 && m.calls == 0, "the root itself is not tested");
  memset(&m, 0, sizeof m);
  debug_text[0] = 0;
  CHECK(api->select_elements_w(ul, W("li[["), collect, &m) == 0 && m.calls == 0, "a bad selector matches nothing");
  CHECK(debug_lines_with("bad selector li[[") == 1, "and is reported: %s", debug_text);

  HELEMENT leaf = find(window, "#leaf"), out = (HELEMENT)0x1;
  CHECK(api->select_parent(leaf, "span", 1, &out) == 0 && out == leaf, "depth 1 gives the element itself");
  out = (HELEMENT)0x1;
  CHECK(api->select_parent(leaf, "div", 1, &out) == 0 && out == NULL, "depth 1 looks no further");
  HELEMENT outer = find(window, ".outer");
  struct {
    const char* selector;
    uint32_t depth;
    HELEMENT want;
  } rows[] = {
      {"div.outer", 2, NULL},  {"div.outer", 3, outer},
      {"div.outer", 0, outer}, {"section", 0, find(window, "#deep")},
      {"html", 0, NULL},       {"body", 0, find(window, "body")},
  };
  for (size_t i = 0; i < COUNT(rows); ++i) {
    out = (HELEMENT)0x1;
    CHECK(api->select_parent_w(leaf, W(rows[i].selector), rows[i].depth, &out) == 0 && out == rows[i].want,
          "closest %s depth %u", rows[i].selector, rows[i].depth);
  }
}

/* ---- Markup at the six positions, URLs */

static void markup_cases(void) {
  HELEMENT target = find(window, "#target");
  struct {
    uint32_t where;
    const char* want; /* the outer markup of #target's parent section, from #target on */
  } rows[] = {
      {0, "<div id=\"target\"><u>0</u></div>"},
      {1, "<div id=\"target\"><u>1</u><u>0</u></div>"},
      {2, "<div id=\"target\"><u>1</u><u>0</u><u>2</u></div>"},
      {4, "<u>4</u><div id=\"target\"><u>1</u><u>0</u><u>2</u></div>"},
      {5, "<u>4</u><div id=\"target\"><u>1</u><u>0</u><u>2</u></div><u>5</u>"},
      {6, "<u>4</u><div id=\"target\"><u>1</u><u>0</u><u>2</u></div><u>5</u>"},
  };
  HELEMENT body = find(window, "body");
  for (size_t i = 0; i < COUNT(rows); ++i) {
    char markup[32];
    snprintf(markup, sizeof markup, "<u>%u</u>", rows[i].where);
    CHECK(api->set_element_html(target, (const uint8_t*)markup, (uint32_t)strlen(markup), rows[i].where) == 0,
          "position %u", rows[i].where);
    const char* now = html_of(body, 0);
    CHECK(strstr(now, rows[i].want) != NULL, "position %u gives %s", rows[i].where, now);
  }
  /* 16-bit text when the first byte is zero and the second is not. */
  const uint8_t wide[] = {0, '<', 0, 'b', 0, '>', 0, 'w', 0, '<', 0, '/', 0, 'b', 0, '>'};
  CHECK(api->set_element_html(target, wide, sizeof wide, 0) == 0 && strcmp(html_of(target, 0), "<b>w</b>") == 0,
        "16-bit markup: %s", html_of(target, 0));
  /* Position 3 replaces the element itself; the handle then stands outside the tree. */
  CHECK(api->set_element_html(target, (const uint8_t*)"<q>3</q>", 8, 3) == 0 && strstr(html_of(body, 0), "<q>3</q>") &&
            !strstr(html_of(body, 0), "id=\"target\""),
        "position 3: %s", html_of(body, 0));
  HELEMENT loose = NULL;
  api->create_element("div", NULL, &loose);
  CHECK(api->set_element_html(loose, (const uint8_t*)"<b>", 3, 0) == 1, "no view is 1");
  CHECK(api->combine_url(loose, (VWCHAR*)W("x"), 2) == 3, "no document is 3");
  api->element_unuse(loose);

  HELEMENT p = find(window, "p");
  VWCHAR buffer[64];
  memcpy(buffer, W("img/a.png"), 20);
  CHECK(api->combine_url(p, buffer, 64) == 0, "combined");
  char text[64];
  size_t i = 0;
  for (; buffer[i] && i + 1 < sizeof text; ++i) text[i] = (char)buffer[i];
  text[i] = 0;
  CHECK(strcmp(text, "file:///tmp/elements/img/a.png") == 0, "relative to the document: %s", text);
  memcpy(buffer, W("data:,zz"), 18);
  CHECK(api->combine_url(p, buffer, 1) == 0 && buffer[0] == 0, "a buffer of one gives an empty text");
  /* Only the given length is read: "data" of "data:,zz" is a relative name. */
  memcpy(buffer, W("data:,zz"), 18);
  CHECK(
      api->combine_url(p, buffer, 4) == 0 && buffer[0] == 'f' && buffer[1] == 'i' && buffer[2] == 'l' && buffer[3] == 0,
      "the URL read at most the length");
}

/* ---- Sorting: text and comment children keep their places */

static int comparisons;
static int32_t by_text(HELEMENT a, HELEMENT b, void* param) {
  (void)param;
  ++comparisons;
  char left[64];
  snprintf(left, sizeof left, "%s", html_of(a, 0));
  return strcmp(left, html_of(b, 0));
}

static void sort_cases(void) {
  HELEMENT div = find(window, "#sort");
  struct {
    uint32_t first, end;
    const char* want;
  } rows[] = {
      {5, 2, "<b>a</b>text<b>c</b><b>b</b>"}, /* first past end: nothing */
      {1, 1, "<b>a</b>text<b>c</b><b>b</b>"},
      {0, 100, "<b>a</b>text<b>b</b><b>c</b>"}, /* the end clamped to the element count */
  };
  for (size_t i = 0; i < COUNT(rows); ++i) {
    comparisons = 0;
    CHECK(api->sort_elements(div, rows[i].first, rows[i].end, by_text, NULL) == 0, "sort %u-%u", rows[i].first,
          rows[i].end);
    CHECK(strcmp(html_of(div, 0), rows[i].want) == 0, "sort %u-%u gives %s", rows[i].first, rows[i].end,
          html_of(div, 0));
    CHECK((rows[i].first < rows[i].end && rows[i].first < 3) == (comparisons > 0), "comparator calls %d", comparisons);
  }
  HELEMENT b = NULL;
  uint32_t index = 9;
  api->get_nth_child(div, 1, &b);
  CHECK(strcmp(html_of(b, 0), "b") == 0 && api->get_element_index(b, &index) == 0 && index == 1,
        "indexes follow the new order: %u", index);
  CHECK(api->sort_elements(div, 0, 3, NULL, NULL) == 4 && api->sort_elements(NULL, 0, 3, by_text, NULL) == 2,
        "a null comparator is 4, a null element 2");
  HELEMENT loose = NULL;
  api->create_element("div", NULL, &loose);
  CHECK(api->sort_elements(loose, 0, 3, by_text, NULL) == 3, "no view is 3");
  api->element_unuse(loose);
}

/* ---- Creating, inserting, detaching, deleting, swapping */

static void tree_cases(void) {
  HELEMENT custom = NULL;
  received r = fresh();
  CHECK(api->create_element("x-custom", W("hello"), &custom) == 0 && strcmp(type_of(custom), "x-custom") == 0,
        "a new tag name: %s", type_of(custom));
  CHECK(strcmp(html_of(custom, 1), "<x-custom>hello</x-custom>") == 0, "with its text: %s", html_of(custom, 1));
  /* Repeated calls on a host-held element keep its children linked. */
  for (int i = 0; i < 3; ++i) api->get_element_text(custom, wide_rcv, &r);
  CHECK(strcmp(r.text, "hello") == 0, "text %s", r.text);

  HELEMENT ul = find(window, "#list");
  CHECK(api->insert_element(custom, ul, 1000) == 0, "insert past the end");
  uint32_t n = 0;
  HELEMENT last = NULL;
  api->get_child_count(ul, &n);
  api->get_nth_child(ul, n - 1, &last);
  CHECK(n == 4 && last == custom, "appended: %u", n);
  HELEMENT first = NULL;
  api->create_element("li", W("zero"), &first);
  CHECK(api->insert_element(first, ul, 0) == 0, "insert at 0");
  CHECK(strncmp(html_of(ul, 0), "lead<li>zero</li><li class=\"a\">one</li>", 39) == 0,
        "before the first element child, after the leading text: %s", html_of(ul, 0));
  HELEMENT parent = NULL;
  CHECK(api->get_parent_element(first, &parent) == 0 && parent == ul, "now connected");
  HELEMENT loose = NULL;
  api->create_element("i", NULL, &loose);
  CHECK(api->insert_element(first, loose, 0) == 2, "a parent without a view is 2");

  /* Detach keeps the element bound; it can be inserted again. */
  uint32_t state = 0;
  api->set_element_state(first, 0x10, 0, 0);
  CHECK(api->detach_element(first) == 0, "detached");
  parent = (HELEMENT)0x1;
  CHECK(api->get_parent_element(first, &parent) == 0 && parent == NULL, "no parent after detach");
  CHECK(api->get_element_state(first, &state) == 0 && (state & 0x10), "its states stay: %x", state);
  CHECK(api->detach_element(first) == 0, "detaching again does nothing");
  CHECK(api->insert_element(first, ul, 0) == 0 && api->get_parent_element(first, &parent) == 0 && parent == ul,
        "inserted again");

  /* Delete: the host's reference keeps the memory. */
  CHECK(api->delete_element(first) == 0, "deleted");
  api->get_child_count(ul, &n);
  CHECK(n == 4 && api->get_parent_element(first, &parent) == 0 && parent == NULL, "gone from the list: %u", n);
  CHECK(strcmp(html_of(first, 1), "<li>zero</li>") == 0, "its memory stays while held: %s", html_of(first, 1));

  /* Clone: a deep copy with one reference of the host's. */
  HELEMENT copy = NULL;
  CHECK(
      api->clone_element(ul, &copy) == 0 && copy != ul && api->get_parent_element(copy, &parent) == 0 && parent == NULL,
      "a clone without a parent");
  char copied[1024];
  snprintf(copied, sizeof copied, "%s", html_of(copy, 0));
  CHECK(strcmp(copied, html_of(ul, 0)) == 0, "the clone's content: %s", copied);
  /* Calls on the host-held clone leave its children linked to it: inserted, they name it. */
  uint32_t counts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) api->get_child_count(copy, &counts[i]);
  CHECK(counts[0] == 4 && counts[1] == 4 && counts[2] == 4, "the clone keeps its children: %u %u %u", counts[0],
        counts[1], counts[2]);
  HELEMENT body = find(window, "body"), item = NULL;
  CHECK(api->insert_element(copy, body, 1000) == 0 && api->get_nth_child(copy, 0, &item) == 0 &&
            api->get_parent_element(item, &parent) == 0 && parent == copy,
        "a child of the inserted clone names it as parent");
  api->delete_element(copy);

  /* Swap */
  HELEMENT one = find(window, "li.a"), p = find(window, "p");
  CHECK(api->swap_elements(one, p) == 0 && api->get_parent_element(p, &parent) == 0 && parent == ul, "swapped places");
  api->swap_elements(one, p);
  CHECK(api->swap_elements(loose, p) == 3, "an element without a view first is 3");

  /* Use and unuse balanced: one use more, then all released. */
  CHECK(api->element_use(first) == 0 && api->element_unuse(first) == 0, "use and unuse");
  api->element_unuse(first);
  api->element_unuse(custom);
  api->element_unuse(copy);
  api->element_unuse(loose);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: c_host_elements LIBRARY_FOLDER\n");
    return 2;
  }
  char path[4096];
  snprintf(path, sizeof path, "%s/libvelkin.so", argv[1]);
  void* lib = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    fprintf(stderr, "c_host_elements: %s\n", dlerror());
    return 2;
  }
  VelkinFunctionTableFn get_table = (VelkinFunctionTableFn)dlsym(lib, "VelkinFunctionTable");
  pump_messages = (VelkinPumpMessagesFn)dlsym(lib, "VelkinPumpMessages");
  if (!get_table || !pump_messages) return 2;
  api = get_table();

  open_page();
  check_order_cases();
  navigation_cases();
  style_and_state_cases();
  query_cases();
  markup_cases();
  sort_cases();
  tree_cases();
  api->setup_debug_output(NULL, NULL, NULL);
  api->proc(window, 0x0010 /* WM_CLOSE */, 0, 0);
  for (int i = 0; i < 20; ++i) pump_messages(0);

  printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
