// html::positioned_list: registration in z-index order, layout through the placement of
// positioned boxes, the two paint layers and the hit test, each repairing the list as it goes.
#include "html/layout/positioned_list.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/document.h"
#include "html/dom/element_geometry.h"
#include "html/layout/positioned_boxes.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  return d && !d->is_shared_default() ? d : nullptr;
}

bool left_subtree(html::element* e, html::element* owner) { return !e->is_inside(owner, false); }

// The container the element now belongs to, worked out afresh (not the stored link).
html::element* current_container(html::view* v, html::element* e) { return find_positioning_container(v, e); }

}  // namespace

int32_t positioned_z_index(html::element* e, html::view* v) { return enum_value(used(e, v).z_index); }

positioned_list* positioned_list::of(html::element* owner) {
  html::layout_data* d = own_data(owner);
  return d ? d->positioned.ptr() : nullptr;
}

int positioned_list::index_of(const html::element* e) const {
  for (int i = 0; i < int(entries.size()); ++i)
    if (entries[i].element.ptr() == e) return i;
  return -1;
}

int positioned_list::index_of(const html::element* e, int hint) const {
  // An element has one entry at most: add() takes it out of any list first.
  if (hint >= 0 && hint < int(entries.size()) && entries[size_t(hint)].element.ptr() == e) return hint;
  return index_of(e);
}

void positioned_list::remove_at(int index) {
  tool::handle<html::element> e = entries[index].element;
  entries.remove(size_t(index));
  if (e)
    if (html::element::rare_fields* r = e->rare_if_any())
      if (r->positioned_in.ptr() == owner) r->positioned_in.clear();
}

void positioned_list::remove(html::element* e) {
  if (!e) return;
  if (html::element::rare_fields* r = e->rare_if_any()) r->positioned_in.clear();
  state = state_changed;
  int i = index_of(e);
  if (i >= 0) entries.remove(size_t(i));
}

void positioned_list::clear() {
  for (size_t i = entries.size(); i-- > 0;) {
    html::element* e = entries[i].element.ptr();
    if (!e) continue;
    if (html::element::rare_fields* r = e->rare_if_any())
      if (r->positioned_in.ptr() == owner) r->positioned_in.clear();
  }
  entries.clear();
}

void positioned_list::insert_by_z(html::view* v, html::element* e) {
  int32_t z = positioned_z_index(e, v);
  for (int i = int(entries.size()); i-- > 0;) {
    html::element* at = entries[i].element.ptr();
    if (!at || !at->is_connected()) {  // no longer in a document: dropped on the way
      remove_at(i);
      continue;
    }
    if (positioned_z_index(at, v) <= z) {
      entries.insert(size_t(i) + 1, entry{tool::handle<html::element>(e), 0, 0});
      return;
    }
  }
  entries.insert(0, entry{tool::handle<html::element>(e), 0, 0});
}

void positioned_list::add(html::view* v, html::element* owner, html::element* e) {
  html::layout_data* d = own_data(owner);
  if (!d || !e || e == owner) return;
  // Leave the previous list first (this one included: a second registration moves nothing).
  if (html::element* previous = e->rare().positioned_in.ptr())
    if (positioned_list* old = of(previous)) old->remove(e);
  if (!d->positioned) d->positioned = new positioned_list(owner);
  positioned_list* list = d->positioned.ptr();
  list->state = state_changed;
  e->rare_for_write().positioned_in = owner;
  list->insert_by_z(v, e);
}

void positioned_list::layout(html::view* v, html::element* owner) {
  tool::handle<positioned_list> list(of(owner));
  if (!list) return;
  tool::handle<html::element> hold_owner(owner);
  for (int i = int(list->entries.size()); i-- > 0;) {
    if (i >= int(list->entries.size())) continue;  // placing a child may shrink the list
    tool::handle<html::element> e = list->entries[i].element;
    if (!e || left_subtree(e, owner)) {
      list->remove_at(i);
      continue;
    }
    html::element* c = current_container(v, e);
    if (c != owner) {
      list->remove(e.ptr());  // by element: a style computed above may have shrunk the list
      if (own_data(c)) add(v, c, e);
      continue;
    }
    if (!e->is_displayed_chain(v, owner)) continue;
    e->style(v, nullptr, 1);
    point at = place_positioned_child(v, owner, e);
    int k = list->index_of(e, i);
    if (k >= 0) list->entries[k].x = at.x, list->entries[k].y = at.y;
  }
  list->state = state_laid_out;
}

