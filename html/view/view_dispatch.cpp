// The dispatch phases of a view: who sees an event in which order. Every send offers the event to
// the view's own handler, the window-level chain, the element path sinking (root to target) and
// bubbling (target to root), then the chain and the view again; HANDLED never stops a pass.
//
// Invariant: no handler can crash a send. The path is collected into counted handles before a pass
// (no recursion per level, so a deep tree costs no stack), the chain walk holds the current and the
// next node, and an element that left this view by the time its turn comes is skipped.
#include <vector>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/focus_dispatcher.h"
#include "html/dom/document.h"
#include "html/view/view.h"

namespace html {

namespace {

using element_handle = tool::handle<html::element>;

// The elements from `start` up through event parents, leaving out `stop` and what lies above it:
// index 0 is the start, the last index the outermost.
std::vector<element_handle> collect_path(html::view* v, html::element* start, html::element* stop) {
  std::vector<element_handle> path;
  for (html::element* e = start; e && e != stop; e = html::view::event_parent(e, v)) path.emplace_back(e);
  return path;
}

// Which elements of a collected path still belong to the view. Worked out from the outermost
// element down: an element whose event parent is still the next element of the path belongs
// exactly when that one does, so only a broken link costs a full look-up. The answers are worked
// out again after the view reports a tree change or when a link is found broken.
class path_membership {
 public:
  path_membership(html::view* v, const std::vector<element_handle>& path) : v_(v), path_(path) { compute(); }

  bool belongs(size_t i) {
    if (v_->tree_generation != generation_ || !link_holds(i)) compute();
    return ok_[i] != 0;
  }

 private:
  bool link_holds(size_t i) const {
    return i + 1 >= path_.size() || html::view::event_parent(path_[i], v_) == path_[i + 1].ptr();
  }
  void compute() {
    generation_ = v_->tree_generation;
    ok_.assign(path_.size(), 0);
    for (size_t i = path_.size(); i-- > 0;) {
      if (i + 1 < path_.size() && link_holds(i))
        ok_[i] = ok_[i + 1];
      else
        ok_[i] = v_->owns(path_[i]) ? 1 : 0;
    }
  }

