// "popup-selector": the caption, the items prepared with the choice marked, the value by item
// "value" texts, a click choosing an item, and the intrinsic width.
#include "html/behaviors/popup_selector_ctl.h"

#include <algorithm>

#include "html/behaviors/menu_items.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint32_t update_relayout = 3;

tool::wstring value_of(html::element* e) { return e->attributes.get(html::attribute_names::a_value); }

}  // namespace

html::element* popup_selector_ctl::caption_of(html::element* e) {
  html::element* first = e ? e->first_element_child() : nullptr;
  return first && first->tag_id() == html::tag::t_caption ? first : nullptr;
}

html::element* popup_selector_ctl::item_of_value(html::view* v, html::element* e, tool::wchars value) {
  return menu::find_item(v, popup_element(v, e), [value](html::element* item) {
    tool::wstring own;
    return item->attributes.get_to(html::attribute_names::a_value, own) && own.view() == value;
  });
}

void popup_selector_ctl::fill_caption(html::view* v, html::element* e) {
  html::element* caption = caption_of(e);
  tool::wstring value;
  if (!caption || !e->attributes.get_to(html::attribute_names::a_value, value)) return;
  html::element* item = item_of_value(v, e, value.view());
  if (!item) return;
  caption->replace_children(v, item);
  html::view::update(v, e, update_relayout);
}

bool popup_selector_ctl::attached(html::view* v, html::element* e) {
  if (!caption_of(e)) {
    tool::handle<html::element> caption(new html::element(uint32_t(html::tag::t_caption)));
    e->insert(0, caption, v);
    fill_caption(v, e);
  }
  return true;
}

void popup_selector_ctl::prepare_items(html::view* v, html::element* owner, html::element* popup) {
  html::set_state(popup, v, html::state_synthetic);
  tool::wstring chosen = value_of(owner);
  bool has_value = owner->attributes.has(html::attribute_names::a_value);
  menu::find_item(v, popup, [&](html::element* item) {
    if (item->state & html::state_current) html::clear_state(item, v, html::state_current);
    tool::wstring own;
    if (has_value && item->attributes.get_to(html::attribute_names::a_value, own) && own == chosen) {
      html::set_state(item, v, html::state_current | html::state_checked);
      if (item->state & html::state_unchecked) html::clear_state(item, v, html::state_unchecked);
    }
    return false;
  });
}

bool popup_selector_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  tool::wstring text = val.to_string();
  if (!item_of_value(v, e, text.view())) return false;
  e->set_attribute(html::attribute_names::a_value, text, v);
  fill_caption(v, e);
  html::view::update(v, e, update_relayout);
  return true;
}

bool popup_selector_ctl::get_value(html::view*, html::element* e, tool::value& out) {
  tool::wstring text;
  if (!e->attributes.get_to(html::attribute_names::a_value, text)) return false;
  out = tool::value::parse_auto(text.view());
  return true;
}

bool popup_selector_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  html::element* caption = caption_of(e);
  html::element* popup = popup_element(v, e);
  if (!caption || !popup) return false;
  out = std::max(caption->max_content_width(v), popup->max_content_width(v));
  return true;
}

bool popup_selector_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code_word & html::SINKING) return false;
  tool::handle<html::element> hold(e);
  if (evt.code() == html::MENU_ITEM_CLICK && evt.source()) {
    popup_menu_ctl::on_behavior_event(v, e, evt);
    html::element* caption = caption_of(e);
    tool::handle<html::element> item(evt.target);
    tool::wstring value;
    if (!caption || !item || !item->attributes.get_to(html::attribute_names::a_value, value) || value.is_empty())
      return false;
    e->set_attribute(html::attribute_names::a_value, value, v);
    caption->replace_children(v, item);
    html::view::update(v, caption, update_relayout);
    menu::post(v, e, e, html::BUTTON_STATE_CHANGED, evt.reason());
    return true;
  }
  if (evt.code() == html::POPUP_READY) {
    html::element* popup = popup_element(v, e);
    if (popup && evt.target.ptr() == popup)
      if (html::element* current = html::select_first(v, popup, u":current", false, false))
        v->scroll_to_view(current, false, 0);
    return false;
  }
  return popup_menu_ctl::on_behavior_event(v, e, evt);
}

}  // namespace html::behavior
