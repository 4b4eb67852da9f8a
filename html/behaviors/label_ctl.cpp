// The label's target lookup and its mouse handling: hover follows the pointer onto the target, a
// press marks the target active, and the release clicks it unless it is disabled (focusing it when
// no behaviour takes the click).
#include "html/behaviors/label_ctl.h"

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {
constexpr uint32_t main_button = 1;
constexpr int kind_generic = 1, kind_label = 38;
constexpr int focus_by_mouse = 1;
}  // namespace

html::element* label::target(html::element* e) {
  tool::wstring name;
  if (e->attributes.get_to(html::attribute_names::a_for, name) && !name.is_empty())
    return e->find_nearest_by_id(name.view(), true);
  for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling()) {
    int kind = c->control_kind();
    if (kind > kind_generic && kind != kind_label) return c;
  }
  return nullptr;
}

bool label::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  tool::handle<html::element> hold(e);
  switch (evt.code_word) {
    case html::MOUSE_ENTER:
      if (tool::handle<html::element> t = target(e)) html::set_state(t, v, html::state_hover);
      return false;
    case html::MOUSE_LEAVE:
      if (tool::handle<html::element> t = target(e)) html::clear_state(t, v, html::state_hover);
      return false;
    case html::MOUSE_DOWN: {
      if (evt.button_word != main_button) return false;
      tool::handle<html::element> t = target(e);
      if (!t) return false;
      e->state |= html::state_pressed;
      html::set_state(t, v, html::state_active);
      return true;
    }
    case html::MOUSE_UP: {
      if (evt.button_word != main_button || !(e->state & html::state_pressed)) return false;
      tool::handle<html::element> t = target(e);
      if (!t) return true;
      // The press made the target active whether or not it is enabled; the release always ends it.
      html::clear_state(t, v, html::state_active);
      if (t->is_disabled_chain()) return true;
      html::method_params click(html::METHOD_CLICK);
      if (!v->call_behavior_method(t, click)) v->set_focus_element(t, focus_by_mouse);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace html::behavior
