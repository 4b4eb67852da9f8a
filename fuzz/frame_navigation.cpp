// Fuzz target: a page of frames, frame sets, histories, forms, links and style bags chosen by the
// input, driven by clicks, keys (Alt+arrows among them), history moves, splitter drags, form
// submissions into a request capture, script loads into frames and answers to captured requests.
// After every step each frame holds at most one document, and each history's position lies
// within its records. A violation aborts.
//
// Input: byte 0 picks the outer page; then operations, each an opcode byte (modulo the number of
// operations) followed by its argument bytes:
//   0 click: x, y bytes                   1 key: key index, state byte
//   2 history move: history byte, step    3 splitter drag: frame set byte, x, y, dx, dy bytes
//   4 submit: form byte, submitter byte   5 script load: frame byte, document byte
//   6 answer: captured request byte, document byte
//   7 style bag: bag byte, call byte      8 link click: link byte, reason byte
//   9 frame set state: frame set byte, count, lengths
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "html/behaviors/form_ctl.h"
#include "html/behaviors/frame_ctl.h"
#include "html/behaviors/frame_makers.h"
#include "html/behaviors/frameset_ctl.h"
#include "html/behaviors/history_ctl.h"
#include "html/css/length_value.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"
#include "tool/async/request.h"

namespace {

using html::behavior::form_ctl;
using html::behavior::frame_ctl;
using html::behavior::frame_set_ctl;
using html::behavior::history_ctl;

constexpr const char* sheet =
    "<style>frame, iframe { behavior: frame; display: block; width: 160px; height: 90px; border: none }"
    " iframe[history], frame[history] { behavior: history frame }"
    " frameset { behavior: frame-set; display: block; width: 380px; height: 120px }"
    " frameset[history] { behavior: history frame-set } .cols { flow: horizontal }"
    " splitter { display: block; width: 4px; height: 4px; background: gray }"
    " form { behavior: form } a { behavior: hyperlink } style-bag, .bag { behavior: style-bag; display: none }"
    " frameset > frame, frameset > iframe { width: 1*; height: 1* }</style>";

// Outer pages, picked by the first byte.
constexpr const char* outer_pages[] = {
    "<frameset class=cols cols='30%,*' history><iframe name=nav></iframe><splitter></splitter>"
    "<iframe name=content></iframe></frameset><iframe id=plain></iframe>",
    "<iframe history name=main></iframe><form action='http://127.0.0.1:9/go' target=main>"
    "<input name=q value=x><button type=submit name=s value=1>go</button></form>",
    "<frameset rows='40px,*,20px'><frame name=a><hr><frame name=b><splitter></splitter><frame name=c></frameset>"
    "<a href='#x' target=a>x</a><a href='p.htm' target=\"'],a[id='\">odd</a>",
    "<frameset class=cols cols='100px,*,80px' style='direction: rtl' history><iframe name=l></iframe><splitter></splitter>"
    "<iframe name=m></iframe><splitter></splitter><iframe name=r></iframe></frameset>"
    "<div class=bag>p { color: red }</div><p>text</p>",
};

// Documents loaded into frames by script and as answers.
constexpr const char* documents[] = {
    "<p><a href='b.htm' target=content>b</a> <a href='#end'>down</a> <a href='#'>top</a></p><div style='height: 300px'></div><p id=end>end</p>",
    "<form action='../send' method=post enctype='multipart/form-data'><input name=a value=1>"
    "<input type=radio name=r value=x checked><input type=radio name=r value=y><button type=submit>s</button></form>",
    "<iframe history name=inner></iframe><a href='c.htm' target=inner>c</a><a href='x.htm' target=_top>top</a>",
    "<frameset class=cols cols='*,*'><iframe name=n1></iframe><iframe name=n2></iframe></frameset>",
    "<div class=bag>body { background: yellow }</div><a href='parent:x.css' target=main>p</a>",
    "",
    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='5' height='5'/></svg>",
    "<p id=x>x</p><a href='#x'>x</a><a href='d.htm' target=nav>nav</a>",
};
constexpr size_t document_count = sizeof documents / sizeof *documents;

constexpr uint32_t keys[] = {37, 39, 13, 27, 32, 9};
constexpr uint32_t key_states[] = {0, 0x4, 0x24, 0x1, 0x5, 0x2};
constexpr int operation_count = 10;
constexpr int max_operations = 200;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "frame_navigation: %s\n", what);
  std::abort();
}

tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

