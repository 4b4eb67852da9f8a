// Tooltips of a document and the popups it keeps outside its tree. A resting pointer (MOUSE_IDLE
// that nobody handled) shows the tooltip of the nearest element under it that has one: a
// TOOLTIP_REQUEST handler's element or text, "title" as text, "tooltip" as markup, "titleid" as an
// element of the page, or the element's own text when it is cut off. Moving away hides it.
//
// The tooltips made here (kinds 1-3) are new POPUP elements anchored to their element and kept in
// `popups`; they are unbound and dropped as soon as their tooltip hides, so that a pointer resting
// over the page for a long time does not pile them up.
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/positioned_boxes.h"
#include "html/view/event_classes.h"
#include "html/view/popup.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "gool/scale_size.h"

namespace html {

namespace {

using namespace attribute_names;
using point = gool::geom::point_t<int>;
using element_handle = tool::handle<html::element>;

enum tooltip_kind : int { by_id = 0, plain_text = 1, markup = 2, overflow_text = 3 };
constexpr uint32_t at_pointer = 32, beside_start = 4, beside_start_rtl = 6, below_start = 7, below_start_rtl = 9;

bool is_tooltip_role(html::element* e) {
  tool::wstring role = e->attributes.get(a_role);
  return role == tool::wchars(u"tooltip") || role == tool::wchars(u"overflow-tooltip") ||
         role == tool::wchars(u"overflow-multiline-tooltip");
}

void set_role(html::element* e, const char16_t* role) { e->attributes.set(a_role, tool::wstring(role)); }

// A right-to-left used "direction" (unset reads as 0).
bool right_to_left(html::view* v, html::element* e) {
  html::style* s = e->used_style(v, nullptr, 1);
  return s && s->direction != int_unset && s->direction != 0;
}

// Closes the popup windows showing tooltips of the element.
void close_tooltip_windows(html::view* v, html::element* owner) {
  tool::array<element_handle> shown;
  for (size_t i = 0; i < v->child_popups.size(); ++i) {
    html::popup* p = v->child_popups[i];
    html::element* root = p ? p->root() : nullptr;
    if (root && p->anchor() == owner && is_tooltip_role(root)) shown.push(element_handle(root));
  }
  for (size_t i = 0; i < shown.size(); ++i) v->close_popup(shown[i], false);
}

// Hides the shown tooltip when the pointer left its owner: the owner is cleared, the transient
// child views and the tooltip windows close, and the tooltips made for it are dropped.
void hide_if_left(html::document* d, html::view* v, html::event_mouse& evt) {
  element_handle owner(v->tooltip_owner.ptr());
  if (!owner) {
    // The owner went away while its tooltip showed: what was made for it goes too.
    if (!d->tooltips.is_empty()) {
      v->sweep_child_views();
      d->drop_tooltips(v);
    }
    return;
  }
  html::element* under = v->element_at(evt.view_position());
  if (under && under->is_inside_layout(v, owner, true)) return;
  v->tooltip_owner = nullptr;
  v->sweep_child_views();
  close_tooltip_windows(v, owner);
  tool::handle<html::document> made_by(owner->document());
  d->drop_tooltips(v);
  if (made_by && made_by.ptr() != d) made_by->drop_tooltips(v);
}

struct tooltip_request {
  html::document* d;
  html::view* v;
  html::event_mouse& evt;
  point offset;

  void show(html::element* tip, html::element* anchor, uint32_t placement, point at) {
    v->tooltip_owner = anchor;
    v->show_popup(tip, anchor, 1, placement, at, 1);
  }
  point at_pointer_position() const {
    point p = evt.view_position();
    return {p.x + offset.x, p.y + offset.y};
  }

