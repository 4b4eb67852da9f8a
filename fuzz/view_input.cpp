// Fuzz target: a stream of window input driven into a view that shows one of a few small laid-out
// documents, while behaviours on every element act on what they receive: they remove and re-insert
// elements, move the focus, take or release the capture, set the input root, restyle elements and
// queue or send events during dispatch. After every call the capture and the input root must be
// null or elements the view shows (a violation aborts); nothing may crash, leak, hang or trip a
// sanitizer. A virtual list keeps at most 80 children and never a negative count before or after
// its buffer.
//
// Input: byte 0 picks the document (by its value modulo the number of documents: three fixed ones,
// 30 nested blocks, then menus with nested sub-menus, a popup menu and a popup selector, then lists
// and pointer behaviours: two accordions, a virtual list whose data source answers counts taken
// from the input, a marquee, a layer, a swipe pane and a table with a column resizer, then scroll
// bars of every mode with a bound and a free scroll-bar control); then operations
// follow, each an opcode byte (modulo the number of operations) and its argument bytes; missing
// bytes read as 0. Points are two bytes, x = 2b - 8 and y = 2b - 8 (the view is 400 × 300).
// Elements are bytes taken modulo (elements + 1); the extra value is "none".
//   0 move x y buttons       1 press x y buttons      2 release x y buttons    3 double click x y
//   4 wheel x y delta        5 raw mouse code x y buttons state (code from a table, else the byte)
//   6 far move dx dy (two little-endian i16 each, times 4, from the last point) with button 1
//   7 key kind code state    8 touchpad contacts count modifiers
//   9 clock advance lo hi (ms)   10 a view timer fires (index into the armed timers)
//   11 arm a rule: element group code action a1 a2 uses
//   12 act now: action a1 a2      13 focus: kind element   14 window activate flag
//   15 relayout, paint or resize: kind w h   16 idle passes   17 leave-check answer flag
//   18 drop-target call: kind (enter, over, drop, leave, cancel) x y source effect (text data)
// Actions (a1 the element, a2 a second element or a parameter): 0 remove, 1 re-insert under a2,
// 2 focus, 3 focus later, 4 capture, 5 strict capture, 6 input root, 7 release the capture, 8 queue
// a behaviour event, 9 send one now, 10 focus navigation, 11 restyle, 12 disable or enable, 13
// hover re-check, 14 a nested move, 15 an idle pass, 16 start a drag, 17 register a popup showing
// a1 anchored at a2, 18 close popups (one, all, or all later); a2 & 0x80 answers handled.
// LX_VIEW_INPUT_LIST=1 prints the element table (index, id, view position) of the chosen document
// and every action taken.
// Rules: a behaviour on the element, offered an event of the group (0 any, 1 mouse, 2 key, 3 focus,
// 4 behaviour, 5 other) whose code matches (255 any), performs the action `uses` times.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "gool/d2d/application.h"
#include "html/behaviors/accordion_ctl.h"
#include "html/behaviors/column_resizer_ctl.h"
#include "html/behaviors/fileicon_ctl.h"
#include "html/behaviors/layer_ctl.h"
#include "html/behaviors/marquee_ctl.h"
#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/scrollbar_ctl.h"
#include "html/behaviors/swipe_ctl.h"
#include "html/behaviors/vlist_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/clipboard_data.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"
#include "html/view/popup.h"
#include "html/view/touch_contact.h"
#include "vks/bindings/registration.h"

