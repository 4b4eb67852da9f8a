// An element's behaviour chain: linking behaviours by object and by name (with the refusal of one
// that does not fit the element), unlinking, lookups and the queries that go to the first
// behaviour that answers, the chain's update from the "behavior" names of a new style, and the
// broadcast of a behaviour event down a subtree. Every walk holds the behaviour it calls and reads
// its next link after the call: a behaviour may detach itself or others from inside a call.
#include <algorithm>
#include <cstring>
#include <vector>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html {

namespace {

// Exact, case-sensitive: the same block, or the same length and bytes.
bool same_name(tool::chars a, tool::chars b) {
  if (a.length != b.length) return false;
  return a.start == b.start || a.length == 0 || std::memcmp(a.start, b.start, a.length) == 0;
}

bool in_chain(const html::element* e, const html::ctl* b) {
  for (const html::ctl* at = e->first_behavior(); at; at = at->next.ptr())
    if (at == b) return true;
  return false;
}

// The behaviours whose detached call runs: a behaviour detaching itself again from inside that
// call finds itself here and is left alone.
std::vector<const html::ctl*>& detaching_now() {
  thread_local std::vector<const html::ctl*> list;
  return list;
}

}  // namespace

html::ctl* element::first_behavior() const { return rare().behaviors.ptr(); }

bool element::attach_behavior(html::view* v, html::ctl* b) {
  if (!b || in_chain(this, b)) return false;
  tool::handle<html::element> self(this);
  tool::handle<html::ctl> hold(b);
  b->next = nullptr;
  tool::handle<html::ctl>& head = rare_for_write().behaviors;
  if (!head) {
    head = b;
  } else {
    html::ctl* last = head.ptr();
    while (last->next) last = last->next.ptr();
    last->next = b;
  }
  b->attached(v, this);
  return true;
}

bool element::insert_behavior(html::view* v, html::ctl* b) {
  if (!b) return false;
  if (in_chain(this, b)) return true;  // linking it again would close the chain into a ring
  tool::handle<html::element> self(this);
  tool::handle<html::ctl> hold(b);
  b->next = nullptr;
  tool::handle<html::ctl>& head = rare_for_write().behaviors;
  if (b->is_auxiliary() && head && !head->is_auxiliary()) {
    b->next = head->next;
    head->next = b;
  } else {
    b->next = head;
    head = b;
  }
  if (b->attached(v, this)) return in_chain(this, b);  // it may have detached itself
  detach_behavior(v, b);
  if (is_visible(v)) {
    tool::string name(b->name());
    tool::wstring tag_name(node_name().view());
    debug_printf(0, 2, "Creation of behavior %s was rejected by <%S> element. Wrong DOM model.\n", name.c_str(),
                 tag_name.c_str());
  }
  return false;
}

bool element::attach_behavior_by_name(html::view* v, tool::chars name) {
  if (!v) return false;
  tool::handle<html::ctl> made = v->create_behavior(this, name);
  return made && insert_behavior(v, made);
}

bool element::detach_behavior(html::view* v, html::ctl* b) {
  if (!b || !in_chain(this, b)) return false;
  std::vector<const html::ctl*>& busy = detaching_now();
  for (const html::ctl* at : busy)
    if (at == b) return false;
  tool::handle<html::element> self(this);
  tool::handle<html::ctl> hold(b);
  busy.push_back(b);
  b->detached(v, this);
  busy.pop_back();
  // Unlinked where it is now: the call may have changed the chain. Its own next link stays, so
  // that a walk standing on it goes on.
  rare_fields* r = rare_if_any();
  if (!r) return true;
  if (r->behaviors.ptr() == b) {
    r->behaviors = b->next;
    return true;
  }
  for (html::ctl* at = r->behaviors.ptr(); at; at = at->next.ptr())
    if (at->next.ptr() == b) {
      at->next = b->next;
      break;
    }
  return true;
}

bool element::detach_behavior_by_name(html::view* v, tool::chars name) {
  for (html::ctl* at = first_behavior(); at; at = at->next.ptr())
    if (same_name(at->name(), name) && !at->keep_on_detach()) return detach_behavior(v, at);
  return false;
}

void element::detach_all_behaviors(html::view* v) {
  rare_fields* r = rare_if_any();
  if (!r || !r->behaviors) return;
  tool::handle<html::element> self(this);
  std::vector<tool::handle<html::ctl>> former;
  for (html::ctl* at = r->behaviors.ptr(); at; at = at->next.ptr()) former.emplace_back(at);
  r->behaviors = nullptr;
  for (tool::handle<html::ctl>& b : former) b->detached(v, this);
}

html::ctl* element::find_behavior(tool::chars name) const {
  for (html::ctl* at = first_behavior(); at; at = at->next.ptr())
    if (same_name(at->name(), name)) return at;
  return nullptr;
}

void element::behavior_names(tool::array<tool::string>& out) const {
  for (html::ctl* at = first_behavior(); at; at = at->next.ptr()) {
    tool::chars n = at->name();
    if (n.length && n.start[0] != ' ') out.push(tool::string(n));
  }
}

bool element::for_each_behavior(const std::function<bool(html::ctl*)>& fn) {
  tool::handle<html::element> self(this);
  for (tool::handle<html::ctl> at(first_behavior()); at; at = at->next)
    if (fn(at.ptr())) return true;
  return false;
}

