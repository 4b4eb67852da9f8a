// The history behaviour: records pushed by the frames inside it, back and forward by swapping a
// record's state into its frame, the Alt+arrow keys, and its script face (the passport "history"
// and the by-name calls).
#include "html/behaviors/history_ctl.h"

#include <algorithm>

#include "html/behaviors/frame_ctl.h"
#include "html/dom/document.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/member_def.h"

namespace html::behavior {

namespace {

using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

constexpr size_t min_capacity = 4;

bool strictly_inside(html::element* e, html::element* ancestor) {
  if (!e || e == ancestor) return false;
  for (html::element* p = e->parent(); p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

value& out_of(VALUE* v) { return *reinterpret_cast<value*>(v); }
const value& arg(const VALUE* argv, size_t i) { return reinterpret_cast<const value*>(argv)[i]; }

history_ctl* history_of(vom_asset_t* a) {
  return dynamic_cast<history_ctl*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
}

int32_t m_back(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  history_ctl* h = history_of(a);
  html::view* v = h ? h->live_view() : nullptr;
  out_of(result) = value(v && h->back(v));
  return 1;
}
int32_t m_forward(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  history_ctl* h = history_of(a);
  html::view* v = h ? h->live_view() : nullptr;
  out_of(result) = value(v && h->forward(v));
  return 1;
}
int32_t m_go(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  history_ctl* h = history_of(a);
  html::view* v = h ? h->live_view() : nullptr;
  out_of(result) = value(v && argc > 0 && h->go(v, arg(argv, 0).get_int(0)));
  return 1;
}
int32_t get_length(vom_asset_t* a, VALUE* out) {
  history_ctl* h = history_of(a);
  if (!h) return 0;
  out_of(out) = value(h->live_view() ? h->position : 0);
  return 1;
}
int32_t get_forward_length(vom_asset_t* a, VALUE* out) {
  history_ctl* h = history_of(a);
  if (!h) return 0;
  out_of(out) = value(h->live_view() ? h->count() - h->position : 0);
  return 1;
}

passport_def history_passport("history", {member_def("back", 0, &m_back), member_def("forward", 0, &m_forward),
                                          member_def("go", 1, &m_go), member_def("length", &get_length),
                                          member_def("forwardLength", &get_forward_length)});

}  // namespace

vom_passport_t* history_ctl::asset_get_passport() { return history_passport.get(); }

tool::chars history_ctl::name() const { return tool::chars("history"); }

const history_ctl::record& history_ctl::at(int i) const {
  static const record empty;
  return i >= 0 && i < count() ? records[size_t(i)] : empty;
}

void history_ctl::resize(int n) {
  if (n < 0) n = 0;
  size_t want = size_t(n);
  if (want > records.capacity()) records.reserve(std::max({min_capacity, want, records.capacity() * 3 / 2}));
  while (records.size() > want) records.pop();
  while (records.size() < want) records.push(record());
}

html::view* history_ctl::live_view() const {
  html::element* e = element.ptr();
  return e ? e->view() : nullptr;
}

bool history_ctl::attached(html::view*, html::element* e) {
  element = e;
  return true;
}

void history_ctl::detached(html::view* v, html::element*) {
  for (int i = count(); i-- > 0;) {
    record& r = records[size_t(i)];
    if (r.document && !r.document->parent()) {
      tool::handle<html::element> d = r.document;
      if (v && d->is_document()) static_cast<html::document*>(d.ptr())->unbind(v);
    }
  }
  resize(0);
  position = 0;
}

void history_ctl::forward_script_values(forward_word_fn forward, void* ctx) {
  for (int i = count(); i-- > 0;) {
    html::element* d = records[size_t(i)].document.ptr();
    if (d && !d->parent() && d->is_document()) forward(ctx, static_cast<html::document*>(d)->script_namespace);
  }
}

void history_ctl::notify(html::view* v) {
  html::element* e = element.ptr();
  if (!v || !e) return;
  html::event_behavior changed(e, e, HISTORY_STATE_CHANGED, 0);
  v->queue_event(changed, false);
}

bool history_ctl::push(html::view* v, html::element* target, html::element* source) {
  html::element* self = element.ptr();
  if (!v || !self || !target || !source) return false;
  resize(position);
  record r;
  r.target = target;
  r.document = source->document();
  if (r.document) r.scroll = r.document->scroll_position();
  r.size = target->size();
  if (strictly_inside(v->focus_element.ptr(), self)) r.focus = v->focus_element;
  records.push(r);
  position = count();
  notify(v);
  return true;
}

bool history_ctl::drop(html::view* v) {
  if (records.is_empty()) return false;
  records.pop();
  position = count();
  notify(v);
  return true;
}

bool history_ctl::swap_with(html::view* v, record& r) {
  tool::handle<html::element> target(r.target.ptr());
  if (!target) return false;
  frame_state_params s;
  s.document = r.document;
  s.focus = r.focus;
  s.scroll = r.scroll;
  s.size = r.size;
  if (!target->dispatch_to_behaviors(v, s)) return false;
  r.document = s.document;
  r.focus = s.focus;
  r.scroll = s.scroll;
  r.size = s.size;
  return true;
}

bool history_ctl::back(html::view* v) {
  if (position <= 0 || position > count() || !swap_with(v, records[size_t(position - 1)])) return false;
  --position;
  notify(v);
  return true;
}

bool history_ctl::forward(html::view* v) {
  if (position < 0 || position >= count() || !swap_with(v, records[size_t(position)])) return false;
  ++position;
  notify(v);
  return true;
}

bool history_ctl::go(html::view* v, int n) {
  bool moved = false;
  for (; n < 0 && back(v); ++n) moved = true;
  for (; n > 0 && forward(v); --n) moved = true;
  return moved;
}

bool history_ctl::on_behavior_event(html::view* v, html::element*, html::event_behavior& evt) {
  switch (evt.type()) {
    case HISTORY_PUSH: return push(v, evt.target, evt.source());
    case HISTORY_DROP: return drop(v);
    case HISTORY_PRIOR: return back(v);
    case HISTORY_NEXT: return forward(v);
    default: return false;
  }
}

bool history_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (evt.type() != KEY_DOWN || !v) return false;
  uint32_t state = evt.keyboard_state();
  if (state != alt_state && state != alt_extended_state) return false;
  uint32_t code = evt.key_code() == key_left ? uint32_t(HISTORY_PRIOR) : evt.key_code() == key_right ? uint32_t(HISTORY_NEXT) : 0u;
  if (!code) return false;
  html::event_behavior step(e, e, code, 0);
  v->queue_event(step, false);
  return true;
}

bool history_ctl::on_script_call(html::view* v, html::element*, tool::chars name, int argc, const tool::value*,
                                 tool::value& result) {
  if (argc != 0 || !v) return false;
  if (name == tool::chars("goBack")) return result = tool::value(back(v)), true;
  if (name == tool::chars("goForward")) return result = tool::value(forward(v)), true;
  if (name == tool::chars("canGoBack")) return result = tool::value(position > 0), true;
  if (name == tool::chars("canGoForward")) return result = tool::value(position < count()), true;
  return false;
}

void register_history_maker() {
  html::set_behavior_maker(tool::chars("history"),
                           [](html::element*) -> tool::handle<html::ctl> { return new history_ctl(); });
  html::ensure_maker_factory(tool::chars("history"));
}

}  // namespace html::behavior