// Takes every HTML request before it leaves and ends it unanswered; an answer may come later.
class request_capture : public html::ctl {
 public:
  bool on_data_request(html::view*, html::element*, html::request* rq) override {
    if (rq->data_type != html::DATA_HTML || rq->is_done()) return false;
    if (taken.size() < 64) taken.push_back({tool::string(rq->url), tool::handle<html::element>(rq->destination.ptr())});
    rq->done(0);
    return false;
  }
  struct sent {
    tool::string url;
    tool::handle<html::element> requester;
  };
  std::vector<sent> taken;
};

// Every element of the page, nested documents included, in tree order.
void collect(html::element* e, std::vector<html::element*>& out, int depth) {
  if (!e || depth > 64) return;
  out.push_back(e);
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* n = e->child(i);
    if (n && n->is_element()) collect(static_cast<html::element*>(n), out, depth + 1);
  }
}

struct page_parts {
  std::vector<html::element*> frames, histories, framesets, forms, links, bags;
};

page_parts parts_of(html::view* v) {
  page_parts p;
  std::vector<html::element*> all;
  collect(v->current_document(), all, 0);
  for (html::element* e : all) {
    if (e->find_behavior(tool::chars("frame"))) p.frames.push_back(e);
    if (e->find_behavior(tool::chars("history"))) p.histories.push_back(e);
    if (e->find_behavior(tool::chars("frame-set"))) p.framesets.push_back(e);
    if (e->find_behavior(tool::chars("form"))) p.forms.push_back(e);
    if (e->find_behavior(tool::chars("style-bag"))) p.bags.push_back(e);
    if (e->tag_id() == html::tag::t_a) p.links.push_back(e);
  }
  return p;
}

template <typename T>
T* pick(const std::vector<T*>& list, uint8_t b) {
  return list.empty() ? nullptr : list[b % list.size()];
}

void check(html::view* v) {
  page_parts p = parts_of(v);
  for (html::element* f : p.frames) {
    int documents_held = 0;
    for (int i = 0; i < f->child_count(); ++i) {
      html::node* n = f->child(i);
      if (n && n->is_element() && static_cast<html::element*>(n)->is_document()) ++documents_held;
    }
    if (documents_held > 1) fail("a frame holds more than one document");
  }
  for (html::element* h : p.histories) {
    auto* ctl = dynamic_cast<history_ctl*>(h->find_behavior(tool::chars("history")));
    if (ctl && (ctl->position < 0 || ctl->position > ctl->count())) fail("history position outside its records");
  }
}

void settle(html::offscreen_view* v) {
  v->do_idle_now();
  v->flush_updates_now();
  if (html::document* d = v->current_document()) d->layout_at_size(v, {400, 300});
}

