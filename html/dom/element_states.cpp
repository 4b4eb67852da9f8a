// Element states on a view: the state-change rules, the focus bits, the public entries with
// their behaviour hooks and the disabled broadcast.
#include "html/dom/element_states.h"

#include "html/css/element_state.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint64_t settable = element_state::settable_mask;
constexpr uint64_t current_bit = state_current;
constexpr uint64_t disabled_bit = state_disabled;
constexpr uint64_t focus_bits = state_active | state_focus | state_tab_focus;
constexpr uint32_t event_became_current = 29;
constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

void refresh_from_provider(html::element* e) {
  uint64_t word = 0;
  e->state_bits(word, false);
  e->state = word;
}

// The requested bits widened by the partners of the expanded/collapsed and checked/unchecked
// pairs: a selector testing either partner must see the change.
uint64_t restyle_test_set(uint64_t bits) {
  uint64_t set = bits;
  if (bits & (state_expanded | state_collapsed)) set |= state_expanded | state_collapsed;
  if (bits & (state_checked | state_unchecked)) set |= state_checked | state_unchecked;
  return set;
}

// Clears the bits; unless both were requested, an expanded element that stops being expanded
// becomes collapsed, and the reverse.
void clear_with_complement(html::element* e, uint64_t bits) {
  uint64_t before = e->state;
  e->state &= ~(bits & settable);
  bool both = (bits & state_expanded) && (bits & state_collapsed);
  if (both) return;
  if ((before & state_expanded) && !(e->state & state_expanded))
    e->state |= state_collapsed;
  else if ((before & state_collapsed) && !(e->state & state_collapsed))
    e->state |= state_expanded;
}

html::element* restyle_root(html::element* e) {
  html::element* r = e->block_or_row_container(true);
  if (r) return r;
  html::element* top = e;
  while (html::element* p = top->owner_or_parent()) top = p;
  return top;
}

html::element* block_root(html::element* e) {
  html::element* r = e->block_container(true);
  if (r) return r;
  html::element* top = e;
  while (html::element* p = top->owner_or_parent()) top = p;
  return top;
}

// A state's selectors reach the element, its descendants and, through a sibling combinator, its
// following siblings and theirs: those styles are re-resolved. The restyle root (the block or row
// around the element, and the following sibling's) is re-measured.
void restyle_for_states(html::element* e, html::view* v) {
  v->schedule_element_update(e);
  v->request_update(restyle_root(e), 3);
  if (e->layout_flags & layout_flag_dependent_follower)
    if (html::element* next = e->next_element_sibling()) {
      for (html::element* s = next; s; s = s->next_element_sibling()) v->schedule_element_update(s);
      v->request_update(restyle_root(next), 3);
    }
}

bool inside(html::element* inner, html::element* outer, html::view* v) {
  for (html::element* x = inner; x; x = x->layout_parent(v))
    if (x == outer) return true;
  return false;
}

// Offers a "current"/"checked" request to the behaviours of the element, then of each owner or
// parent; the first that answers true takes it over.
template <typename Offer>
bool offer_to_behaviors(html::element* e, Offer offer) {
  for (tool::handle<html::element> at = e; at; at = at->owner_or_parent())
    for (tool::handle<html::ctl> c = at->rare().behaviors; c; c = c->next)
      if (offer(c, at)) return true;
  return false;
}

}  // namespace

namespace {

bool set_state_in(html::element* e, html::view* v, uint64_t bits, bool shown) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  refresh_from_provider(e);
  uint64_t requested = bits & settable;
  // Every requested bit set already: nothing to do. (Any one of them being set is not enough:
  // "checked" set must not keep a requested "current" from being set.)
  if ((e->state & requested) == requested) return true;
  uint64_t missing = requested & ~e->state;
  uint64_t test_set = restyle_test_set(bits);

  if (v && (missing & current_bit)) {
    if (tool::handle<html::element> parent = e->owner_or_parent()) {
      ensure_styled(parent, v);
      for (tool::handle<html::element> c = parent->first_element_child(); c; c = c->next_element_sibling())
        if (c.ptr() != e && (c->state & current_bit)) clear_state(c, v, current_bit);
    }
    html::event_behavior evt(e, e, event_became_current, 0);
    v->queue_event(evt, true);
  }
  if (v && (missing & disabled_bit))
    if (html::element* parent = e->owner_or_parent())
      if (html::element* f = v->focus_element.ptr())
        if (inside(f, e, v)) v->set_focus_async(parent);

  tool::handle<html::style> hold_style(e->used_);
  e->state = element_state::set(e->state, bits);
  if (!v || (!shown && !e->document())) {
    e->flags |= flag_state_initialized;
    return false;
  }
  if (test_set & e->state_dependencies & settable) {
    restyle_for_states(e, v);
  } else if (missing & disabled_bit) {
    v->refresh_element(e, whole_element);
    v->schedule_element_update(e);
  }
  if (missing & disabled_bit) broadcast_disabled_change(e, v, true);
  return true;
}

