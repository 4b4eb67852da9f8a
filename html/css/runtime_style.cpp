// An element's runtime style: the map of properties scripts and behaviours set, edited through
// edit_runtime_style (which repaints, restyles and asks the view for an update at the map's
// change class), cleared, set from text, and applied onto a private copy of the computed style
// without a cascade.
#include "html/css/property_ids.h"
#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_texts.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

namespace {

const gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

style_prop_map* map_of(const html::element* e) {
  return static_cast<style_prop_map*>(e->rare().runtime_style_map.ptr());
}

}  // namespace

html::style* element_class::apply_runtime_style(html::element* self, html::view* v, html::document* d,
                                                bool notify) const {
  if (!self->computed_->is_private) self->computed_ = html::style::make_private(self->computed_);
  if (style_prop_map* map = map_of(self)) {
    tool::handle<style_prop_map> hold(map);
    style_sink sink(d, self->computed_);
    map->apply(sink, false);
  }
  if (notify)
    self->on_style_changed(v, d);
  else
    self->used_ = self->computed_;
  return self->computed_;
}

void element_class::edit_runtime_style(html::element* self, html::view* v, html::document*,
                                       const html::runtime_style_edit& edit, bool existing_only) const {
  element::rare_fields* r = self->rare_if_any();
  if (existing_only && (!r || !r->runtime_style_map)) return;
  element::rare_fields& fields = self->rare_for_write();
  if (!fields.runtime_style_map) fields.runtime_style_map = new style_prop_map();
  tool::handle<style_prop_map> map(map_of(self));
  if (!edit(map)) return;
  self->style_changed_in(v);
  html::view::update(v, self, uint32_t(map->change_class));
}

void element::set_runtime_style_text(int32_t property_id, tool::wchars text) {
  html::document* d = document();
  html::view* v = d ? d->view() : nullptr;
  if (!d || !v) return;
  edit_runtime_style(v, d, [this, v, d, property_id, text](style_prop_map* map) {
    // A new zoom changes every length below: the subtree's styles and layout go first.
    if (property_id == prop::zoom) restyle_heavy(v, false);
    parse_runtime_style(d, map, property_id, text);
    return true;
  }, false);
}

void element::clear_runtime_style() {
  element::rare_fields* r = rare_if_any();
  if (!r || !r->runtime_style_map) return;
  html::document* d = document();
  if (!d) {
    r->runtime_style_map = nullptr;
    return;
  }
  int32_t change_class = map_of(this)->change_class;
  html::view* v = d->view();
  if (!v || change_class == 0) return;
  v->refresh_area(this, whole_area);
  r->runtime_style_map = nullptr;
  v->request_update(this, uint32_t(change_class));
  reset_style();
}

bool element::set_runtime_style_property(html::view* v, tool::chars name, const tool::value& val) {
  int32_t id = css_property_id(tool::string(name).c_str());
  if (id <= 0) return false;
  if (!val.is_undefined()) {
    // A value the property cannot take is refused before the map changes.
    html::style probe;
    tool::value item = val;
    if (!property_setter(document(), &probe, id, tool::slice<tool::value>(&item, 1), nullptr)) return false;
  }
  rare_fields& r = rare_for_write();
  if (!r.runtime_style_map) r.runtime_style_map = new style_prop_map();
  map_of(this)->set(uint32_t(id), val);
  if (v) v->refresh_area(this, whole_area);
  if (val.is_length()) {
    restyle_heavy(v, false);
    html::view::update(v, this, update_remeasure);
  } else {
    restyle(v);
    html::view::update(v, this, update_repaint);
  }
  return true;
}

}  // namespace html