  // One element's turn: true when it settled the question (shown or not), false to ask its parent.
  bool ask(html::element* h) {
    tool::wstring text = h->attributes.get(a_title);
    html::event_behavior request(nullptr, evt.target, REQUEST_TOOLTIP, 0);
    if (h->on_behavior_event(v, request)) {
      element_handle given(request.source());
      if (given) {
        set_role(given, u"tooltip");
        show(given, h, at_pointer, at_pointer_position());
        return true;
      }
      tool::value data = request.data();
      if (!data.is_string()) return true;  // suppressed
      v->tooltip_owner = h;
      text = data.get_string();
    }
    if (!text.is_empty()) return show_made(h, text, plain_text);
    tool::wstring marked = h->attributes.get(a_tooltip);
    if (!marked.is_empty()) return show_made(h, marked, markup);
    tool::wstring id = h->attributes.get(a_titleid);
    if (!id.is_empty()) return show_made(h, id, by_id);
    bool wide = is_overflown_x(v, h);
    if (!wide && !is_overflown_y(v, h)) return false;
    bool rtl = right_to_left(v, h);
    element_handle tip(d->make_tooltip(v, tool::wchars(), overflow_text, h));
    if (!tip) return true;
    set_role(tip, wide ? u"overflow-tooltip" : u"overflow-multiline-tooltip");
    uint32_t placement = wide ? (rtl ? beside_start_rtl : beside_start) : (rtl ? below_start_rtl : below_start);
    show(tip, h, placement, {0, 0});
    return true;
  }

  bool show_made(html::element* h, const tool::wstring& text, int kind) {
    element_handle tip(d->make_tooltip(v, text.view(), kind, h));
    if (tip) show(tip, h, at_pointer, at_pointer_position());
    return true;
  }
};

}  // namespace

void document::add_popup(html::view* v, html::element* popup) {
  if (!popup) return;
  element_handle hold(popup);
  if (v) v->sweep_child_views();
  popups.push(hold);
  popup->set_node_index(-2);
  html::element* holder = popup->parent();
  if (!holder || !holder->is_connected()) {
    popup->set_parent(this);
    popup->set_owner(this);
  }
}

html::element* document::make_tooltip(html::view* v, tool::wchars text, int kind, html::element* anchor) {
  element_handle tip;
  switch (kind) {
    case by_id: tip = element_by_id(text); break;
    case plain_text:
    case markup:
    case overflow_text: {
      if (!anchor) return nullptr;
      tip = new html::element(tag::t_popup);
      popups.push(tip);
      tooltips.push(tip);
      tip->set_node_index(-2);
      tip->set_parent(anchor);
      if (kind == markup) {
        html::set_element_html_w(v, tip, text, 0, tool::chars());
      } else {
        tool::wstring content = kind == plain_text ? tool::wstring(text) : anchor->text();
        tip->append(new html::text(content.view()), nullptr);
      }
      break;
    }
    default: return nullptr;
  }
  if (tip) set_role(tip, u"tooltip");
  return tip;
}

void document::drop_tooltips(html::view* v) {
  element_list made;
  made.swap(tooltips);
  for (size_t i = made.size(); i-- > 0;) {
    html::element* tip = made[i];
    bool listed = false;
    for (size_t j = popups.size(); j-- > 0;)
      if (popups[j].ptr() == tip) {
        popups.remove(j);
        listed = true;
      }
    // A tooltip whose window already closed left the list and was unbound with it.
    if (!listed) continue;
    if (v && (tip->state & state_popup)) v->close_popup(tip, false);
    tip->set_parent(nullptr);
    tip->unbind(v);
  }
}

bool document_class::on_mouse(html::element* self, html::view* v, html::event_mouse& evt) const {
  if (!v) return block_vertical_class::on_mouse(self, v, evt);
  auto* d = static_cast<html::document*>(self);
  element_handle hold(self);
  tool::handle<html::view> hold_view(v);
  uint32_t word = evt.type();
  if (word == (MOUSE_LEAVE | SINKING) || word == (MOUSE_MOVE | SINKING)) hide_if_left(d, v, evt);
  if (word != MOUSE_IDLE || v->tooltip_owner.ptr() || evt.buttons() != 0)
    return block_vertical_class::on_mouse(self, v, evt);

  // 24 pixels below the pointer at 96 ppi, scaled to the view's resolution; the zero axis stays
  // zero (the scaling would make it 1).
  tooltip_request request{d, v, evt, {0, gool::scale_size_by_resolution(*v, {0, 24}).y}};
  for (element_handle h(v->element_at(evt.view_position())); h; h = h->parent()) {
    if (h->state & (state_popup | state_owns_popup)) break;
    if (request.ask(h)) return true;
  }
  return block_vertical_class::on_mouse(self, v, evt);
}

}  // namespace html