bool element::ask_behaviors(html::view* v, gool::geom::rect_t<int>& out) {
  return for_each_behavior([&](html::ctl* b) { return b->get_caret_rect(v, this, out); });
}

html::view_selection* element::selection_provider() {
  for (html::element* e = this; e; e = e->parent())
    for (html::ctl* at = e->first_behavior(); at; at = at->next.ptr())
      if (html::view_selection* s = at->get_selection()) return s;
  return nullptr;
}

bool element_class::behavior_is_editable(html::element* self, html::view* v) const {
  self->used_style(v, nullptr, 0);
  return self->for_each_behavior([self](html::ctl* b) { return b->edits_content(self); });
}

namespace {

const tool::string& behavior_text(const html::style* s) {
  static const tool::string none;
  return s ? s->behavior : none;
}

int32_t display_of(const html::style* s) { return s ? enum_value(s->display) : 0; }

bool not_rendered(const html::style* s) {
  return display_of(s) == display_none || (s && enum_value(s->visibility) == visibility_none);
}

// The names of a "behavior" text split at every blank; the empty pieces between two blanks name
// nothing.
tool::array<tool::string> split_names(const tool::string& text) {
  tool::array<tool::string> out;
  tool::chars t = text.view();
  size_t from = 0;
  for (size_t i = 0; i <= t.length; ++i)
    if (i == t.length || t.start[i] == ' ') {
      if (i > from) out.push(tool::string(tool::chars(t.start + from, i - from)));
      from = i + 1;
    }
  return out;
}

bool listed(const tool::array<tool::string>& names, const tool::string& name) {
  for (const tool::string& n : names)
    if (same_name(n.view(), name.view())) return true;
  return false;
}

}  // namespace

bool element::update_behaviors_from_style(html::view* v, const html::style* previous, const html::style* now) {
  const tool::string& before = behavior_text(previous);
  const tool::string& after = behavior_text(now);
  if (same_name(before.view(), after.view()) && display_of(previous) == display_of(now) &&
      not_rendered(previous) == not_rendered(now))
    return true;
  tool::handle<html::element> self(this);
  bool had_style = computed_ != html::style::shared_empty();
  // The texts are read from the styles, which the chain's calls may replace: keep copies.
  tool::string before_text = before, after_text = after;
  uint32_t saved = flags & flag_behavior_update;
  flags |= flag_behavior_update;
  tool::array<tool::string> wanted = split_names(after_text);
  tool::array<tool::string> current;
  behavior_names(current);
  bool unbinding = (flags & flag_unbinding) != 0;
  if (unbinding || after_text.is_empty() || same_name(after_text.view(), tool::chars("none"))) {
    for (const tool::string& n : current) detach_behavior_by_name(v, n.view());
  } else if (find_behavior(tool::chars("video"))) {
    for (const tool::string& n : current) detach_behavior_by_name(v, n.view());
    for (const tool::string& n : wanted) attach_behavior_by_name(v, n.view());
  } else {
    for (const tool::string& n : current)
      if (!listed(wanted, n)) detach_behavior_by_name(v, n.view());
    for (const tool::string& n : wanted)
      if (!listed(current, n)) attach_behavior_by_name(v, n.view());
  }
  if (v) v->behaviors_changed(this, before_text.view(), after_text.view());
  bool goes_on = !(flags & flag_unbinding) && parent();
  // A behaviour that dropped the element's style while attaching leaves it to be computed again.
  if (goes_on && had_style && computed_ == html::style::shared_empty()) ensure_style(v, document(), true, false);
  flags = (flags & ~flag_behavior_update) | saved;
  return goes_on;
}

bool element::attach_behaviors_now(html::view* v) {
  html::document* d = document();
  if (!v || !d) return false;
  tool::handle<html::element> self(this);
  ensure_style(v, d, true, false);
  return true;
}

bool element::dispatch_to_behaviors(html::view* v, html::method_params& p) {
  tool::handle<html::element> self(this);
  tool::handle<html::ctl> at(first_behavior());
  while (at) {
    tool::handle<html::ctl> next = at->next;
    if ((at->subscriptions & HANDLE_METHOD_CALL) && at->on_method_call(v, this, p)) return true;
    at = next;
  }
  if (p.method_id == METHOD_CLICK && v && is_focusable(v)) v->set_focus_element(this, 0);
  return false;
}

bool element_class::on_event_route(html::element* self, html::view* v, html::event_behavior& evt) const {
  // Depth first in the order of the nested form: an element that handles the event keeps it from
  // its subtree; the target itself is passed over. A work list keeps the stack flat.
  html::element* target = evt.target.ptr();
  if (self != target && self->on_behavior_event(v, evt)) return true;
  std::vector<tool::handle<html::element>> work;
  auto push_children = [&work](html::element* e) {
    size_t mark = work.size();
    e->for_each_child_once([&work](html::element* c) { work.emplace_back(c); });
    std::reverse(work.begin() + std::ptrdiff_t(mark), work.end());
  };
  tool::handle<html::element> hold(self);
  push_children(self);
  while (!work.empty()) {
    tool::handle<html::element> e = work.back();
    work.pop_back();
    if (e.ptr() != target && e->on_behavior_event(v, evt)) continue;
    push_children(e.ptr());
  }
  return false;
}

}  // namespace html