namespace {

using point = gool::geom::point_t<int>;

constexpr int view_width = 400, view_height = 300;
constexpr size_t max_elements = 64;
constexpr size_t max_rules = 16;
constexpr int max_ops = 3000;
constexpr int action_count = 19;
constexpr int max_depth = 3;  // nested actions a behaviour may start from inside a dispatch

const char* const fixed_documents[] = {
    // Nested blocks: hover pairs, clicks on common ancestors, a disabled subtree, an inline span.
    "<html><body style='margin:0'>"
    "<div id=a style='height:100px'><div id=b tabindex=0 style='height:50px; cursor:pointer'></div></div>"
    "<div id=p style='height:100px'><div id=b1 tabindex=2 style='height:50px'></div>"
    "<div id=b2 tabindex=1 style='height:50px'></div></div>"
    "<div id=q style='height:50px'><div id=dis disabled style='height:50px'>"
    "<div id=inner tabindex=0 style='height:50px'></div></div></div>"
    "<div id=r style='height:20px'><span id=s tabindex=0>text</span></div>"
    "</body></html>",
    // Buttons, roles, access keys, focus redirects and a hidden focusable element.
    "<html><body><form id=f>"
    "<button id=ok role='default-button' accesskey='!O'>OK</button>"
    "<button id=cancel role='cancel-button' accesskey='^C'>Cancel</button>"
    "<label id=lab for=name accesskey='!N'>Name</label><input id=name type=text tabindex=3>"
    "<div id=neg tabindex=-1>neg</div><div id=hid style='visibility:hidden' tabindex=0>h</div>"
    "<div id=cap role='window-caption' style='height:30px'>caption</div>"
    "<select id=sel><option>1</option><option>2</option></select>"
    "</form></body></html>",
    // Scroll containers, an absolutely placed box and an inline element.
    "<html><body style='margin:0'>"
    "<div id=sc tabindex=0 style='height:120px; overflow:auto'>"
    "<div id=i1 style='height:200px'>one</div><div id=i2 style='height:200px'>two</div>"
    "<div id=sc2 style='height:80px; overflow:scroll'><div id=j1 style='height:300px; width:900px'>x</div></div>"
    "</div>"
    "<div id=abs style='position:absolute; left:50px; top:50px; width:60px; height:60px'>abs</div>"
    "<span id=inl style='display:inline'>inline <b id=bold>bold</b></span>"
    "</body></html>",
};
constexpr int fixed_count = int(sizeof(fixed_documents) / sizeof(fixed_documents[0]));
// After the fixed ones: 30 nested blocks (made), the menus, the lists, then the scroll bars (each
// new one last, so that the seeds keep their documents).
constexpr int deep_index = fixed_count;
constexpr int lists_index = fixed_count + 2;
constexpr int bars_index = fixed_count + 3;
constexpr int host_index = fixed_count + 4;
constexpr int document_count = fixed_count + 5;

// A menu bar whose drop-down holds a sub-menu with a sub-menu of its own, a popup menu with a
// nested menu, and a popup selector: the view shows their popups, which close mid-event when the
// behaviours remove, restyle or refocus what they stand on.
const char* const menu_document =
    "<html><body style='margin:0'><style>li { display:block; height:16px } li > menu { display:none }"
    " menu:popup { display:block; width:90px } #bar > li { display:inline-block; width:60px }</style>"
    "<menu id=bar style='behavior:menu-bar'>"
    "<li id=file>File<menu id=fm style='behavior:menu'><li id=f1>New</li><li id=f2 disabled>Off</li>"
    "<li id=f3>More<menu id=sm style='behavior:menu'><li id=s1>One</li>"
    "<li id=s2>Deeper<menu id=dm style='behavior:menu'><li id=d1>Leaf</li></menu></li></menu></li></menu></li>"
    "<li id=edit>Edit<menu id=em style='behavior:menu'><li id=e1>Cut</li></menu></li><li id=help>Help</li></menu>"
    "<div id=pm tabindex=0 style='behavior:popup-menu; width:80px; height:20px'>Tools"
    "<menu id=pmm style='behavior:menu'><li id=p1>A</li><li id=p2>B<menu id=pms style='behavior:menu'>"
    "<li id=q1>Q</li></menu></li></menu></div>"
    "<div id=sel style='behavior:popup-selector; width:80px; height:20px' value=2>"
    "<menu id=selm style='behavior:menu'><li value=1>One</li><li value=2>Two</li></menu></div>"
    "</body></html>";

const char* const lists_document =
    "<html><body style='margin:0'><style>div { margin: 1px } .cap { height: 10px }"
    " #vl { behavior: virtual-list; overflow-y: auto; height: 60px; width: 100px }"
    " #vl > * { height: 12px }</style>"
    "<div id=ex style='behavior:expandable-list'><div id=x1><div class=cap>A</div><p>a</p></div>"
    "<div id=x2 default><div class='t caption'>B</div><p>b</p></div></div>"
    "<div id=co style='behavior:collapsible-list'><div id=y1><caption>C</caption><p>c</p></div>"
    "<div id=y2><div role=caption>D</div><p>d</p></div></div>"
    "<div id=vl></div>"
    "<div id=mq style='behavior:marquee; width:60px; height:12px; white-space:nowrap'>marquee text here</div>"
    "<div id=ly style='behavior:layer; width:60px; height:20px'><span>layer</span></div>"
    "<div id=sw style='behavior:swipe; width:80px; height:40px; overflow:scroll'><div style='width:300px;"
    " height:200px'>wide</div></div>"
    "<table id=t style='behavior:column-resizer'><thead><tr><th id=h1 style='width:40px'>a</th>"
    "<th id=h2 style='width:1*'>b</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>"
    "</body></html>";

// Scroll bars of every mode (auto, always, the overlay indicator), a hidden-scroll block driven by a
// bound scroll-bar control beside it, and a free-standing control: presses, holds and drags on the
// bars while the behaviours remove the buddy or take the capture.
const char* const bars_document =
    "<html><body style='margin:0'>"
    "<div id=au tabindex=0 style='width:120px; height:60px; overflow:auto'>"
    "<div id=auc style='height:200px; width:300px'>auto</div></div>"
    "<div id=al style='width:120px; height:60px; overflow:scroll'><div style='height:20px'>always</div></div>"
    "<div id=ind style='width:120px; height:60px; overflow:scroll-indicator'><div style='height:300px'>ind</div></div>"
    "<widget id=fr type=hscrollbar style='behavior:scroll-bar; display:block; width:150px; height:16px'></widget>"
    "<div id=hs style='float:left; width:120px; height:60px; overflow:hidden-scroll'>"
    "<div id=hsc style='height:300px'>bound</div></div>"
    "<widget id=vb type=vscrollbar for='#hs' style='behavior:scroll-bar; float:left; height:60px'></widget>"
    "</body></html>";

// A window drawing its own frame (caption, icon, window buttons, a 4-pixel sizing border), reactor
// and component elements, and file icons and thumbnails: in this document action 16 moves the
// inspector's highlight and action 17 writes a file name made from the input.
const char* const host_document =
    "<html window-resizable='4px' style='height:300px'><body style='margin:0'>"
    "<div id=cap role='window-caption' style='height:30px'>"
    "<div id=ico role='window-icon' style='width:16px; height:16px; display:inline-block'></div>"
    "<button id=min role='window-minimize'>_</button><button id=max role='window-max'>o</button>"
    "<button id=cls role='window-close'>x</button></div>"
    "<div id=corner role='window-corner' style='height:10px'></div>"
    "<reactor id=re type=Missing>r</reactor><component id=co>c {1}</component>"
    "<div id=fi style='behavior:file-icon; width:16px; height:16px'>a.txt</div>"
    "<div id=si style='behavior:shell-icon; width:32px; height:32px' icon-size=large filename='.pdf'></div>"
    "<div id=ft style='behavior:file-thumbnail; width:48px; height:48px' icon-size=x-large filename='x.png'></div>"
    "<p id=para>para</p></body></html>";

// The file names action 17 writes: one space, empty, and names made from the input byte.
tool::wstring file_name_from(uint8_t b) {
  static const char* const exts[] = {".txt", ".pdf", ".png", "", "/", ".."};
  switch (b % 8) {
    case 0: return tool::wstring(u" ");
    case 1: return tool::wstring();
  }
  std::string name = (b & 0x40 ? "/tmp/f" : "f") + std::to_string(b) + exts[(b >> 3) % 6];
  return tool::wstring(tool::chars(name.data(), name.size()));
}

// The thumbnail task's stand-in: answers at once, a small picture or none by turns.
bool stub_thumbnail(tool::wchars, int edge, html::load_file_thumbnail_callback* cb) {
  static unsigned calls = 0;
  tool::handle<html::load_file_thumbnail_callback> hold(cb);
  ++calls;
  if (calls % 3 == 0) return false;  // not started
  int side = edge > 0 && edge <= 48 ? edge : 2;
  cb->on_image(calls % 2 ? tool::handle<gool::bitmap>(new gool::bitmap({side, side}, true)) : nullptr);
  return true;
}

std::string deep_document() {
  std::string m = "<html><body style='margin:0'>";
  for (int i = 0; i < 30; ++i)
    m += "<div tabindex=" + std::to_string(i % 3 - 1) + " style='padding:3px; min-height:4px'>";
  m += "deep";
  for (int i = 0; i < 30; ++i) m += "</div>";
  return m + "</body></html>";
}

struct reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t u8() { return at < size ? data[at++] : 0; }
  int16_t i16() {
    uint16_t lo = u8(), hi = u8();
    return int16_t(lo | (hi << 8));
  }
  point pt() {
    int x = u8() * 2 - 8;
    int y = u8() * 2 - 8;
    return {x, y};
  }
};

