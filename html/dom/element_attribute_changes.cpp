// Attribute changes of a live element: the four mutators and their chain (hook, generated
// content, restyle, behaviours), the base hooks that keep the id map, state bits and language
// and theme caches in step, and the bulk operations built on them.
#include <vector>

#include "html/css/element_state.h"
#include "html/css/rule_index.h"
#include "html/css/property_ids.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_script.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_generated.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "tool/function_value.h"
#include "tool/utf8.h"

namespace html {

namespace {

using namespace attribute_names;

constexpr gool::geom::rect_t<int> whole_area{0, 0, -1, -1};
constexpr uint32_t change_attribute = 4;     // deferred-change flag: an attribute set or removed

// Attribute ids -1 and -2 read as 0 ("UNKNOWN") for the hooks and the style test.
int normalized_id(int id) { return uint32_t(id) >= 0xFFFFFFFEu ? 0 : id; }

enum class mutator { set, set_in_view, remove, remove_in_view };

// The class words in one text and not in the other; words of the two texts.
std::vector<tool::wchars> changed_classes(tool::wchars before, tool::wchars after) {
  auto words = [](tool::wchars text) {
    std::vector<tool::wchars> out;
    for (size_t from = 0, k = 0; k <= text.length; ++k)
      if (k == text.length || text[k] == u' ') {
        if (k > from) out.push_back(text.sub(from, k - from));
        from = k + 1;
      }
    return out;
  };
  std::vector<tool::wchars> a = words(before), b = words(after), changed;
  auto missing_from = [](const std::vector<tool::wchars>& list, tool::wchars w) {
    for (tool::wchars x : list)
      if (x == w) return false;
    return true;
  };
  for (tool::wchars w : a)
    if (missing_from(b, w)) changed.push_back(w);
  for (tool::wchars w : b)
    if (missing_from(a, w)) changed.push_back(w);
  return changed;
}

// Where the class change may change styles, by the document's selectors and the master's.
uint8_t class_change_reach(html::element* e, tool::wchars before, tool::wchars after) {
  std::vector<tool::wchars> changed = changed_classes(before, after);
  tool::slice<tool::wchars> words(changed.data(), changed.size());
  uint8_t reach = reach_none;
  if (html::document* d = e->document(); d && d->styles) reach |= d->styles->class_change_reach(words);
  if (style_bag* master = hooked_master_style_bag()) reach |= master->class_change_reach(words);
  return reach;
}

// Restyles the element alone and answers true when its style came out equal to what it was: then
// nothing below it can change (only its own rules name the classes), and it keeps its records.
// False leaves the new style for the restyle that follows, which reports the change.
bool restyled_alone_unchanged(html::element* e, html::view* v) {
  html::document* d = e->document();
  tool::handle<html::style> computed = e->computed_, used = e->used_;
  if (!d || computed.ptr() == html::style::shared_empty() || used.ptr() == html::style::shared_empty() ||
      e->rare().animations || (e->flags & flag_styling))
    return false;
  e->computed_ = html::style::shared_empty();
  e->used_ = html::style::shared_empty();
  e->ensure_style(v, d, false, false);
  html::style* now = e->computed_.ptr();
  if (now != computed.ptr() && (!now || now->differs(*computed))) return false;
  e->computed_ = computed;
  e->used_ = used;
  return true;
}

// Steps 3 to 7 of a change of a connected element: the hook, generated content, the restyle
// when style depends on the attribute, and the behaviours' notice. `text` is the new value of a
// set, the old value of a removal; `before` is the old value of a set of the class.
bool after_change(html::element* e, mutator kind, int id, tool::wchars text, html::view* given,
                  tool::wchars before = tool::wchars()) {
  tool::handle<html::element> hold(e);
  id = normalized_id(id);
  bool removal = kind == mutator::remove || kind == mutator::remove_in_view;
  bool in_view = kind == mutator::set_in_view || kind == mutator::remove_in_view;
  html::view* own = e->view();
  html::view* hook_view = given ? given : own;
  bool answer = removal ? e->on_attribute_removed(hook_view, id, text) : e->on_attribute_set(hook_view, id, text);
  // Generated content showing the attribute: a plain set uses the element's own view.
  e->refresh_generated_content(id, kind == mutator::set ? nullptr : given);

  html::view* known = given;
  bool heavy = false;
  if (e->attribute_affects_style(id, heavy)) {
    html::view* v = given ? given : own;
    if (!v) return answer;  // neither passed nor shown: the behaviours are not told
    known = v;
    // A class change reaches only as far as the selectors naming those classes: none of them
    // restyles nothing, rules of the element alone restyle it alone while its style stays.
    uint8_t reach = reach_self | reach_below | reach_followers;
    if (id == a_class) reach = removal ? class_change_reach(e, text, tool::wchars()) : class_change_reach(e, before, text);
    // An open batch of the element collects the change; the _in_view forms never defer.
    bool now = reach != reach_none && (!given || in_view || given->defer_change(e, change_attribute));
    if (now && reach == reach_self && restyled_alone_unchanged(e, v)) now = false;
    if (now) {
      tool::handle<html::element> container(e->block_container(true));
      if (container) v->refresh_area(container, whole_area);
      if (heavy)
        e->restyle_heavy(v, false);
      else if (kind == mutator::remove_in_view)
        e->restyle_now(v);
      else
        e->restyle(v);
      if (container) v->request_update(container, heavy ? update_relayout : update_repaint);
      // A following sibling's rules may test this element ("+"): restyle it once it is styled, and
      // the ones after it when a sibling combinator names a changed class.
      for (html::element* next = e->next_element_sibling(); next; next = next->next_element_sibling()) {
        if (next->current_style() != html::style::shared_empty()) next->restyle(v);
        if (!(reach & reach_followers) || id != a_class) break;
      }
    }
  }
  if (known) e->notify_attribute_change(known, id);
  return answer;
}

// Tells every behaviour of the element's chain, first to last; each is held while it is called
// and its next link is read after the call, so that a behaviour may detach itself.
template <typename Call>
void tell_behaviors(html::element* e, Call call) {
  for (tool::handle<html::ctl> b(e->first_behavior()); b;) {
    call(b.ptr());
    b = b->next;
  }
}

// The id map entry of the value is dropped unless it gives this element: a later duplicate must
// not take the id from the first element in document order, which the next lookup walks to.
void drop_id_entry(html::element* self, tool::wchars value, bool only_when_self) {
  html::document* d = self->document();
  if (!d || value.empty()) return;
  tool::weak_handle<html::element>* slot = d->ids.find(value);
  if (!slot) return;
  if ((slot->ptr() == self) == only_when_self) slot->clear();
}

void set_state_bit(html::element* e, uint64_t bit, bool on) {
  if (on)
    e->state |= bit;
  else
    e->state &= ~bit;
}

}  // namespace

// ---- The mutators

bool element::set_attribute(int id, const tool::wstring& value, html::view* v) {
  tool::wstring before = normalized_id(id) == a_class ? attributes.get(id) : tool::wstring();
  if (!attributes.set(id, value)) return false;
  if (!is_connected()) return true;
  return after_change(this, mutator::set, id, value.view(), v, before.view());
}

bool element::set_attribute_in_view(html::view* v, int id, const tool::wstring& value) {
  tool::wstring before = normalized_id(id) == a_class ? attributes.get(id) : tool::wstring();
  if (!attributes.set(id, value)) return false;
  if (!is_connected()) return true;
  return after_change(this, mutator::set_in_view, id, value.view(), v, before.view());
}

bool element::remove_attribute(int id, html::view* v) {
  tool::wstring old = attributes.get(id);
  if (!attributes.remove(id)) return false;
  if (!is_connected()) return true;
  return after_change(this, mutator::remove, id, old.view(), v);
}

bool element::remove_attribute_in_view(html::view* v, int id) {
  tool::wstring old = attributes.get(id);
  if (!attributes.remove(id)) return false;
  if (!is_connected()) return true;
  return after_change(this, mutator::remove_in_view, id, old.view(), v);
}

// ---- The base hooks

bool element_class::on_attribute_set(html::element* self, html::view* v, int attribute_id, tool::wchars value) const {
  switch (normalized_id(attribute_id)) {
    case a_id:
      drop_id_entry(self, value, false);
      return true;
    case a_href:
      set_state_bit(self, state_link, !self->attributes.get(a_href).is_empty());
      return true;
    case a_disabled:
      set_state_bit(self, state_disabled, attribute_is_true(value));
      return true;
    case a_readonly:
      set_state_bit(self, state_readonly, attribute_is_true(value));
      return true;
    case a_lang:
      if (v) {
        self->restyle_heavy(v, false);
        self->lang_changed(v);
      }
      return true;
    case a_theme:
      if (v) {
        self->restyle_heavy(v, false);
        self->theme_changed(v);
      }
      return true;
    default:
      return false;
  }
}

bool element_class::on_attribute_removed(html::element* self, html::view* v, int attribute_id,
                                         tool::wchars old_value) const {
  switch (normalized_id(attribute_id)) {
    case a_id:
      drop_id_entry(self, old_value, true);
      return true;
    case a_href:
      self->state &= ~state_link;
      return true;
    case a_disabled:
      self->state &= ~state_disabled;
      return true;
    case a_readonly:
      self->state &= ~state_readonly;
      return true;
    case a_lang:
    case a_theme:
      return on_attribute_set(self, v, attribute_id, old_value);
    default:
      return false;
  }
}

// ---- Steps of the chain

bool element::content_uses_attribute(int id, const html::style* s) const {
  if (!s || !s->content.is_function()) return false;
  tool::function_value* f = s->content.get_map();
  if (!f || !(f->name.view() == tool::wchars(u"attr")) || f->params.size() != 1) return false;
  const tool::value& arg = f->params.value_at(0);
  if (!arg.is_string()) return false;
  tool::string name = attribute_id_to_name(normalized_id(id));
  return arg.get_string().view() == tool::from_utf8(name.view()).view();
}

void element::refresh_generated_content(int id, html::view* v) {
  tool::handle<html::element> hold(this);
  html::css_content* holder = css_content();
  if (!v) v = view();
  if (!v) return;
  const html::style* used = current_style();
  uint32_t wanted = used ? used->pseudo_flags : 0;
  bool updated = false;
  struct part {
    uint32_t flag;
    tool::handle<html::element> html::css_content::*slot;
  } parts[] = {{pseudo_before, &html::css_content::before},
               {pseudo_after, &html::css_content::after},
               {pseudo_marker, &html::css_content::marker}};
  for (const part& p : parts) {
    if (!(wanted & p.flag)) continue;
    tool::handle<html::element> g = holder->*p.slot;
    if (!g) continue;
    // The part's own style, computed when it has none yet.
    html::document* d = document();
    const html::style* own = d ? g->used_style(v, d, 0) : g->current_style();
    html::update_generated_content(g.ptr(), v, own);
    updated = true;
  }
  if (content_uses_attribute(id, used)) {
    html::update_generated_content(this, v, used);
    updated = true;
  }
  if (updated) v->request_update(this, update_remeasure);
}

void element::notify_attribute_change(html::view* v, int id) {
  tool::handle<html::element> hold(this);
  tell_behaviors(this, [&](html::ctl* b) { b->on_attribute_change(v, this, id); });
}

// ---- Bulk operations

bool element::assign_attributes(const html::attribute_list& list, html::view* v, bool include_id) {
  tool::handle<html::element> hold(this);
  bool any = false;
  for (size_t k = attributes.size(); k-- > 0;) {
    if (k >= attributes.size()) continue;  // a hook removed more than one
    int id = int(attributes.item(ptrdiff_t(k)).name);
    if (normalized_id(id) == a_id && !include_id) continue;
    if (!list.has(id)) any = remove_attribute(id, v) || any;
  }
  for (size_t k = list.size(); k-- > 0;) {
    const attribute_entry& a = list.item(ptrdiff_t(k));
    if (normalized_id(int(a.name)) == a_id && !include_id) continue;
    any = set_attribute(int(a.name), a.value, v) || any;
  }
  return any;
}

// ---- Value and states from a settings list

namespace {

constexpr uint32_t change_value_and_states = 8;  // deferred-change flag of apply_value_and_states
constexpr uint32_t current_state_set = 29;       // behaviour event: "current" set without the view
constexpr uint32_t flag_states_set_directly = 2;

}  // namespace

bool element::apply_value_and_states(const html::setting_list& list, html::view* v) {
  tool::handle<html::element> self(this);
  bool have_value = false;
  tool::value value;
  tool::wstring markup;
  uint64_t to_set = 0, to_clear = 0;
  // Last to first: the first "value" of the list is met last and wins.
  for (size_t k = list.size(); k-- > 0;) {
    const id_value& entry = list[k];
    tool::string name = attribute_id_to_name(int32_t(entry.id));
    uint64_t bit = 0;
    if (name.view() == tool::chars("value")) {
      value = entry.value;
      have_value = true;
    } else if (name.view() == tool::chars("html")) {
      markup += entry.value.to_string();
    } else if (state_name_to_bit(name.view(), bit)) {
      if (entry.value.is_undefined() || entry.value.get_bool())
        to_set |= bit;
      else if (bit == state_expanded)
        to_set |= state_collapsed;
      else
        to_clear |= bit;
    }
  }
  if (!have_value && markup.is_empty() && !to_set && !to_clear) return false;

  html::view* own = view();
  auto set_value_or_keep = [&](html::view* with) {
    if (state & state_focus) return;
    if (with && is_connected())
      set_value(with, value, false);
    else
      add_pending_value(value);
  };
  auto replace_content = [&](html::view* with) {
    if (!with) return;
    layout_flags = (layout_flags & ~3u) | 1u;
    tool::handle<html::element> e(this);
    set_element_html_w(with, e, markup.view(), 0, tool::chars());
  };

  if (v && v->defer_change(this, change_value_and_states)) {
    if (to_set) set_state(this, v, to_set);
    if (to_clear) clear_state(this, v, to_clear);
    if (have_value)
      set_value_or_keep(v);
    else if (!markup.is_empty())
      replace_content(v);
    return true;
  }

  if (to_set) {
    if ((to_set & state_current) && !(state & state_current))
      if (html::view* to = v ? v : own) {
        html::event_behavior evt(this, this, current_state_set, 0);
        to->queue_event(evt, true);
      }
    state = element_state::set(state, to_set);
    flags |= flag_states_set_directly;
  }
  if (to_clear) {
    uint64_t had = state;
    state &= ~(to_clear & element_state::settable_mask);
    uint64_t pair = state_expanded | state_collapsed;
    if ((to_clear & pair) != pair) {
      if (to_clear & had & state_expanded)
        state |= state_collapsed;
      else if (to_clear & had & state_collapsed)
        state |= state_expanded;
    }
    flags |= flag_states_set_directly;
  }
  if (have_value)
    set_value_or_keep(v);
  else if (!markup.is_empty())
    replace_content(v ? v : own);
  return true;
}

// ---- Runtime style

void element::set_runtime_style(uint32_t property_id, const tool::value& value) {
  html::document* d = document();
  html::view* v = d ? d->view() : nullptr;
  if (!v) return;
  edit_runtime_style(v, d, [this, v, property_id, &value](style_prop_map* map) {
    // A new zoom changes every length below: the subtree's styles and layout go first.
    if (property_id == uint32_t(prop::zoom)) restyle_heavy(v, false);
    return map->set(property_id, value);
  }, false);
}

void element::set_runtime_styles(const html::setting_list& list) {
  html::document* d = document();
  html::view* v = d ? d->view() : nullptr;
  if (!v) return;
  bool zoomed = false;
  edit_runtime_style(v, d, [&list, &zoomed](style_prop_map* map) {
    bool changed = false;
    for (size_t k = list.size(); k-- > 0;) {
      changed = map->set(list[k].id, list[k].value) || changed;
      zoomed = zoomed || list[k].id == uint32_t(prop::zoom);
    }
    return changed;
  }, false);
  if (zoomed) restyle_heavy(v, false);
}

}  // namespace html
