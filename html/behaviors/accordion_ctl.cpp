// The expandable and collapsible lists: initial states, finding the item of a caption, toggling,
// and the mouse, key and focus handling both share.
#include "html/behaviors/accordion_ctl.h"

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t main_button = 1;
constexpr uint32_t key_up = 38;
constexpr uint32_t key_down = 40;
constexpr uint64_t open_and_current = html::state_expanded | html::state_current;

bool has_word(tool::wchars text, tool::wchars word) {
  size_t i = 0, n = text.size();
  while (i < n) {
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    size_t start = i;
    while (i < n && !(text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    if (i > start && text.sub(start, i - start) == word) return true;
  }
  return false;
}

}  // namespace

bool expandable_ctl::is_caption(html::element* list, html::element* e) {
  if (!e || !e->parent() || e->parent()->parent() != list) return false;
  if (e->tag_id() == int(html::tag::t_caption)) return true;
  if (e->attributes.get(attribute_names::a_role).view() == tool::wchars(u"caption")) return true;
  tool::wstring cls = e->attributes.get(attribute_names::a_class);
  return has_word(cls.view(), tool::wchars(u"caption"));
}

html::element* expandable_ctl::item_of(html::element* list, html::element* from) {
  for (html::element* x = from; x && x != list; x = x->parent())
    if (is_caption(list, x)) return x->parent();
  return nullptr;
}

html::element* expandable_ctl::child_with(html::element* list, uint64_t bits) {
  for (html::element* c = list ? list->first_element_child() : nullptr; c; c = c->next_element_sibling())
    if ((c->state & bits) == bits) return c;
  return nullptr;
}

void expandable_ctl::post(html::view* v, html::element* item, uint32_t code) {
  if (!v) return;
  html::event_behavior evt(item, item, code, 0);
  v->queue_event(evt, true);
}

void expandable_ctl::collapse(html::view* v, html::element* item, bool keep_current) {
  html::set_state(item, v, keep_current ? html::state_collapsed | html::state_current : html::state_collapsed);
  if (!keep_current) html::clear_state(item, v, html::state_current);
  post(v, item, html::ELEMENT_COLLAPSED);
}

void expandable_ctl::expand(html::view* v, html::element* item) {
  html::set_state(item, v, open_and_current);
  post(v, item, html::ELEMENT_EXPANDED);
}

bool expandable_ctl::attached(html::view* v, html::element* list) {
  if (!list) return false;
  int32_t default_id = html::attribute_name_to_id(tool::chars("default"));
  bool opened = false;
  for (tool::handle<html::element> c = list->first_element_child(); c; c = c->next_element_sibling()) {
    bool open = !opened && c->attributes.has(default_id);
    opened = opened || open;
    html::set_state(c, v, open ? html::state_expanded : html::state_collapsed);
  }
  return true;
}

void expandable_ctl::toggle_item(html::view* v, html::element* list, html::element* item) {
  tool::handle<html::element> hold(item);
  tool::handle<html::element> current = child_with(list, html::state_current);
  if (current && current != item) html::clear_state(current, v, html::state_current);
  tool::handle<html::element> open = child_with(list, html::state_expanded);
  if (open == item) return;
  if (open) collapse(v, open, false);
  expand(v, item);
}

void collapsible_ctl::toggle_item(html::view* v, html::element* list, html::element* item) {
  tool::handle<html::element> hold(item);
  tool::handle<html::element> current = child_with(list, html::state_current);
  if (current && current != item) html::clear_state(current, v, html::state_current);
  tool::handle<html::element> open = child_with(list, html::state_expanded);
  if (open == item) {
    collapse(v, item, true);
    return;
  }
  if (open) collapse(v, open, false);
  expand(v, item);
}

bool expandable_ctl::on_mouse(html::view* v, html::element* list, html::event_mouse& evt) {
  if (evt.is_sinking()) return false;
  uint32_t code = evt.code();
  if ((code != html::MOUSE_DOWN && code != html::MOUSE_DCLICK) || evt.buttons() != main_button) return false;
  tool::handle<html::element> hold(list);
  if (html::element* item = item_of(list, evt.target.ptr())) toggle_item(v, list, item);
  return true;
}

bool expandable_ctl::on_key(html::view* v, html::element* list, html::event_key& evt) {
  if (evt.is_sinking() || evt.code() != html::KEY_DOWN) return false;
  uint32_t key = evt.key_code();
  if (key != key_up && key != key_down) return false;
  tool::handle<html::element> hold(list);
  if (html::element* open = child_with(list, html::state_expanded)) {
    html::element* to = key == key_up ? open->previous_element_sibling() : open->next_element_sibling();
    if (to) toggle_item(v, list, to);
  }
  return true;
}

bool expandable_ctl::on_focus(html::view*, html::element*, html::event_focus& evt) {
  return evt.code() == html::FOCUS_OUT || evt.code() == html::FOCUS_IN;
}

namespace {
tool::handle<html::ctl> make_expandable(html::element*) { return new expandable_ctl(); }
tool::handle<html::ctl> make_collapsible(html::element*) { return new collapsible_ctl(); }
}  // namespace

void register_accordion_makers() {
  html::set_behavior_maker(tool::chars("expandable-list"), make_expandable);
  html::ensure_maker_factory(tool::chars("expandable-list"));
  html::set_behavior_maker(tool::chars("collapsible-list"), make_collapsible);
  html::ensure_maker_factory(tool::chars("collapsible-list"));
}

}  // namespace html::behavior
