// Focus management of the view: focus requests, the focus change with its events, TAB
// navigation order, the "for"/"at" redirect and window activation.
//
// Invariant: the focus moves only through do_set_focus; a request made while a change runs is
// posted and applied after it. Every element this code holds across a dispatch is held counted,
// and after each pass the focus is checked again, so handlers that remove elements or move the
// focus never leave the view pointing at an element it no longer shows.
#include <algorithm>
#include <vector>

#include "html/css/style.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/element_walker.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/event_classes.h"
#include "html/view/focus_dispatcher.h"
#include "html/view/update_scope.h"
#include "html/view/popup.h"
#include "html/view/view.h"

namespace html {

namespace {

using element_handle = tool::handle<html::element>;

constexpr uint32_t nav_wrapped = 0x8000;

// The request a focus change posts while another one runs.
view_closure* focus_request(html::view* v, html::element* e, int cause, bool force) {
  tool::handle<html::view> view(v);
  element_handle target(e);
  return new view_closure([view, target, cause, force] {
    view->set_focus_element(target, cause, force);
  });
}

// The nearest common ancestor of two elements along event parents (popup owner, else parent).
html::element* common_ancestor(html::view* v, html::element* a, html::element* b) {
  if (!a || !b) return nullptr;
  std::vector<html::element*> up;
  for (html::element* e = a; e; e = html::view::event_parent(e, v)) up.push_back(e);
  for (html::element* e = b; e; e = html::view::event_parent(e, v))
    if (std::find(up.begin(), up.end(), e) != up.end()) return e;
  return nullptr;
}

bool is_editable(html::view* v, html::element* e) { return e && e->behavior_is_editable(v); }


}  // namespace

void view::set_focus_async(html::element* e) { post_closure(focus_request(this, e, 0, false), true); }

bool view::set_focus_element(html::element* e, int cause, bool force) {
  tool::handle<html::view> hold(this);
  element_handle target(e);
  uint32_t was_changing = focus_changing;
  focus_changing = 1;
  bool result = true;
  if (focus_busy) {
    post_closure(focus_request(this, e, cause, force), true);
  } else {
    focus_busy = 1;
    result = do_set_focus(target, cause, force);
    focus_busy = 0;
  }
  focus_changing = was_changing;
  return result;
}

html::element* view::focus_redirect(html::element* e) {
  if (!e) return e;
  tool::wstring wanted, at;
  if (!e->attributes.get_to(attribute_names::a_for, wanted) || wanted.is_empty()) return e;
  e->attributes.get_to(attribute_names::a_at, at);
  html::element* from = at.is_empty() ? current_document() : e;
  if (!from) return e;
  html::element* found = find_by_selectors(this, from, wanted.view(), at.view());
  return found ? found : e;
}

bool view::do_set_focus(html::element* requested, int cause, bool force) {
  tool::handle<html::view> hold(this);
  element_handle e(requested);
  if (e && (e->state & state_focus) && focus_element.ptr() == e.ptr()) return true;
  if (e && !owns(e)) return true;
  if (closed) {
    last_focus = e;
    return false;
  }
  element_handle old(focus_element);
  if (old && !owns(old)) {
    old = nullptr;
    focus_element = nullptr;
  }
  update_scope scope(this);

  // The request: a handler may refuse it or take it over.
  if (e) {
    html::event_focus req(e, FOCUS_REQUEST, uint32_t(cause), force);
    html::focus_dispatcher fd(this);
    if (fd.send(e, req)) {
      if (req.code_word & EVENT_REFUSED) return true;
      if (fd.first_handler && owns(fd.first_handler)) e = fd.first_handler;
      focus_taken_on_press = 1;
    }
  }
  if (html::element* redirected = focus_redirect(e); redirected != e.ptr()) {
    e = redirected;
    focus_taken_on_press = 1;
  }
  if (e && !e->is_document()) {
    while (e && !e->is_focusable(this)) {
      // A popup that its window shows hands the focus to its anchor.
      html::popup* shown = (e->state & state_popup) ? popup_window_of(e) : nullptr;
      html::element* anchor = shown ? shown->anchor() : nullptr;
      e = anchor ? anchor : e->parent();
    }
  }
  if (e && !owns(e)) e = nullptr;
  if (e.ptr() == old.ptr() && !force) {
    if (e && !(e->state & state_focus)) html::set_focus_state(e, this, false);
    return true;
  }
  if (requested && !e) {
    if (old) return true;
    e = current_document();
  }
  element_handle common(common_ancestor(this, e, old));

  if (old && owns(old)) {
    html::event_focus out(e, FOCUS_OUT | SINKING, uint32_t(cause), force);
    html::focus_dispatcher fd(this);
    fd.sink(old, common, out);
    out.code_word &= ~SINKING;
    fd.bubble(old, common, out);
    if (out.code_word & EVENT_REFUSED) return true;
    if (focus_element.ptr() != old.ptr()) return true;
  }
  if (e && !owns(e)) e = nullptr;  // a FOCUS_OUT handler removed it
  focus_element = e;

  bool editable_now = is_editable(this, e);
  if (editable_now != is_editable(this, old)) focus_editable_changed(e, editable_now);
  close_popups_unless_focused(old, false);

  bool wants_ime = false;
  if (e) {
    html::event_focus in(old, FOCUS_IN | SINKING, uint32_t(cause), force);
    html::focus_dispatcher fd(this);
    fd.sink(e, common, in);
    in.code_word &= ~SINKING;
    fd.bubble(e, common, in);
    html::element* now = focus_element.ptr();
    if (now && owns(now) && last_focus.ptr() != now && !(now->state & state_popup)) scroll_to_view(now, false, 0);
    last_focus = focus_element;
    if (!(in.code_word & EVENT_REFUSED)) wants_ime = in.wants_input_method != 0;
    close_popups_unless_focused(focus_element, true);
  }
  if (old) {
    html::event_focus lost(old, LOST_FOCUS, uint32_t(cause), force);
    html::focus_dispatcher(this).send(old, lost);
    if (focus_element.ptr() != old.ptr()) html::clear_focus_state(old, this);
  }
  if (focus_element && !owns(focus_element)) focus_element = nullptr;
  if (element_handle now = focus_element) {
    html::event_focus got(now, GOT_FOCUS, uint32_t(cause), force);
    html::focus_dispatcher(this).send(now, got);
    if (!(got.code_word & EVENT_REFUSED)) wants_ime = got.wants_input_method != 0;
  }
  if (focus_element && !owns(focus_element)) focus_element = nullptr;
  set_input_method_wish(focus_element, wants_ime);
  return true;
}

html::element* view::focus_candidate(int kind, html::element* from, bool& wrapped) {
  wrapped = false;
  if (!from) from = (focus_element && owns(focus_element)) ? focus_element.ptr() : last_focus.ptr();
  html::element* root = get_input_root();
  if (!root) root = current_document();
  if (!root) return nullptr;

  struct candidate {
    element_handle e;
    int64_t key;
  };
  std::vector<candidate> list;
  // The walk enters only visible elements (or popups), so below a visible root every element it
  // reaches has a visible chain: no walk up the ancestors per element.
  const bool root_chain_visible = root->is_visible_chain(this, nullptr);
  // Nothing deeper than the layout's nesting limit has a box, so the walk does not go below it:
  // the unstyled elements there would each look for their document up the whole chain.
  int depth = 1;
  for (html::element* at = element_walker::next_in_order(root, root); at;) {
    bool enter = !(at->state & state_disabled) && (at->is_visible(this) || (at->state & state_popup));
    if (enter) {
      int tab = at->tab_index();
      if (tab != int_unset && tab >= 0 && at->is_focusable_by_itself(this) &&
          (root_chain_visible || at->is_visible_chain(this, nullptr)))
        list.push_back({element_handle(at), tab == 0 ? int64_t(0x7FFFFFFF) : int64_t(tab)});
    }
    const bool descend = enter && depth < max_layout_depth;
    html::element* next = descend ? element_walker::next_in_order(at, root) : element_walker::next_skipping_children(at, root);
    // One level down into a first child; back up one level for each ancestor left behind.
    if (next && next->parent() == at) {
      ++depth;
    } else if (next) {
      for (html::element* p = at->parent(); p && p != next->parent(); p = p->parent()) --depth;
    }
    at = next;
  }
  if (list.empty()) list.push_back({element_handle(root), 0});
  std::stable_sort(list.begin(), list.end(), [](const candidate& a, const candidate& b) { return a.key < b.key; });

  int n = int(list.size());
  int pos = -1;
  for (int i = 0; i < n; ++i)
    if (list[size_t(i)].e.ptr() == from) pos = i;
  switch (kind) {
    case 0:
      if (pos < 0) return list.front().e;
      if (pos + 1 < n) return list[size_t(pos + 1)].e;
      wrapped = true;
      return list.front().e;
    case 1:
      if (pos < 0) return list.back().e;
      if (pos > 0) return list[size_t(pos - 1)].e;
      wrapped = true;
      return list.back().e;
    case 2:
    case 8: return list.front().e;
    case 3:
    case 9: return list.back().e;
    default: return pos >= 0 ? list[size_t(pos)].e.ptr() : nullptr;
  }
}

bool view::focus_next(int kind) {
  tool::handle<html::view> hold(this);
  bool wrapped = false;
  element_handle target(focus_candidate(kind, nullptr, wrapped));
  if (!target) return false;
  html::event_focus nav(target, FOCUS_NAVIGATE, uint32_t(kind) | (wrapped ? nav_wrapped : 0), false);
  if (html::focus_dispatcher(this).send(target, nav)) return false;
  int cause = 0;
  switch (kind) {
    case 0: case 2: cause = 2; break;
    case 1: case 3: cause = 3; break;
    default: break;
  }
  if (target.ptr() == focus_element.ptr()) return false;
  return set_focus_element(target, cause, false);
}

void view::close_popups_unless_focused(html::element* e, bool skip) {
  if (!e || skip) return;
  html::element* f = focus_element.ptr();
  if (f && f->is_inside(e, true)) return;
  close_for_element(e, false);
}

bool view::on_window_activate(bool active) {
  tool::handle<html::view> hold(this);
  if (!active) {
    element_handle had(focus_element);
    set_focus_element(nullptr, 0, true);
    html::event_focus out(had, FOCUS_OUT, 0, true);
    html::focus_dispatcher(this).offer_window_handlers(out);
  } else if (!focus_changing) {
    element_handle e(last_focus.ptr());
    if (e && !owns(e)) e = nullptr;
    // A dialog without a remembered focus gives it to its default button.
    if (!e && window_type == WINDOW_TYPE_DIALOG) e = select_first(this, current_document(), u"[role='default-button']", false, false);
    if (e)
      set_focus_element(e, 0, false);
    else
      focus_next(8);
    html::event_focus in(focus_element, FOCUS_IN, 0, true);
    html::focus_dispatcher(this).offer_window_handlers(in);
  }
  return current_document() != nullptr;
}

}  // namespace html