// The virtual list's data: each request is answered from the input's next bytes (how many items,
// and counts before and after that may be anything, negative and huge ones included).
class list_source : public html::ctl {
 public:
  explicit list_source(reader* r) : in(r) {}
  bool on_behavior_event(html::view* v, html::element* list, html::event_behavior& evt) override {
    if (evt.code() != html::CONTENT_REQUIRED || evt.is_sinking() || !in) return false;
    int32_t where = evt.data().get_item("where").get_int(0);
    int32_t n = in->u8() % 61;
    if (where == 0) list->clear_children(v);
    for (int32_t i = 0; i < n; ++i) {
      tool::handle<html::element> item(new html::element(uint32_t(html::tag::t_div)));
      if (where < 0) list->insert(0, item, v);
      else list->append(item, v);
    }
    tool::value answer = tool::value::make_map();
    auto count = [&] {
      uint16_t lo = in->u8();
      uint16_t hi = in->u8();
      return int32_t(int16_t(uint16_t(lo | hi << 8)));
    };
    answer.set_item(tool::value::symbol("morebefore"), tool::value(count()));
    answer.set_item(tool::value::symbol("moreafter"), tool::value(count()));
    evt.set_data(answer);
    return true;
  }
  reader* in;
};

// The window stand-in: prints nothing, loads nothing, and answers the leave check as the input says.
class input_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  bool pointer_over = true;
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }
  void animation_stepped(uint32_t, html::element*, html::animation*, int32_t) override {}
  bool is_screen_point_over(point) override { return pointer_over; }
  // The custom frame's window commands change nothing but the recorded state.
  int32_t state = 1;
  int32_t window_state() override { return state; }
  bool set_window_state(int32_t code) override {
    state = code;
    return true;
  }
  bool request_close() override { return true; }
  // Popups the view shows join its list and are placed at once, as a window's would be.
  html::popup* create_popup_window(html::element* e, html::element* anchor, int mode,
                                   std::function<gool::geom::rect_t<int>()> place, int) override {
    if (child_popups.size() >= 8) return nullptr;
    tool::handle<html::popup> p(new html::popup());
    p->window_type = mode;
    p->set_root(e);
    p->set_anchor(anchor);
    p->set_return_focus(focus_element);
    child_popups.push(p);
    place();
    return p;
  }
};