void load_into(html::view* v, html::element* frame, size_t doc, const char* name) {
  auto* f = frame ? dynamic_cast<frame_ctl*>(frame->find_behavior(tool::chars("frame"))) : nullptr;
  if (!f) return;
  std::string markup = doc % document_count == 5 ? std::string() : std::string(sheet) + documents[doc % document_count];
  std::string url = std::string("http://127.0.0.1:9/site/") + name;
  tool::handle<html::element> hold(frame);
  f->load_html(v, frame, tool::chars(url.c_str()), as_bytes(markup));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::reader in{data, size};
  fuzz_controls::engine();
  static bool registered = false;
  if (!registered) {
    html::behavior::register_frame_factories();
    registered = true;
  }
  tool::handle<html::offscreen_view> v = fuzz_controls::new_view();
  v->animations_disabled = true;
  tool::handle<request_capture> capture(new request_capture());
  capture->subscriptions = 0xFFFFFFFFu;
  std::string page = std::string("<html><body style='margin:0'>") + sheet +
                     outer_pages[in.byte() % (sizeof outer_pages / sizeof *outer_pages)] + "</body></html>";
  if (!v->load_html(as_bytes(page), tool::chars("http://127.0.0.1:9/site/index.htm"))) return 0;
  v->current_document()->attach_behavior(v, capture);
  settle(v);
  {
    // Every frame starts with a document of its own.
    // Held: a load may take out frames that the markup of an earlier one contained.
    std::vector<tool::handle<html::element>> frames;
    for (html::element* f : parts_of(v).frames) frames.emplace_back(f);
    size_t n = 0;
    for (auto& f : frames)
      if (f->view() == v.ptr()) load_into(v, f, n++, "start.htm");
    settle(v);
  }
  check(v);

  for (int step = 0; in.more() && step < max_operations; ++step) {
    page_parts p = parts_of(v);
    switch (in.byte() % operation_count) {
      case 0: {
        gool::geom::point_t<int> at{in.byte() * 400 / 256, in.byte() * 300 / 256};
        v->on_mouse_raw(html::MOUSE_MOVE, 0, 0, at);
        v->on_mouse_raw(html::MOUSE_DOWN, 1, 0, at);
        v->on_mouse_raw(html::MOUSE_UP, 1, 0, at);
        break;
      }
      case 1: {
        uint32_t key = keys[in.byte() % (sizeof keys / sizeof *keys)];
        uint32_t state = key_states[in.byte() % (sizeof key_states / sizeof *key_states)];
        if (html::element* f = pick(p.frames, in.byte())) v->set_focus_element(f, 0);
        fuzz_controls::press_key(v, key, state);
        break;
      }
      case 2: {
        html::element* h = pick(p.histories, in.byte());
        int8_t n = int8_t(in.byte());
        auto* ctl = h ? dynamic_cast<history_ctl*>(h->find_behavior(tool::chars("history"))) : nullptr;
        if (ctl) {
          tool::handle<html::element> hold(h);
          if (n % 3 == 0)
            ctl->back(v);
          else if (n % 3 == 1)
            ctl->forward(v);
          else
            ctl->go(v, n / 16);
        }
        break;
      }
      case 3: {
        html::element* s = pick(p.framesets, in.byte());
        uint8_t x = in.byte(), y = in.byte();
        int8_t dx = int8_t(in.byte()), dy = int8_t(in.byte());
        if (!s) break;
        gool::geom::point_t<int> o = s->view_position(v), size = s->size();
        gool::geom::point_t<int> at{o.x + (size.x > 0 ? x % size.x : 0), o.y + (size.y > 0 ? y % size.y : 0)};
        v->on_mouse_raw(html::MOUSE_MOVE, 0, 0, at);
        v->on_mouse_raw(html::MOUSE_DOWN, 1, 0, at);
        v->on_mouse_raw(html::MOUSE_MOVE, 1, 0, {at.x + dx, at.y + dy});
        v->on_mouse_raw(html::MOUSE_MOVE, 1, 0, {at.x + 2 * dx, at.y + 2 * dy});
        v->on_mouse_raw(html::MOUSE_UP, 1, 0, {at.x + 2 * dx, at.y + 2 * dy});
        break;
      }
      case 4: {
        html::element* f = pick(p.forms, in.byte());
        uint8_t which = in.byte();
        auto* ctl = f ? dynamic_cast<form_ctl*>(f->find_behavior(tool::chars("form"))) : nullptr;
        if (ctl) {
          tool::handle<html::element> hold(f);
          html::element* submitter = which % 2 ? f->first_element_child() : f;
          ctl->submit(v, f, submitter ? submitter : f);
        }
        break;
      }
      case 5: {
        html::element* f = pick(p.frames, in.byte());
        load_into(v, f, in.byte(), "script.htm");
        break;
      }
      case 6: {
        uint8_t which = in.byte(), doc = in.byte();
        if (capture->taken.empty()) break;
        request_capture::sent s = capture->taken[which % capture->taken.size()];
        if (s.requester && s.requester->view() == v) load_into(v, s.requester, doc, "answer.htm");
        break;
      }
      case 7: {
        html::element* b = pick(p.bags, in.byte());
        uint8_t call = in.byte();
        if (!b) break;
        tool::handle<html::element> hold(b);
        tool::value result;
        const char* names[] = {"activate", "deactivate"};
        if (call % 3 < 2) {
          for (html::ctl* c = b->find_behavior(tool::chars("style-bag")); c; c = nullptr)
            c->on_script_call(v, b, tool::chars(names[call % 3]), 0, nullptr, result);
        } else {
          b->state ^= 0x80;
          html::event_behavior changed(b, b, html::DISABLED_STATUS_CHANGED, 0);
          v->send_event(changed);
        }
        break;
      }
      case 8: {
        html::element* l = pick(p.links, in.byte());
        uint8_t reason = in.byte();
        if (!l) break;
        tool::handle<html::element> hold(l);
        html::event_behavior click(l, l, html::HYPERLINK_CLICK, reason % 3);
        v->send_event(click);
        break;
      }
      case 9: {
        html::element* s = pick(p.framesets, in.byte());
        uint8_t count = in.byte() % 5;
        tool::value list = tool::value::make_array();
        for (uint8_t i = 0; i < count; ++i) {
          uint8_t b = in.byte();
          list.push(b % 4 == 0 ? tool::value(u"x")
                               : tool::value::make_length(int32_t(b) * 1000,
                                                          b % 4 == 1 ? html::length_value::flex : html::length_value::px));
        }
        auto* ctl = s ? dynamic_cast<frame_set_ctl*>(s->find_behavior(tool::chars("frame-set"))) : nullptr;
        if (ctl) ctl->set_state(list);
        break;
      }
    }
    settle(v);
    check(v);
  }
  capture->taken.clear();
  v->window_handlers = nullptr;
  v->close();
  return 0;
}
