// The custom frame's hit-test handler.
#include "html/view/window_frame_ctl.h"

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

bool element::has_role_up() { return has_role_up(tool::wchars(u"window-caption")); }

bool element::has_role_up(tool::wchars role) {
  for (html::element* at = this; at; at = at->parent()) {
    if (at->attributes.has(attribute_names::a_role) && at->attributes.get(attribute_names::a_role) == role)
      return true;
    for (html::ctl* b = at->first_behavior(); b; b = b->next.ptr())
      if (b->subscriptions & HANDLE_MOUSE) return false;
  }
  return false;
}

namespace behavior {

bool window_frame_ctl::on_mouse(html::view* v, html::element*, html::event_mouse& evt) {
  if ((evt.code_word & 0xFFF) != MOUSE_HIT_TEST || !v) return false;
  html::element* under = v->element_at(evt.view_position());
  bool caption = under && under->has_role_up();
  evt.set_data(tool::value(caption ? hit_caption : hit_client));
  evt.set_handled();
  return true;
}

}  // namespace behavior
}  // namespace html