struct rule {
  uint8_t element = 0, group = 0, code = 0, action = 0, a1 = 0, a2 = 0, uses = 0;
};

struct session;

// Runs the armed rules: as a behaviour of one element (index), or as a window-level handler
// (index -1), which runs the rules of the event's target in every pass it sees.
class actor : public html::ctl {
 public:
  actor(session* s, ptrdiff_t i) : owner(s), index(i) {}
  tool::chars name() const override { return tool::chars("fuzz-actor"); }
  bool on_mouse(html::view*, html::element*, html::event_mouse& e) override { return offer(1, e); }
  bool on_key(html::view*, html::element*, html::event_key& e) override { return offer(2, e); }
  bool on_focus(html::view*, html::element*, html::event_focus& e) override { return offer(3, e); }
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& e) override { return offer(4, e); }
  bool on_gesture(html::view*, html::element*, html::event_gesture& e) override { return offer(5, e); }
  bool on_exchange(html::view*, html::element*, html::event_exchange& e) override { return offer(5, e); }
  bool on_scroll(html::view*, html::element*, html::event_scroll& e) override { return offer(5, e); }
  bool on_command(html::view*, html::element*, html::event_command& e) override { return offer(5, e); }
  bool offer(uint8_t group, html::event& e);
  session* owner;
  ptrdiff_t index;
};

