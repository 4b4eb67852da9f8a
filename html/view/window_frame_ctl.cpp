// The custom frame's hit-test handler.
#include "html/view/window_frame_ctl.h"

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

bool has_role_up(html::element* e, tool::wchars role) {
  for (html::element* at = e; at; at = at->parent()) {
    if (!at->attributes.has(attribute_names::a_role)) continue;
    tool::wstring value = at->attributes.get(attribute_names::a_role);
    if (value == role) return true;
  }
  return false;
}

namespace behavior {

bool window_frame_ctl::on_mouse(html::view* v, html::element*, html::event_mouse& evt) {
  if ((evt.code_word & 0xFFF) != MOUSE_HIT_TEST || !v) return false;
  html::element* under = v->element_at(evt.view_position());
  bool caption = has_role_up(under, tool::wchars(u"window-caption"));
  evt.set_data(tool::value(caption ? hit_caption : hit_client));
  evt.set_handled();
  return true;
}

}  // namespace behavior
}  // namespace html