bool clear_state_in(html::element* e, html::view* v, uint64_t bits, bool shown) {
  if (!e) return false;
  if (!v || (!shown && !e->document())) {
    clear_with_complement(e, bits);
    e->flags |= flag_state_initialized;
    return false;
  }
  tool::handle<html::element> hold(e);
  refresh_from_provider(e);
  if ((bits & state_owns_popup) && v->popup_element_of(e)) bits &= ~state_owns_popup;
  if (!(e->state & bits & settable)) return true;
  uint64_t test_set = restyle_test_set(bits);
  if ((e->state & state_popup) && (bits & state_popup)) {
    v->close_for_element(e, false);
    // Closing the popup clears the bit itself.
    if (bits == state_popup) return true;
  }
  tool::handle<html::style> hold_style(e->used_);
  if (test_set & e->state_dependencies & settable) {
    restyle_for_states(e, v);
    clear_with_complement(e, bits);
  } else {
    clear_with_complement(e, bits);
    if (bits & disabled_bit) v->schedule_element_update(e);
  }
  if (bits & disabled_bit) broadcast_disabled_change(e, v, false);
  return true;
}

}  // namespace

bool set_state(html::element* e, html::view* v, uint64_t bits) { return set_state_in(e, v, bits, false); }
bool clear_state(html::element* e, html::view* v, uint64_t bits) { return clear_state_in(e, v, bits, false); }
bool set_shown_state(html::element* e, html::view* v, uint64_t bits) { return set_state_in(e, v, bits, true); }
bool clear_shown_state(html::element* e, html::view* v, uint64_t bits) { return clear_state_in(e, v, bits, true); }

bool set_focus_state(html::element* e, html::view* v, bool by_keyboard) {
  if (!e) return false;
  e->state |= state_focus | (by_keyboard ? state_tab_focus : 0);
  if (!e->document() || !v) return false;
  v->schedule_element_update((e->state & e->state_dependencies & settable) ? block_root(e) : e);
  if (e->layout_flags & layout_flag_dependent_follower)
    if (html::element* next = e->next_element_sibling()) v->schedule_element_update(next);
  return true;
}

bool clear_focus_state(html::element* e, html::view* v) {
  if (!e || !e->document() || !v) return false;
  uint64_t before = e->state;
  e->state &= ~focus_bits;
  html::document* d = e->document();
  bool displayed = d && d->is_visible(v);
  v->schedule_element_update(displayed && (before & e->state_dependencies & settable) ? block_root(e) : e);
  if (e->layout_flags & layout_flag_dependent_follower)
    if (html::element* next = e->next_element_sibling()) v->schedule_element_update(next);
  return true;
}

bool set_states(html::element* e, uint64_t bits, html::view* v) {
  if (!e || bits == 0) return false;
  tool::handle<html::element> hold(e);
  if (v && (bits & state_focus)) {
    bits &= ~state_focus;
    v->set_focus_element(e, 0);
  }
  e->flags |= flag_state_initialized;
  if (!v) {
    e->state = element_state::set(e->state, bits);
    return false;
  }
  if (bits & (state_current | state_checked)) {
    if (offer_to_behaviors(e, [&](html::ctl* c, html::element* at) { return c->set_element_state(v, at, e, &bits); }))
      return true;
  }
  return set_state(e, v, bits);
}

bool reset_states(html::element* e, uint64_t bits, html::view* v) {
  if (!e || bits == 0) return false;
  tool::handle<html::element> hold(e);
  e->flags |= flag_state_initialized;
  if (!v) {
    clear_with_complement(e, bits);
    return false;
  }
  if (bits & (state_current | state_checked)) {
    if (offer_to_behaviors(e, [&](html::ctl* c, html::element* at) { return c->clear_element_state(v, at, e, &bits); }))
      return true;
  }
  return clear_state(e, v, bits);
}

void broadcast_disabled_change(html::element* e, html::view* v, bool disabled) {
  if (!e || !v) return;
  tool::handle<html::view> view(v);
  tool::handle<html::element> element(e);
  v->post_closure(new view_closure([view, element, disabled] {
    // Handlers may replace the element's styles; they are put back when the broadcast ends.
    tool::handle<html::style> used = element->used_, computed = element->computed_, previous = element->previous_computed_;
    auto deliver = [&](html::element* x) {
      html::event_behavior evt(element, x, DISABLED_STATUS_CHANGED, disabled ? 1 : 0);
      x->on_behavior_event(view, evt);
    };
    deliver(element);
    html::element_walker walk(view, element, nullptr, nullptr);
    tool::handle<html::element> x;
    while (walk.next(x)) deliver(x);
    element->used_ = used;
    element->computed_ = computed;
    element->previous_computed_ = previous;
  }), false);
}

}  // namespace html