void fail(const char* what) {
  std::fprintf(stderr, "view_input: %s\n", what);
  std::abort();
}

struct session {
  tool::handle<input_view> view;
  std::vector<tool::handle<html::element>> elements;  // index 0 is the document
  std::vector<rule> rules;
  int depth = 0;
  bool host = false;  // the document is the host document
  bool trace = false;  // LX_VIEW_INPUT_LIST also prints the actions taken

  html::element* pick(uint8_t b) {
    size_t i = b % (elements.size() + 1);
    return i < elements.size() ? elements[i].ptr() : nullptr;
  }

  // Shown by the view: in the view's document, not in a subtree taken out of it.
  bool shown(html::element* e) {
    html::document* d = view->current_document();
    return d && view->owns(e) && (e == d || e->is_inside(d, false));
  }
  // The capture and the input root are null or shown by the view, after every call.
  void check() {
    html::element* c = view->capture_element.ptr();
    if (c && !shown(c)) fail("the capture is an element the view does not show");
    html::element* r = view->input_root.ptr();
    if (r && !shown(r)) fail("the input root is an element the view does not show");
    html::element* marked = view->get_highlighted_element();
    if (marked && !shown(marked)) fail("the highlight marks an element the view does not show");
    for (const tool::handle<html::element>& e : elements) {
      auto* list = dynamic_cast<html::behavior::vlist_ctl*>(e->find_behavior(tool::chars("virtual-list")));
      if (!list) continue;
      if (list->child_count() > html::behavior::vlist_ctl::buffer_limit) fail("a virtual list holds over 80 children");
      if (list->items_before < 0 || list->items_after < 0) fail("a virtual list counts negative items");
    }
  }