  html::view* v_;
  const std::vector<element_handle>& path_;
  std::vector<uint8_t> ok_;
  uint64_t generation_ = 0;
};

// The window-level chain in order, holding the current and the next node, so that a handler may
// detach itself or another handler during the walk. Nodes whose mask lacks the group are passed.
template <typename Call>
void walk_chain(html::view* v, uint32_t group, html::event& evt, Call call) {
  tool::handle<html::ctl> at = v->window_handlers;
  while (at) {
    tool::handle<html::ctl> next = at->next;
    if ((at->subscriptions & group) && call(at.ptr())) evt.set_handled();
    at = next;
  }
}

// The operations of one event group: the handler's and the element's.
struct mouse_ops {
  static constexpr uint32_t group = HANDLE_MOUSE;
  static bool handler(html::event_handler* h, html::view* v, html::element* e, event_mouse& evt) {
    return h->on_mouse(v, e, evt);
  }
  static bool element(html::element* e, html::view* v, event_mouse& evt) { return e->on_mouse(v, evt); }
};
struct gesture_ops {
  static constexpr uint32_t group = HANDLE_GESTURE;
  static bool handler(html::event_handler* h, html::view* v, html::element* e, event_gesture& evt) {
    return h->on_gesture(v, e, evt);
  }
  static bool element(html::element* e, html::view* v, event_gesture& evt) { return e->on_gesture(v, evt); }
};
struct exchange_ops {
  static constexpr uint32_t group = HANDLE_EXCHANGE;
  static bool handler(html::event_handler* h, html::view* v, html::element* e, event_exchange& evt) {
    return h->on_exchange(v, e, evt);
  }
  static bool element(html::element* e, html::view* v, event_exchange& evt) { return e->on_exchange(v, evt); }
};
struct key_ops {
  static constexpr uint32_t group = HANDLE_KEY;
  static bool handler(html::event_handler* h, html::view* v, html::element* e, event_key& evt) {
    return h->on_key(v, e, evt);
  }
  static bool element(html::element* e, html::view* v, event_key& evt) { return e->on_key(v, evt); }
};
struct command_ops {
  static constexpr uint32_t group = HANDLE_COMMAND;
  static bool handler(html::event_handler* h, html::view* v, html::element* e, event_command& evt) {
    return h->on_command(v, e, evt);
  }
  static bool element(html::element* e, html::view* v, event_command& evt) { return e->on_command(v, evt); }
};
struct behavior_ops {
  static constexpr uint32_t group = HANDLE_BEHAVIOR_EVENT;
  static bool handler(html::event_handler* h, html::view* v, html::element* e, event_behavior& evt) {
    return h->on_behavior_event(v, e, evt);
  }
  static bool element(html::element* e, html::view* v, event_behavior& evt) {
    return e->on_behavior_event(v, evt);
  }
};

// Points the event's element position at the element about to be offered it.
template <typename E>
void locate_for(html::view*, html::element*, E&) {}
void locate_for(html::view* v, html::element* e, event_mouse& evt) { evt.locate_in(v, e); }
void locate_for(html::view* v, html::element* e, event_gesture& evt) { evt.pos = e->view_to_local(v, evt.view_pos); }
void locate_for(html::view* v, html::element* e, event_exchange& evt) { evt.pos = e->view_to_local(v, evt.view_pos); }

// One element pass over the path from `start` up to below `stop`: outermost first while sinking,
// start first while bubbling. `first` takes the first element that answered true.
template <typename Ops, typename E>
bool element_pass(html::view* v, html::element* start, html::element* stop, E& evt, bool sinking, bool whole_path,
                  bool locate, html::element** first_raw, element_handle* first_held) {
  std::vector<element_handle> path =
      whole_path ? collect_path(v, start, stop) : std::vector<element_handle>{element_handle(start)};
  path_membership members(v, path);
  size_t n = path.size();
  for (size_t k = 0; k < n; ++k) {
    size_t i = sinking ? n - 1 - k : k;
    if (!members.belongs(i)) {
      if (sinking) continue;  // a later (inner) element may still belong
      break;                  // bubbling ends at the first element that left
    }
    html::element* e = path[i];
    if (locate) locate_for(v, e, evt);
    if (Ops::element(e, v, evt)) {
      evt.set_handled();
      if (first_raw && !*first_raw) *first_raw = e;
      if (first_held && !*first_held) *first_held = e;
    }
  }
  return evt.is_handled();
}

// The pointer-like sequence (mouse, gesture, exchange) from the target correction on.
template <typename Ops, typename E>
bool pointer_phases(html::view* v, html::element* target, E& evt) {
  if (!target || !target->view()) return false;
  element_handle held(v->enabled_target(target));
  if (!held) return false;
  tool::handle<html::view> hold_view(v);
  element_handle root(v->root_element);
  evt.code_word |= SINKING;
  if (Ops::handler(v, v, held, evt)) evt.set_handled();
  walk_chain(v, Ops::group, evt, [&](html::ctl* c) { return Ops::handler(c, v, root, evt); });
  element_pass<Ops>(v, held, nullptr, evt, true, true, true, nullptr, nullptr);
  evt.code_word &= ~SINKING;
  element_pass<Ops>(v, held, nullptr, evt, false, true, true, nullptr, nullptr);
  walk_chain(v, Ops::group, evt, [&](html::ctl* c) { return Ops::handler(c, v, root, evt); });
  if (Ops::handler(v, v, held, evt)) evt.set_handled();
  return evt.is_handled();
}

// Whether the element is inside the other through layout parents (a popup's owner counting), the
// element itself included.
bool inside_layout(html::view* v, html::element* e, html::element* container) {
  for (; e; e = html::view::event_parent(e, v))
    if (e == container) return true;
  return false;
}

// The input root when the target lies outside it (layout parents), else the target.
html::element* confine_pointer_target(html::view* v, html::element* target) {
  html::element* root = v->input_root.ptr();
  if (root && target && !inside_layout(v, target, root)) return root;
  return target;
}

// "-disabled" set to anything but the boolean false in the element's own used style.
bool disabled_by_style(html::element* e) {
  static const uint32_t id = uint32_t(attribute_name_to_id(tool::chars("-disabled")));
  html::style* s = e->current_style();
  if (!s) return false;
  const tool::value* v = s->custom_properties.get(id);
  if (!v) return false;
  return !(v->is_bool() && !v->get_bool());
}

}  // namespace

// ---- Element relations

html::element* view::event_parent(html::element* e, html::view* v) {
  // A detached element reads the document it left as its parent: it has no event parent.
  if (!e || (!e->is_connected() && !e->is_document())) return nullptr;
  if (e->state & state_popup) {
    html::element* owner = e->rare().popup_owner_.ptr();
    if (owner && owner->is_connected()) return owner;
    if (v)
      if (html::element* root = v->popup_root_for(e)) return root;
  }
  return e->parent();
}

bool view::owns(html::element* e) {
  return e && (e->is_connected() || e->is_document()) && e->view() == this;
}

html::element* view::enabled_target(html::element* e) {
  html::element* candidate = nullptr;
  for (html::element* at = e; at; at = event_parent(at, this)) {
    if (!candidate) candidate = at;
    if ((at->state & state_disabled) || disabled_by_style(at)) candidate = nullptr;
  }
  return candidate;
}

// ---- The view's own handler

bool view::on_behavior_event(html::view*, html::element*, html::event_behavior& evt) {
  if (evt.code() != DOCUMENT_RELOAD) return false;
  // Reload: the document's URL loaded again once the document let itself be unloaded. Answered
  // while there is a document, whatever the unload said.
  html::document* d = current_document();
  if (!d) return false;
  tool::handle<html::view> self(this);
  tool::string url = d->url().to_string();
  d->reloading = true;
  if (unload_document(false)) load_url(url.view());
  return true;
}

// ---- Pointer, gesture and exchange sequences

bool view::dispatch_mouse(html::element* target, html::event_mouse& evt) {
  if (!target || !target->view()) return false;
  return send_mouse_phases(confine_pointer_target(this, target), evt);
}

bool view::send_mouse_phases(html::element* target, html::event_mouse& evt) {
  return pointer_phases<mouse_ops>(this, target, evt);
}

bool view::dispatch_gesture(html::element* target, html::event_gesture& evt) {
  if (!target || !target->view()) return false;
  return send_gesture_phases(confine_pointer_target(this, target), evt);
}

bool view::send_gesture_phases(html::element* target, html::event_gesture& evt) {
  return pointer_phases<gesture_ops>(this, target, evt);
}

bool view::send_exchange_phases(html::element* target, html::event_exchange& evt) {
  return pointer_phases<exchange_ops>(this, target, evt);
}

bool view::send_sinking(html::element* start, html::element* stop, html::event_mouse& evt) {
  tool::handle<html::view> hold(this);
  return element_pass<mouse_ops>(this, start, stop, evt, true, true, true, nullptr, nullptr);
}

bool view::send_bubbling(html::element* start, html::element* stop, html::event_mouse& evt) {
  tool::handle<html::view> hold(this);
  return element_pass<mouse_ops>(this, start, stop, evt, false, true, true, nullptr, nullptr);
}

bool view::send_exchange_sinking(html::element* start, html::element* stop, html::event_exchange& evt,
                                 tool::handle<html::element>* first) {
  tool::handle<html::view> hold(this);
  return element_pass<exchange_ops>(this, start, stop, evt, true, true, true, nullptr, first);
}

bool view::send_exchange_bubbling(html::element* start, html::element* stop, html::event_exchange& evt,
                                  tool::handle<html::element>* first) {
  tool::handle<html::view> hold(this);
  return element_pass<exchange_ops>(this, start, stop, evt, false, true, true, nullptr, first);
}

// ---- Key, command and behaviour sends

event_dispatcher::event_dispatcher(html::view* v) : view(v) {}
event_dispatcher::~event_dispatcher() = default;

namespace {

template <typename Ops, typename E>
bool element_phases(event_dispatcher& d, html::element* target, E& evt, bool correct) {
  html::view* v = d.view;
  if (!v) return false;
  element_handle held(target);
  if (target && correct) {
    held = v->enabled_target(target);
    if (!held) return false;
  }
  evt.code_word |= SINKING;
  if (Ops::handler(v, v, held, evt)) evt.set_handled();
  walk_chain(v, Ops::group, evt, [&](html::ctl* c) { return Ops::handler(c, v, held, evt); });
  if (held) {
    bool bubbles = evt.bubbles();
    element_pass<Ops>(v, held, nullptr, evt, true, bubbles, false, nullptr, &d.first_handler);
    evt.code_word &= ~SINKING;
    element_pass<Ops>(v, held, nullptr, evt, false, bubbles, false, nullptr, &d.first_handler);
  } else {
    evt.code_word &= ~SINKING;
  }
  walk_chain(v, Ops::group, evt, [&](html::ctl* c) { return Ops::handler(c, v, held, evt); });
  if (Ops::handler(v, v, held, evt)) evt.set_handled();
  return evt.is_handled();
}

// The input-root step of the key, command and behaviour sends: a bubbling event aimed outside the
// root (DOM parents) goes through the root first, and the send ends when that handled it.
template <typename Send, typename E>
bool through_input_root(event_dispatcher& d, html::element* target, E& evt, Send send) {
  html::view* v = d.view;
  tool::handle<html::view> hold(v);
  html::element* root = v ? v->get_input_root() : nullptr;
  if (root && evt.bubbles() && !(target && target->is_inside(root, true))) {
    element_handle held_root(root);
    if (send(held_root.ptr())) return true;
  }
  return send(target);
}

}  // namespace

bool event_dispatcher::send_key_phases(html::element* target, html::event_key& evt, bool correct) {
  return element_phases<key_ops>(*this, target, evt, correct);
}
bool event_dispatcher::send_command_phases(html::element* target, html::event_command& evt, bool correct) {
  return element_phases<command_ops>(*this, target, evt, correct);
}
bool event_dispatcher::send_behavior_phases(html::element* target, html::event_behavior& evt, bool correct) {
  return element_phases<behavior_ops>(*this, target, evt, correct);
}

bool event_dispatcher::send_key_event(html::element* target, html::event_key& evt) {
  return through_input_root(*this, target, evt,
                            [&](html::element* t) { return send_key_phases(t, evt, evt.bubbles()); });
}

bool event_dispatcher::send_command_event(html::element* target, html::event_command& evt) {
  return through_input_root(*this, target, evt,
                            [&](html::element* t) { return send_command_phases(t, evt, evt.bubbles()); });
}

bool event_dispatcher::send_behavior_event(html::element* target, html::event_behavior& evt, bool correct_target) {
  return through_input_root(*this, target, evt, [&](html::element* t) {
    return send_behavior_phases(t, evt, correct_target && evt.bubbles());
  });
}

}  // namespace html

