// Touchpad contacts reaching the view: contacts coming down send mouse code 252, the last one
// leaving sends 253. The touch flag is stored before its event so that handlers see it.
#include "html/view/event.h"
#include "html/view/touch_contact.h"
#include "html/view/view.h"

namespace html {

namespace {

bool touch_set(int32_t flag) { return flag != 0 && flag != 255 && flag != -1; }

constexpr uint32_t touch_contacts_down = 252;
constexpr uint32_t touch_contacts_up = 253;
constexpr uint32_t touch_bit = 0x40;

}  // namespace

bool view::on_touchpad_contacts(tool::array<html::touch_contact>& contacts, uint32_t modifiers) {
  // The list is released on every path, also when delivering the event throws.
  tool::array<html::touch_contact> taken = std::move(contacts);
  contacts = tool::array<html::touch_contact>();
  size_t n = taken.size();
  taken = tool::array<html::touch_contact>();
  if (n == 0 && touch_set(touch_active)) {
    touch_active = 0;
    on_mouse_raw(touch_contacts_up, 0, modifiers | touch_bit, last_mouse_point);
  } else if (!touch_set(touch_active)) {
    touch_active = 1;
    on_mouse_raw(touch_contacts_down, 0, modifiers | touch_bit, last_mouse_point);
  }
  return true;
}

}  // namespace html