  void act(uint8_t action, uint8_t a1, uint8_t a2) {
    if (depth >= max_depth) return;
    if (trace) std::fprintf(stderr, "action %d on %d, %d (depth %d)\n", action % action_count, a1, a2, depth);
    ++depth;
    tool::handle<input_view> v = view;
    html::element* e = pick(a1);
    html::element* other = pick(a2);
    switch (action % action_count) {
      case 0:  // remove
        if (e && !e->is_document() && e->parent() && !(e->parent()->is_document() && a2 & 1)) e->detach(false, v);
        break;
      case 1:  // re-insert under another element, at an index or at the end
        if (e && other && !e->is_document() && !e->parent() && !other->is_inside(e, true) && other->document()) {
          tool::handle<html::element> held(e);
          if (a2 & 1)
            other->insert(int(a2 >> 1) % (other->child_count() + 1), e, v);
          else
            other->append(e, v);
        }
        break;
      case 2: v->set_focus_element(e, a2 % 5, a2 & 0x80); break;
      case 3: v->set_focus_async(e); break;
      case 4: v->set_capture(e); break;
      case 5: v->set_capture_strict(e); break;
      case 6: v->set_input_root(e); break;
      case 7: v->set_capture(nullptr); break;
      case 8: {  // queue a behaviour event
        static const uint32_t codes[] = {html::CLOSE_POPUP, html::CLOSE_POPUPS_INSIDE, html::ACTIVATE_CHILD,
                                         html::BUTTON_CLICK, html::CUSTOM, html::VISUAL_STATUS_CHANGED,
                                         html::POPUP_DISMISSED, html::CONTEXT_MENU_REQUEST};
        html::event_behavior evt(other, e, codes[a2 % 8], a2 >> 3);
        v->queue_event(evt, a2 & 0x40);
        break;
      }
      case 9: {  // send a behaviour event now
        html::event_behavior evt(other, e, a2 & 1 ? html::ACTIVATE_CHILD : html::CLOSE_POPUPS_INSIDE, 0);
        v->send_event(evt);
        break;
      }
      case 10: v->focus_next(a2 % 10); break;
      case 11: {  // restyle: hidden, inline, none, scrolling or plain
        static const char16_t* const styles[] = {u"display:none", u"display:inline", u"visibility:hidden",
                                                 u"overflow:auto; height:40px", u""};
        if (e) {
          e->attributes.set(html::attribute_names::a_style, tool::wstring(styles[a2 % 5]));
          v->schedule_element_update(e);
        }
        break;
      }
      case 12:  // disable or enable
        if (e) {
          if (a2 & 1)
            e->state |= html::state_disabled;
          else
            e->state &= ~html::state_disabled;
        }
        break;
      case 13: v->recheck_mouse(a2 & 1); break;
      case 14: v->on_mouse_raw(html::MOUSE_MOVE, 0, 0, {a1 * 2 - 8, a2 * 2 - 8}); break;
      case 15: v->do_idle_now(); break;
      case 16:  // start a drag of the element (the window's drag loop takes nothing)
        if (host) {  // the host document: the inspector's highlight moves (or goes, for null)
          v->set_highlighted_element(e);
          break;
        }
        if (e) {
          tool::handle<html::clipboard::data> data(new html::clipboard::data());
          data->set_item(new html::clipboard::text_item(tool::wchars(u"dragged")));
          v->start_drag(e, data, a2 & 7);
        }
        break;
      case 17:  // a popup registered by hand, as the window layer would after showing it
        if (host) {  // the host document: a file name written, then the picture asked for
          if (e) {
            e->set_attribute(html::attribute_name_to_id(tool::chars("filename")), file_name_from(a2), v);
            e->foreground_image(v);
          }
          break;
        }
        if (e && other && e != other && v->child_popups.size() < 8) {
          tool::handle<html::popup> shown(new html::popup());
          shown->set_root(e);
          shown->set_anchor(other);
          shown->popup_kind = 1 + (a2 & 1);
          v->child_popups.push(shown);
        }
        break;
      case 18:
        if (a2 % 3 == 0 && e) v->close_popup(e, a2 & 4);
        else if (a2 % 3 == 1) v->close_all_popups();
        else v->post_close_all_popups();
        break;
    }
    --depth;
  }

  void run(reader& in);
};

bool actor::offer(uint8_t group, html::event& e) {
  bool answer = false;
  size_t at = size_t(index);
  if (index < 0) {
    html::element* target = e.target.ptr();
    for (at = 0; at < owner->elements.size() && owner->elements[at].ptr() != target; ++at) {}
    if (at == owner->elements.size()) return false;
  }
  for (rule& r : owner->rules) {
    if (r.uses == 0 || r.element % (owner->elements.size() + 1) != at) continue;
    if (r.group != 0 && r.group != group) continue;
    if (r.code != 255 && r.code != (e.code() & 0xFF)) continue;
    --r.uses;
    if (r.a2 & 0x80) answer = true;
    owner->act(r.action, r.a1, r.a2);
  }
  return answer;
}

html::element* fixture(session& s, int which) {
  std::string markup = which < fixed_count    ? std::string(fixed_documents[which])
                       : which == deep_index ? deep_document()
                       : which == lists_index ? std::string(lists_document)
                       : which == bars_index ? std::string(bars_document)
                       : which == host_index ? std::string(host_document)
                                             : std::string(menu_document);
  if (which == host_index) {
    s.host = true;
    s.view->set_resizable(1);
  }
  if (!s.view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                         tool::chars("file:///fuzz/input.htm")))
    return nullptr;
  html::document* d = s.view->current_document();
  if (!d) return nullptr;
  s.view->flush_updates_now();
  d->layout_at_size(s.view, {view_width, view_height});
  if (s.host) s.view->set_window_frame(true);
  return d;
}