namespace html {

namespace {
struct focus_ops {
  static constexpr uint32_t group = HANDLE_FOCUS;
  static bool handler(html::event_handler* h, html::view* v, html::element* e, event_focus& evt) {
    return h->on_focus(v, e, evt);
  }
  static bool element(html::element* e, html::view* v, event_focus& evt) { return e->on_focus(v, evt); }
};
}  // namespace

focus_dispatcher::focus_dispatcher(html::view* v) : view(v) {}
focus_dispatcher::~focus_dispatcher() = default;

bool focus_dispatcher::send(html::element* e, html::event_focus& evt) {
  event_dispatcher d(view);
  element_handle held(e);
  bool handled = through_input_root(d, e, evt, [&](html::element* t) {
    if (!t) return false;  // a focus event always has an element
    return element_phases<focus_ops>(d, t, evt, true);
  });
  if (d.first_handler && !first_handler) first_handler = d.first_handler;
  return handled;
}

bool focus_dispatcher::sink(html::element* e, html::element* stop, html::event_focus& evt) {
  if (!view || !e) return false;
  return element_pass<focus_ops>(view, e, stop, evt, true, true, false, nullptr, &first_handler);
}

bool focus_dispatcher::bubble(html::element* e, html::element* stop, html::event_focus& evt) {
  if (!view || !e) return false;
  return element_pass<focus_ops>(view, e, stop, evt, false, true, false, nullptr, &first_handler);
}

bool focus_dispatcher::offer_window_handlers(html::event_focus& evt) {
  if (!view) return false;
  html::view* v = view;
  walk_chain(v, HANDLE_FOCUS, evt, [&](html::ctl* c) { return c->on_focus(v, evt.target, evt); });
  return evt.is_handled();
}

}  // namespace html
