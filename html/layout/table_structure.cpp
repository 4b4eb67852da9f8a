// Table structure: the table classes' identities and constructors, how a table's children become
// row groups, rows and cells, and the queries over a row group's grid (cell positions, spans,
// tabular answers). The grid itself is table_grid.*.
#include <cmath>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/table_classes.h"
#include "html/view/view.h"
#include "tool/error.h"

namespace html {

namespace {

const char table_tag = 0;
const char table_fixed_tag = 0;
const char table_body_tag = 0;
const char table_row_tag = 0;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

bool is_stray_row(html::view* v, html::element* e) {
  const html::style& s = used(e, v);
  return enum_value(s.display) == display_table_row || enum_value(s.flow) == flow_table_row;
}

// Installs fresh layout data of the class, releasing the old one.
template <typename Data>
Data* install(html::view* v, html::element* e, const element_class& cls) {
  if (!e->is_document()) e->retype(cls);
  tool::handle<html::layout_data> old = e->ldata;
  auto* d = new Data();
  e->ldata = d;
  if (old) old->let_go(e);
  e->flags |= flag_layout_in_place;
  e->on_layout_installed(v);
  return d;
}

}  // namespace

// ---- Table

block_table_class::layout_data::layout_data() : columns(new table::column_set()) {}

const block_table_class& block_table_class::instance() {
  static const block_table_class cls;
  return cls;
}

const block_table_fixed_class& block_table_fixed_class::instance() {
  static const block_table_fixed_class cls;
  return cls;
}

html::layout_data* block_table_class::morph(html::view* v, html::element* e, bool fixed) {
  const element_class& cls = fixed ? static_cast<const element_class&>(block_table_fixed_class::instance())
                                   : static_cast<const element_class&>(instance());
  if (e->ops() == &cls)
    if (layout_data* d = data_of(e)) return d;
  return install<layout_data>(v, e, cls);
}

block_table_class::layout_data* block_table_class::data_of(const html::element* e) {
  return e ? dynamic_cast<layout_data*>(e->ldata.ptr()) : nullptr;
}

bool block_table_class::is_row_group(html::view* v, html::element* e) { return html::is_table_body(v, e); }

namespace {
int32_t spacing(html::view* v, html::element* e, bool vertical) {
  const html::style& s = used(e, v);
  if (enum_value(s.border_collapse) == 1) return 0;
  const length_value& l = vertical ? s.border_spacing_y : s.border_spacing_x;
  if (!l.is_set()) return 0;
  int32_t px = vertical ? layout_px::height(v, e, l, 0, 0) : layout_px::width(v, e, l, 0, 0);
  return layout_px::zero_if_unset(px);
}
}  // namespace

int32_t block_table_class::spacing_x(html::view* v, html::element* e) { return spacing(v, e, false); }
int32_t block_table_class::spacing_y(html::view* v, html::element* e) { return spacing(v, e, true); }

const void* block_table_class::type_tag(node*) const { return &table_tag; }
bool block_table_class::is_kind(node* self, const void* tag) const {
  return tag == &table_tag || block_vertical_class::is_kind(self, tag);
}
tool::chars block_table_class::type_name(node*) const { return tool::chars("block_table"); }
int block_table_class::layout_kind(html::element*) const { return kind_table; }
bool block_table_class::is_table_box(html::element*) const { return true; }

const void* block_table_fixed_class::type_tag(node*) const { return &table_fixed_tag; }
bool block_table_fixed_class::is_kind(node* self, const void* tag) const {
  return tag == &table_fixed_tag || block_table_class::is_kind(self, tag);
}
tool::chars block_table_fixed_class::type_name(node*) const { return tool::chars("block_table_fixed"); }
int block_table_fixed_class::layout_kind(html::element*) const { return kind_table_fixed; }

void block_table_class::reset_layout(html::element* self, html::view* v) const {
  if (layout_data* d = data_of(self)) {
    tool::array<tool::handle<html::element>> children = d->list;
    for (tool::handle<html::element>& c : children)
      if (c) c->reset_layout(v);
    d->columns->zero_measures();
  }
  block_vertical_class::reset_layout(self, v);
}

void block_table_class::layout_data::invalidate_sizes() {
  block_layout_data::invalidate_sizes();
  columns->zero_measures();
  for (tool::handle<html::element>& c : list)
    if (c && !c->ldata->is_shared_default()) c->ldata->invalidate_sizes();
}

void block_table_class::layout_data::drop_layout_children() {
  // Synthetic row groups die with the list: their rows take their DOM parents back first.
  for (tool::handle<html::element>& c : list)
    if (c && (c->flags & flag_generated) && block_table_body_class::data_of(c)) c->ldata->drop_layout_children();
  block_layout_data::drop_layout_children();
  columns->items.clear();
  max_left_inset = 0;
  max_right_inset = -1;
}

void block_table_class::layout_data::place_row_group(html::view* v, html::element* owner, html::element* group,
                                                     size_t at) {
  if (at > list.size()) at = list.size();
  list.insert(at, tool::handle<html::element>(group));
  for (size_t i = at; i < list.size(); ++i) list[i]->layout_index = int32_t(i);
  group->set_owner(owner);
  if (!group->parent()) group->set_parent(owner);
  group->style(v, nullptr, 1);
  ensure_styled(group, v);
  invalidate_sizes();
}

void block_table_class::layout_data::append_child(html::view* v, html::element* owner, html::element* child) {
  if (!child) return;
  child->style(v, nullptr, 1);
  if (is_row_group(v, child)) {
    switch (child->tag_id()) {
      case tag::t_tbody: {
        // In front of the trailing run of footers.
        size_t at = 0;
        for (size_t i = list.size(); i-- > 0;)
          if (list[i] && list[i]->tag_id() != tag::t_tfoot) {
            at = i + 1;
            break;
          }
        place_row_group(v, owner, child, at);
        return;
      }
      case tag::t_thead:
      case tag::t_tfoot: place_row_group(v, owner, child, list.size()); return;
      default: return;  // other row groups are not laid out
    }
  }
  if (is_stray_row(v, child)) {
    html::element* last = owner->last_element_child();
    tool::handle<html::element> group;
    if (last && last != child && is_row_group(v, last) && block_table_body_class::data_of(last)) {
      group = last;
    } else {
      group = new html::element(uint32_t(tag::t_tbody));
      group->flags |= flag_generated;
      group->set_parent(owner);
      place_row_group(v, owner, group, list.size());
    }
    if (auto* bd = block_table_body_class::data_of(group)) {
      bd->append_child(v, group, child);
      bd->grid.normalise();
    }
    invalidate_sizes();
    return;
  }
  if (child->tag_id() != tag::t_caption) {
    tool::string name = tag::name_of(child->tag_id());
    html::current_view_scope scope(v ? v : html::current_view());
    debug_printf(0, 1, "<%s> element is not expected in <table>\n", name.c_str());
  }
  block_layout_data::append_child(v, owner, child);
}

// ---- Queries over a row group

void block_table_class::dimensions(html::element* body, int& rows, int& columns) {
  rows = columns = 0;
  if (auto* d = block_table_body_class::data_of(body)) {
    rows = d->grid.row_count();
    columns = d->grid.column_count();
  }
}

bool block_table_class::cell_position(html::element* body, const html::node* node, int& first_row, int& last_row,
                                      int& first_column, int& last_column) {
  auto* d = block_table_body_class::data_of(body);
  if (!d || !node) return false;
  // The highest cell between the node and the body.
  html::element* cell = nullptr;
  auto* start = const_cast<html::node*>(node);
  for (html::element* e = start->is_element() ? static_cast<html::element*>(start) : start->owner_or_parent();
       e && e != body; e = e->owner_or_parent())
    if (e->is_table_cell()) cell = e;
  if (!cell || !cell->is_table_cell()) return false;
  html::element* row = cell->parent();
  if (!row || row->owner_or_parent() != body) return false;
  int c = cell->layout_index, b = row->layout_index;
  if (c < 0 || c >= d->grid.column_count()) return false;
  if (d->grid.row_at(b).element.ptr() != row || d->grid.slot(b, c).element.ptr() != cell) return false;
  first_row = b;
  last_row = int(std::min<int64_t>(int64_t(b) + table::rowspan(cell->attributes) - 1, INT32_MAX));
  first_column = c;
  last_column = c + table::colspan(cell->attributes) - 1;
  return true;
}

html::element* block_table_class::cell_span_at(html::element* body, int row, int column, int& first_row,
                                               int& last_row, int& first_column, int& last_column) {
  auto* d = block_table_body_class::data_of(body);
  if (d) {
    if (html::element* cell = d->grid.cell_at(row, column);
        cell && cell_position(body, cell, first_row, last_row, first_column, last_column))
      return cell;
    // The nearest row first and in it the rightmost column, as a walk back over the slots would
    // meet them; but over each row's own cells, not its slots, so that a query costs the cells
    // above it and not the rows times the columns.
    int rows = d->grid.row_count(), last_column_asked = std::min(column, d->grid.column_count() - 1);
    for (int r = std::min(row, rows - 1); r >= 0; --r) {
      html::element* row_element = d->grid.row_at(r).element.ptr();
      if (!row_element) continue;
      html::element* found = nullptr;
      int found_at = -1;
      for (int i = 0; i < row_element->child_count(); ++i) {
        html::node* n = row_element->child(i);
        if (!n || !n->is_element()) continue;
        auto* cell = static_cast<html::element*>(n);
        const int c = cell->layout_index;
        if (c <= found_at || c > last_column_asked || d->grid.cell_at(r, c) != cell) continue;
        int r0, r1, c0, c1;
        if (cell_position(body, cell, r0, r1, c0, c1) && r0 <= row && row <= r1 && c0 <= column && column <= c1) {
          first_row = r0, last_row = r1, first_column = c0, last_column = c1;
          found = cell;
          found_at = c;
        }
      }
      if (found) return found;
    }
  }
  throw tool::error("false");
}

// ---- Row group

const block_table_body_class& block_table_body_class::instance() {
  static const block_table_body_class cls;
  return cls;
}

block_table_body_class::layout_data* block_table_body_class::data_of(const html::element* e) {
  return e ? dynamic_cast<layout_data*>(e->ldata.ptr()) : nullptr;
}

html::layout_data* block_table_body_class::morph(html::view* v, html::element* e) {
  if (e->ops() == &instance())
    if (layout_data* d = data_of(e)) return d;
  auto* d = install<layout_data>(v, e, instance());
  // The columns of the nearest table above, its layout made first when it has none.
  static tool::handle<table::column_set> no_table(new table::column_set());
  d->grid.columns = no_table;
  for (html::element* p = e->owner_or_parent(); p && !p->is_document(); p = p->owner_or_parent()) {
    if (!(p->flags & flag_layout_in_place) && !(p->flags & flag_layout_creating)) ensure_styled(p, v);
    if (auto* td = block_table_class::data_of(p)) {
      d->grid.columns = td->columns;
      break;
    }
  }
  return d;
}

html::element* block_table_body_class::table_of(const html::element* body) {
  html::element* p = body ? const_cast<html::element*>(body)->owner_or_parent() : nullptr;
  return p && block_table_class::data_of(p) ? p : nullptr;
}

void block_table_body_class::request_table_update(html::view* v, html::element* body) {
  if (html::element* t = table_of(body); t && v) v->request_update(t, 3);
}

bool block_table_body_class::row_is_skipped(html::view* v, const table::row& row) {
  html::element* e = row.element.ptr();
  if (!e) return true;
  const html::style& s = used(e, v);
  if (!is_set(s.display) || s.display == display_none) return true;
  int32_t vis = enum_value(s.visibility);
  if (vis == visibility_collapse || vis == visibility_none) return true;
  int32_t pos = enum_value(s.position);
  if (pos == position_absolute || pos == position_fixed || pos == position_popup) return true;
  return e->rare().positioned_ctx != nullptr;
}

const void* block_table_body_class::type_tag(node*) const { return &table_body_tag; }
bool block_table_body_class::is_kind(node* self, const void* tag) const {
  return tag == &table_body_tag || block_class::is_kind(self, tag);
}
tool::chars block_table_body_class::type_name(node*) const { return tool::chars("block_table_body"); }
int block_table_body_class::layout_kind(html::element*) const { return kind_table_body; }

void block_table_body_class::layout_created(html::element* self, html::view* v) const {
  if (layout_data* d = data_of(self)) {
    d->rejoin_rows(v, self);
    d->grid.normalise();
  }
}

int block_table_body_class::row_count(html::element* self) const {
  layout_data* d = data_of(self);
  return d ? d->grid.row_count() : 0;
}
int block_table_body_class::column_count(html::element* self) const {
  layout_data* d = data_of(self);
  return d ? d->grid.column_count() : 0;
}
html::element* block_table_body_class::cell_at(html::element* self, int row, int column) const {
  layout_data* d = data_of(self);
  return d ? d->grid.cell_at(row, column) : nullptr;
}
bool block_table_body_class::cell_position(html::element* self, const html::element* cell, int& row,
                                           int& column) const {
  int r1, c1;
  return block_table_class::cell_position(self, cell, row, r1, column, c1);
}

bool block_table_body_class::layout_data::holds(html::element* owner, html::element* row) const {
  int i = row->layout_index;
  return row->owner_or_parent() == owner && i >= 0 && size_t(i) < list.size() && list[size_t(i)].ptr() == row;
}

void block_table_body_class::layout_data::rejoin_rows(html::view* v, html::element* owner) {
  if (!rejoin_pending_) return;
  rejoin_pending_ = false;
  html::element* table = table_of(owner);
  tool::array<tool::handle<html::element>> rows = joined;
  joined.clear();
  for (tool::handle<html::element>& row : rows)
    // Still a stray row of the same table that no other row group took meanwhile.
    if (row && table && row->parent() == table && row->owner_or_parent() == table && is_stray_row(v, row))
      append_child(v, owner, row);
}

void block_table_body_class::layout_data::append_child(html::view* v, html::element* owner, html::element* row) {
  if (!row) return;
  rejoin_rows(v, owner);
  if (holds(owner, row)) return;
  if (row->parent() != owner) {
    bool known = false;
    for (tool::handle<html::element>& j : joined) known = known || j.ptr() == row;
    if (!known) joined.push(tool::handle<html::element>(row));
  }
  row->style(v, nullptr, 1);
  if (!grid.pool())
    if (html::document* d = owner->document()) {
      if (!d->table_slots) d->table_slots = new html::table_slot_pool();
      grid.share_pool(d->table_slots.ptr());
    }
  int r = grid.add_row(row);
  if (list.size() < size_t(r) + 1) list.size(ptrdiff_t(r) + 1);
  list[size_t(r)] = row;
  row->set_owner(owner);
  if (!row->parent()) row->set_parent(owner);
  row->layout_index = r;
  ensure_styled(row, v);
  for (int i = 0; i < row->child_count(); ++i) {
    html::node* n = row->child(i);
    if (!n || !n->is_element()) continue;
    auto* cell = static_cast<html::element*>(n);
    int c = grid.first_free_column(r);
    grid.place_cell(r, c, table::rowspan(cell->attributes), table::colspan(cell->attributes), cell);
  }
  invalidate_sizes();
}

void block_table_body_class::layout_data::drop_layout_children() {
  for (size_t i = list.size(); i-- > 0;) {
    html::element* row = list[i].ptr();
    if (!row) continue;
    row->layout_index = -1;
    row->set_owner(row->parent());
  }
  list.clear();
  grid.clear();
  invalidate_sizes();
}

void block_table_body_class::layout_data::reset(html::view* v) {
  drop_layout_children();
  rejoin_pending_ = !joined.is_empty();
  html::layout_data::reset(v);
}

void block_table_body_class::layout_data::let_go(html::element*) { drop_layout_children(); }

html::element* block_table_body_class::layout_data::next_layout_sibling(html::element* child) {
  if (!child) return nullptr;
  int i = child->layout_index;
  if (i < 0 || size_t(i) >= list.size() || list[size_t(i)].ptr() != child) return child->next_element_sibling();
  return size_t(i) + 1 < list.size() ? list[size_t(i) + 1].ptr() : nullptr;
}

html::element* block_table_body_class::layout_data::previous_layout_sibling(html::element* child) {
  if (!child) return nullptr;
  int i = child->layout_index;
  if (i < 0 || size_t(i) >= list.size() || list[size_t(i)].ptr() != child) return child->previous_element_sibling();
  return i > 0 ? list[size_t(i) - 1].ptr() : nullptr;
}

// ---- Row

const block_table_row_class& block_table_row_class::instance() {
  static const block_table_row_class cls;
  return cls;
}

html::layout_data* block_table_row_class::morph(html::view* v, html::element* e) {
  if (e->ops() == &instance() && !e->ldata->is_shared_default() && typeid(*e->ldata) == typeid(html::layout_data))
    return e->ldata.ptr();
  return install<html::layout_data>(v, e, instance());
}

html::element* block_table_row_class::style_sharing_candidate(html::view* v, html::element* row, html::element* cell) {
  if (!row || !cell || row->ops() != &instance()) return nullptr;
  html::element* body = row->owner_or_parent();
  auto* d = block_table_body_class::data_of(body);
  if (!d) return nullptr;
  html::element* previous = row->previous_element_sibling();
  if (!previous || previous->tag_id() != row->tag_id() || previous->layout_kind() != row->layout_kind()) return nullptr;
  // The rows must be alike as sharing siblings are (style, extras, state, attributes).
  if (!row->shared_sibling_style(v)) return nullptr;
  return d->grid.cell_at(row->element_index() - 1, cell->element_index());
}

bool block_table_row_class::is_boundary_position(html::element* row, const html::bookmark& pos) {
  if (!row) return false;
  auto same = [&](const html::bookmark& b) {
    return pos.node.ptr() == b.node.ptr() && pos.index() == b.index() && pos.after == b.after;
  };
  return same(row->start_position()) || same(row->end_position());
}

const void* block_table_row_class::type_tag(node*) const { return &table_row_tag; }
bool block_table_row_class::is_kind(node* self, const void* tag) const {
  return tag == &table_row_tag || element_class::is_kind(self, tag);
}
tool::chars block_table_row_class::type_name(node*) const { return tool::chars("block_table_row"); }
int block_table_row_class::layout_kind(html::element*) const { return kind_table_row; }
bool block_table_row_class::is_table_row(html::element*) const { return true; }

void block_table_row_class::ensure_measured(html::element* self, html::view* v, html::element* container) const {
  html::element* p = self->owner_or_parent();
  if (p && block_table_body_class::data_of(p)) p->ensure_measured(v, container);
}

}  // namespace html