void session::run(reader& in) {
  static const uint32_t raw_codes[] = {html::MOUSE_ENTER, html::MOUSE_LEAVE, html::MOUSE_MOVE, html::MOUSE_UP,
                                       html::MOUSE_DOWN, html::MOUSE_DCLICK, html::MOUSE_WHEEL, html::MOUSE_TICK,
                                       html::MOUSE_IDLE, html::MOUSE_TCLICK, 252, 253, html::MOUSE_DRAG_REQUEST,
                                       html::MOUSE_CLICK, html::MOUSE_HIT_TEST, html::MOUSE_CHECK, 0x10002};
  static const uint32_t keys[] = {9, 13, 27, 32, 37, 38, 39, 40, 33, 34, 35, 36, 0x12, 'O', 'C', 'N', 'A', 46, 8, 116};
  tool::handle<input_view> v = view;
  point last{0, 0};
  for (int n = 0; n < max_ops && !in.done(); ++n) {
    uint8_t op = in.u8() % 19;
    switch (op) {
      case 0: case 1: case 2: {
        point p = in.pt();
        uint32_t buttons = in.u8() & 7;
        v->on_mouse_raw(op == 0 ? html::MOUSE_MOVE : op == 1 ? html::MOUSE_DOWN : html::MOUSE_UP, buttons, 0, p);
        last = p;
        break;
      }
      case 3: {
        point p = in.pt();
        v->on_mouse_raw(html::MOUSE_DCLICK, 1, 0, p);
        last = p;
        break;
      }
      case 4: {
        point p = in.pt();
        int32_t delta = int8_t(in.u8()) * 120;
        v->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(delta) << 16, 0, p);
        break;
      }
      case 5: {
        uint8_t c = in.u8();
        constexpr size_t code_count = sizeof(raw_codes) / sizeof(raw_codes[0]);
        uint32_t code = c < code_count * 8 ? raw_codes[c % code_count] : c;
        point p = in.pt();
        uint32_t buttons = in.u8();
        uint32_t state = in.u8();
        v->on_mouse_raw(code, buttons, state, p);
        last = p;
        break;
      }
      case 6: {
        int dx = in.i16() * 4, dy = in.i16() * 4;
        point p{last.x + dx, last.y + dy};
        v->on_mouse_raw(html::MOUSE_MOVE, 1, 0, p);
        last = p;
        break;
      }
      case 7: {
        uint8_t kind = in.u8() % 5;
        uint8_t k = in.u8();
        uint32_t key = k < 200 ? keys[k % (sizeof(keys) / sizeof(keys[0]))] : k;
        uint32_t state = in.u8() & 0x47;
        v->on_key(kind, key, state);
        break;
      }
      case 8: {
        tool::array<html::touch_contact> contacts;
        uint8_t count = in.u8() % 4;
        for (uint8_t i = 0; i < count; ++i) contacts.push(html::touch_contact{i, 10 * i, 10 * i});
        v->on_touchpad_contacts(contacts, in.u8() & 7);
        break;
      }
      case 9: {
        uint32_t ms = in.u8() | (uint32_t(in.u8() & 7) << 8);
        v->advance(ms);
        break;
      }
      case 10: {
        uint8_t i = in.u8();
        if (!v->platform_timers.empty()) v->on_timer(v->platform_timers[i % v->platform_timers.size()].system_id);
        else v->on_timer(i);
        break;
      }
      case 11: {
        rule r;
        r.element = in.u8();
        r.group = in.u8() % 6;
        r.code = in.u8();
        r.action = in.u8();
        r.a1 = in.u8();
        r.a2 = in.u8();
        r.uses = in.u8() % 5 + 1;
        if (rules.size() == max_rules) rules.erase(rules.begin());
        rules.push_back(r);
        break;
      }
      case 12: {
        uint8_t action = in.u8(), a1 = in.u8(), a2 = in.u8();
        act(action, a1, a2);
        break;
      }
      case 13: {
        uint8_t kind = in.u8();
        html::element* e = pick(in.u8());
        if (kind & 0x80) v->set_focus_element(e, kind % 5);
        else v->focus_next(kind % 10);
        break;
      }
      case 14: v->on_window_activate(in.u8() & 1); break;
      case 15: {
        uint8_t kind = in.u8() % 3;
        int w = in.u8() * 2, h = in.u8() * 2;
        if (kind == 0) {
          v->flush_updates_now();
          if (html::document* d = v->current_document()) d->layout_at_size(v, {view_width, view_height});
        } else if (kind == 1) {
          v->paint();
        } else {
          v->set_client_size({w, h});
          v->on_size({w, h});
        }
        break;
      }
      case 16: v->run_idle(8); break;
      case 17: v->pointer_over = in.u8() & 1; break;
      case 18: {
        uint8_t kind = in.u8() % 5;
        point p = in.pt();
        html::element* source = pick(in.u8());
        uint32_t effect = in.u8() & 7;
        tool::handle<html::clipboard::data> data(new html::clipboard::data());
        data->set_item(new html::clipboard::text_item(tool::wchars(u"dropped")));
        if (kind == 0) v->on_drag_enter(&effect, data, p, source);
        else if (kind == 1) v->on_drag_over(&effect, data, p, source);
        else if (kind == 2) v->on_drop(&effect, data, p, source);
        else if (kind == 3) v->on_drag_leave(source);
        else v->on_drag_cancel(source);
        break;
      }
    }
    check();
  }
  v->run_idle(8);
  check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  html::behavior::register_menu_makers();
  html::behavior::register_accordion_makers();
  html::behavior::register_vlist_maker();
  html::behavior::register_marquee_maker();
  html::behavior::register_layer_maker();
  html::behavior::register_swipe_makers();
  html::behavior::register_column_resizer_maker();
  html::behavior::register_scrollbar_maker();
  html::behavior::register_file_icon_factories();
  html::behavior::set_thumbnail_starter(stub_thumbnail);
  vks::register_reactor_behavior();
  reader in{data, size};
  session s;
  s.view = new input_view(app.ptr(), {view_width, view_height}, {96, 96});
  html::current_view_scope scope(s.view);
  s.view->set_clock(10000);
  int which = in.u8() % document_count;
  html::element* root = fixture(s, which);
  tool::handle<list_source> source(new list_source(&in));
  if (root && which == lists_index) {
    // The source answers the first fill too: it is attached before the posted fill runs.
    if (html::element* vl = s.view->current_document()->element_by_id(tool::wchars(u"vl"))) vl->attach_behavior(s.view, source);
  }
  if (root) {
    std::vector<html::element*> found;
    fuzz_page::collect_elements(root, found, max_elements);
    for (html::element* e : found) s.elements.emplace_back(e);
    for (size_t i = 0; i < s.elements.size(); ++i)
      s.elements[i]->attach_behavior(s.view, new actor(&s, ptrdiff_t(i)));
    s.view->attach_window_handler(new actor(&s, -1));
    // LX_VIEW_INPUT_LIST prints the element table, for writing seeds by hand.
    s.trace = std::getenv("LX_VIEW_INPUT_LIST") != nullptr;
    if (s.trace)
      for (size_t i = 0; i < s.elements.size(); ++i) {
        html::element* e = s.elements[i].ptr();
        gool::geom::point_t<int> at = e->view_position(s.view);
        std::string id;
        for (char16_t c : e->attributes.get(html::attribute_names::a_id).view()) id += char(c);
        std::fprintf(stderr, "%zu %s at %d,%d\n", i, id.c_str(), at.x, at.y);
      }
    s.run(in);
  }
  source->in = nullptr;
  s.view->close();
  s.view->window_handlers = nullptr;
  s.rules.clear();
  s.elements.clear();
  return 0;
}