void positioned_list::paint(html::view* v, gool::graphics* g, point origin, html::element* owner, bool upper) {
  tool::handle<positioned_list> list(of(owner));
  if (!list) return;
  if (list->state != state_laid_out) layout(v, owner);
  tool::handle<html::element> hold_owner(owner);
  for (int i = 0; i < int(list->entries.size());) {
    tool::handle<html::element> e = list->entries[i].element;
    if (!e) {
      list->remove_at(i);
      continue;
    }
    if (e->rare().positioned_ctx) {
      ++i;
      continue;
    }
    bool inside = !left_subtree(e, owner);
    html::element* c = inside ? current_container(v, e) : nullptr;
    if (!inside || c != owner) {
      list->remove(e.ptr());  // by element: a style computed above may have shrunk the list
      if (inside && own_data(c)) add(v, c, e);
      continue;
    }
    const html::style& s = used(e, v);
    bool lower = positioned_z_index(e, v) < 0;
    if (!e->is_visible(v) || lower == upper || (e->state & state_popup)) {
      ++i;
      continue;
    }
    int32_t position = enum_value(s.position);
    if (position == position_static) {  // no longer positioned
      list->remove(e.ptr());  // by element: a style computed above may have shrunk the list
      continue;
    }
    point at{origin.x + list->entries[i].x, origin.y + list->entries[i].y};
    e->paint(v, g, at, true);
    if (enum_value(s.overflow_x) <= 0 && enum_value(s.overflow_y) <= 0)
      e->paint_outlines(v, g, at, true, true, true);
    else
      e->draw_outline(v, g, at);
    ++i;
  }
}

html::element* positioned_list::element_at(html::view* v, point content_pt, point box_pt, html::element* owner) {
  tool::handle<positioned_list> list(of(owner));
  if (!list) return nullptr;
  const html::style& os = used(owner, v);
  if (enum_value(os.overflow_x) >= overflow_hidden || enum_value(os.overflow_y) >= overflow_hidden) {
    gool::geom::rect_t<int> client = owner->client_rect(v);
    if (box_pt.x < client.left || box_pt.x > client.right || box_pt.y < client.top || box_pt.y > client.bottom)
      return nullptr;
  }
  tool::handle<html::element> hold_owner(owner);
  html::element* root = v ? v->root_element.ptr() : nullptr;
  for (int i = int(list->entries.size()); i-- > 0;) {
    if (i >= int(list->entries.size())) continue;
    tool::handle<html::element> e = list->entries[i].element;
    if (!e || left_subtree(e, owner)) {
      list->remove_at(i);
      continue;
    }
    if (positioned_z_index(e, v) < 0 || !e->is_visible(v) || e->rare().positioned_ctx) continue;
    int32_t position = enum_value(used(e, v).position);
    point pt;
    int k = list->index_of(e, i);  // computing its style may have moved it or dropped it
    if (k < 0) continue;
    const entry& en = list->entries[k];
    if ((position == position_popup && owner == root) ||
        (position == position_fixed && owner == static_cast<html::element*>(e->document()))) {
      pt = {box_pt.x - en.x, box_pt.y - en.y};
    } else if (position == position_absolute || position == position_relative) {
      pt = {content_pt.x - en.x, content_pt.y - en.y};
    } else {
      list->remove(e.ptr());  // by element: a style computed above may have shrunk the list
      continue;
    }
    if (html::element* hit = e->element_at(v, pt, true)) return hit;
  }
  return nullptr;
}

}  // namespace html
