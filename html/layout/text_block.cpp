// html::text_block: construction, the node list, the three layout passes over the text flow, the
// line metrics and the text and tree hooks of a text block.
#include "html/layout/text_block.h"

#include <algorithm>
#include <vector>

#include "html/css/style.h"
#include "html/dom/element_aria.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/text_flow_edit.h"
#include "html/layout/view_run_reader.h"
#include "html/view/view.h"
#include "tool/scoped_push.h"

namespace html {

namespace {

const char text_block_tag = 0;

using layout_px::not_set;
using layout_px::zero_if_unset;

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const html::style& used(html::element* e, html::view* v) {
  html::style* s = e->style(v, nullptr, 1);
  return s ? *s : *html::style::shared_empty();
}

using tflow::byte_scope;

html::element* part(html::element* e, int kind) {
  html::css_content* c = e->generated_content();
  return c ? c->part(kind) : nullptr;
}

html::element* as_element(html::node* n) { return n && n->is_element() ? static_cast<html::element*>(n) : nullptr; }

// Is the node the part or inside it?
bool within(html::node* n, html::element* part) {
  for (html::node* at = n; at && part; at = at->parent())
    if (at == part) return true;
  return false;
}

// The client area's content width: the client rectangle less the insets inside the used size.
int32_t client_content_width(html::element* e, html::view* v, const html::layout_data& d) {
  gool::geom::rect_t<int> client = e->client_rect(v);
  return std::max(0, sat(int64_t(client.right) - client.left + 1 - d.inner_border[0] - d.inner_border[2] -
                         d.inner_padding[0] - d.inner_padding[2]));
}

int32_t client_content_height(html::element* e, html::view* v, const html::layout_data& d) {
  gool::geom::rect_t<int> client = e->client_rect(v);
  return std::max(0, sat(int64_t(client.bottom) - client.top + 1 - d.inner_border[1] - d.inner_border[3] -
                         d.inner_padding[1] - d.inner_padding[3]));
}

// Resolves the box metrics inside the used size (padding-box and border-box sizing) against the
// parent's size, else the view's.
void resolve_inner_box(html::element* e, html::view* v) {
  const html::style& s = used(e, v);
  if (s.effective_box_sizing(0) == 0 && s.effective_box_sizing(1) == 0) return;
  html::element* parent = e->owner_or_parent();
  html::layout_data* pd = parent ? parent->ldata.ptr() : nullptr;
  gool::geom::point_t<int> size;
  if (pd && !pd->is_shared_default())
    size = {pd->width, pd->height};
  else if (v)
    size = v->viewport_size();
  e->horizontal_metrics(v, size);
  e->vertical_metrics(v, size);
}

// Measures the flow's intrinsic widths into the layout data.
void measure(html::element* e, html::view* v, text_block::layout_data& d) {
  byte_scope busy(d.layout_busy);
  resolve_inner_box(e, v);
  int32_t lo = 0, hi = 0;
  d.intrinsic_widths(v, e, lo, hi);
  d.min_content_width = lo;
  d.max_content_width = hi;
}

// The line width of the width pass: the client width, never below the longest word unless
// overflow-x is "none", and never below the whole line for text that does not wrap.
int32_t line_width(html::element* e, html::view* v, const text_block::layout_data& d, int32_t client) {
  const html::style& s = used(e, v);
  int32_t c = client;
  if (!(is_set(s.overflow_x) && enum_value(s.overflow_x) == overflow_none))
    c = std::max(c, zero_if_unset(d.min_content_width));
  int32_t ws = enum_value(s.white_space);
  if (ws == 1 || ws == 2) c = std::max(c, zero_if_unset(d.max_content_width));
  return c;
}

}  // namespace

// ---- Layout data

void text_block::layout_data::reset(html::view* v) {
  if (is_shared_default()) return;
  content_set = 0;
  tflow::text_flow::reset(v);
  if (layout_busy || busy) return;
  nodes.clear();
  clear_content();
  spell_checked = 0;  // a rebuilt flow is checked again
}

void text_block::layout_data::let_go(html::element*) { reset(nullptr); }

namespace {
// The next (step 1) or previous (step -1) element node beside the child in the list; `found`
// tells whether the child is listed.
html::element* beside_in_list(const tool::array<tool::handle<html::node>>& nodes, html::element* child, int step,
                              bool& found) {
  found = false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].ptr() != child) continue;
    found = true;
    for (ptrdiff_t k = ptrdiff_t(i) + step; k >= 0 && size_t(k) < nodes.size(); k += step)
      if (html::element* e = as_element(nodes[size_t(k)].ptr())) return e;
    return nullptr;
  }
  return nullptr;
}
}  // namespace

html::element* text_block::layout_data::next_layout_sibling(html::element* child) {
  bool found = false;
  html::element* e = beside_in_list(nodes, child, 1, found);
  return found ? e : html::layout_data::next_layout_sibling(child);
}

html::element* text_block::layout_data::previous_layout_sibling(html::element* child) {
  bool found = false;
  html::element* e = beside_in_list(nodes, child, -1, found);
  return found ? e : html::layout_data::previous_layout_sibling(child);
}

// ---- Construction and the node list

const text_block& text_block::instance() {
  static const text_block cls;
  return cls;
}

text_block::layout_data* text_block::data_of(const html::element* e) {
  return e ? dynamic_cast<layout_data*>(e->ldata.ptr()) : nullptr;
}

text_block::layout_data* text_block::morph(html::view* v, html::element* e) {
  if (!e) return nullptr;
  if (e->ops() == &instance())
    if (layout_data* d = data_of(e)) return d;
  if (!e->is_document()) e->retype(instance());
  tool::handle<html::layout_data> old = e->ldata;
  auto* d = new layout_data();
  e->ldata = d;
  if (old) old->let_go(e);
  e->flags |= flag_layout_in_place;
  e->on_layout_installed(v);
  return d;
}

tool::handle<html::element> text_block::create(uint32_t tag) {
  tool::handle<html::element> e(new html::element(tag));
  e->retype(instance());
  e->ldata = new layout_data();
  e->flags |= flag_layout_in_place;
  return e;
}

void text_block::set_nodes(html::view* v, html::element* e, tool::slice<html::node*> nodes) {
  tool::handle<layout_data> d(data_of(e));
  if (!d) return;
  tool::handle<html::element> keep(e);
  byte_scope busy(d->layout_busy);
  d->nodes.clear();
  for (size_t i = 0; i < nodes.length; ++i) {
    html::node* n = nodes.start[i];
    if (!n) continue;
    d->nodes.push(tool::handle<html::node>(n));
    n->set_owner(e);
  }
  d->clear_content();
  d->invalidate_sizes();
  // The flow holds the nodes; the analysis reads them through a copy of the pointers.
  std::vector<html::node*> list;
  list.reserve(d->nodes.size());
  for (const tool::handle<html::node>& n : d->nodes) list.push_back(n.ptr());
  if (!tflow::build_text_flow(v, e, *d, tool::slice<html::node*>(list.data(), list.size()))) {
    d->text.clear();
    d->spans.clear();
    d->advances.clear();
  }
  // Spacing that never changes the advances costs one walk; it is 0 for most styles.
  d->apply_letter_spacing(v, e);
}

text_block::layout_data* text_block::text_flow(html::view* v, html::element* e) {
  if (!e || e->is_document()) return nullptr;
  layout_data* d = data_of(e);
  if (!d) d = morph(v, e);
  if (!d->content_set && !d->layout_busy) {
    html::node_list run;
    inline_layout_run(v, e, run);
    std::vector<html::node*> list;
    for (const tool::handle<html::node>& n : run) list.push_back(n.ptr());
    set_nodes(v, e, tool::slice<html::node*>(list.data(), list.size()));
    if ((d = data_of(e))) d->content_set = 1;
    // The flow holds the nodes again: the element's next layout reset has to reach them.
    e->flags |= flag_layout_in_place;
  }
  return d;
}

bool text_block::edit_in_place(html::view* v, html::element* e, html::node* node, int32_t offset, int32_t removed,
                               tool::wchars inserted) {
  layout_data* d = data_of(e);
  if (!d || e->ops() != &instance() || !d->content_set || d->layout_busy || d->busy ||
      !(e->flags & flag_layout_in_place) || d->min_content_width == not_set || d->min_content_height == not_set)
    return false;
  tool::handle<layout_data> keep(d);
  tool::handle<html::element> hold(e);
  tflow::flow_edit edit;
  if (!tflow::edit_flow_text(v, e, *d, node, offset, removed, inserted, edit)) return false;
  d->cached_word = 0;
  d->spell_checked = 0;
  if (d->hard_lines.empty()) {
    measure(e, v, *d);
  } else {
    int32_t lo = 0, hi = 0;
    d->widths_of_hard_lines(v, e, lo, hi);
    d->min_content_width = lo;
    d->max_content_width = hi;
  }
  // The float root of the width pass.
  html::element* root = v ? (html::floats_ctx::owns_floats(v, e) ? e : v->float_root.ptr()) : nullptr;
  tool::handle<html::element> no_slot;
  tool::scoped_push<html::element> float_root_guard(v ? v->float_root : no_slot, root);
  int32_t content = 0;
  const int32_t old_width = d->client_width;
  d->client_width = line_width(e, v, *d, client_content_width(e, v, *d));
  if (tflow::relayout_edited_lines(v, e, *d, edit, old_width, content)) {
    d->min_content_height = d->max_content_height = content;
    d->extent_width = d->client_width;
    d->extent_height = content;
  } else {
    d->min_content_height = not_set;  // the width pass lays every line out again
    e->layout_width(v, d->width);
  }
  e->layout_height(v, d->height);
  return true;
}

// ---- Class identity

const void* text_block::type_tag(node*) const { return &text_block_tag; }
bool text_block::is_kind(node* self, const void* tag) const {
  return tag == &text_block_tag || element_class::is_kind(self, tag);
}
tool::chars text_block::type_name(node*) const { return tool::chars("text_block"); }
int text_block::layout_kind(html::element*) const { return kind_text; }
bool text_block::is_text_block(html::element*) const { return true; }
bool text_block::is_block(html::element*) const { return true; }

// ---- Layout passes

void text_block::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  tool::handle<layout_data> d(text_flow(v, self));
  if (!d) return;
  if (!d->layout_busy) measure(self, v, *d);
  min_width = zero_if_unset(d->min_content_width);
  max_width = zero_if_unset(d->max_content_width);
}

int text_block::layout_width(html::element* self, html::view* v, int width) const {
  tool::handle<layout_data> d(text_flow(v, self));
  if (!d || d->layout_busy) return 0;
  tool::handle<html::element> keep(self);
  // Scroll bars placed for another width are placed anew when the client rectangle is read.
  if (d->width != width) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->width = width;
  int32_t client = client_content_width(self, v, *d);

  bool measured = d->min_content_width == not_set;
  if (measured) measure(self, v, *d);
  int32_t c = line_width(self, v, *d, client);
  if (!measured) {
    if (d->min_content_height != not_set && c == d->client_width) return zero_if_unset(d->min_content_height);
    // A descendant resolved a length against this width: its widths may have changed with it.
    if (self->layout_flags & layout_flag_width_percent_base) {
      measure(self, v, *d);
      c = line_width(self, v, *d, client);
    }
  }

  // The float root for the lines: this block when it holds its floats, else the current one.
  html::element* root = v ? (html::floats_ctx::owns_floats(v, self) ? self : v->float_root.ptr()) : nullptr;
  tool::handle<html::element> no_slot;
  tool::scoped_push<html::element> float_root_guard(v ? v->float_root : no_slot, root);
  if (html::floats_ctx* ctx = html::floats_ctx::of(self, false)) ctx->reset(v);

  d->client_width = c;
  d->client_height = 0;
  int32_t e = d->layout_lines(v, self);
  if (html::floats_ctx* ctx = html::floats_ctx::of(self, false); ctx && ctx->has_floats())
    e = std::max(e, ctx->floats_bottom(v));
  if (e == not_set || e < 0) e = 0;
  d->min_content_height = d->max_content_height = e;
  d->extent_width = c;
  d->extent_height = e;
  return e;
}

int text_block::layout_height(html::element* self, html::view* v, int height) const {
  tool::handle<layout_data> d(text_flow(v, self));
  if (!d || d->layout_busy) return 0;
  if (d->height != height) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = height;
  // Inline boxes sized by a percentage of this height were placed against another one: the
  // lines are laid out again at their width.
  if (d->boxes_follow_height && d->inline_box_height_base(v, self) != d->box_height_base) {
    d->min_content_height = not_set;
    layout_width(self, v, d->width);
  }
  const html::style& s = used(self, v);
  int32_t display = enum_value(s.display);
  bool own_placement = display == display_inline_block || display == display_inline_table ||
                       s.float_value() == float_left || s.float_value() == float_right;
  if (!own_placement) {
    int64_t content = zero_if_unset(d->min_content_height);
    switch (enum_value(s.vertical_align)) {
      case 2: d->line_origin.y = sat(-((int64_t(height) - content) / 2)); break;  // middle
      case 3: d->line_origin.y = sat(content - height); break;                     // bottom
      default: d->line_origin.y = 0; break;                                        // top, baseline
    }
  }
  // The lines keep the width they were laid out at; the height is the client area's.
  d->client_height = client_content_height(self, v, *d);
  return d->width;
}

namespace {
// The flow with its lines: a block never laid out is laid out in place at its last width.
text_block::layout_data* laid_out_flow(html::element* self, html::view* v) {
  text_block::layout_data* d = text_block::text_flow(v, self);
  if (d && !d->layout_busy && d->min_content_height == not_set) {
    self->layout_width(v, d->width);
    d = text_block::data_of(self);
  }
  return d;
}
}  // namespace

bool text_block::first_baseline(html::element* self, html::view* v, int& y) const {
  layout_data* d = laid_out_flow(self, v);
  if (!d || d->lines.is_empty()) return false;
  const tflow::line& l = d->lines[0];
  y = sat(int64_t(l.y) + l.baseline - d->line_origin.y);
  return true;
}

bool text_block::last_line_metrics(html::element* self, html::view* v, int& top, int& bottom, int& baseline) const {
  int32_t overflow = enum_value(used(self, v).overflow_y);
  if (is_set(used(self, v).overflow_y) && overflow != overflow_visible && overflow != overflow_none) return false;
  layout_data* d = laid_out_flow(self, v);
  if (!d || d->lines.is_empty()) return false;
  const tflow::line& l = d->lines.last();
  top = sat(int64_t(l.y) - d->line_origin.y);
  bottom = l.height;
  baseline = l.baseline;
  return true;
}

// ---- Visiting

bool text_block::visit_layout_children_reverse(html::element* self, const html::element_predicate& pred) const {
  layout_data* d = data_of(self);
  if (!d || !d->content_set) return element_class::visit_layout_children_reverse(self, pred);
  html::element* before = part(self, tag::t_before);
  html::element* after = part(self, tag::t_after);
  for (html::element* p : {part(self, tag::t_marker), part(self, tag::t_shade), after})
    if (p && pred(p)) return true;
  for (size_t i = d->nodes.size(); i-- > 0;) {
    html::element* e = as_element(d->nodes[i].ptr());
    if (e && e != before && e != after && pred(e)) return true;
  }
  return before && pred(before);
}

bool text_block::visit_layout_children(html::element* self, const html::element_predicate& pred) const {
  layout_data* d = data_of(self);
  if (!d || !d->content_set) return element_class::visit_layout_children(self, pred);
  html::element* before = part(self, tag::t_before);
  html::element* after = part(self, tag::t_after);
  if (before && pred(before)) return true;
  for (size_t i = 0; i < d->nodes.size(); ++i) {
    html::element* e = as_element(d->nodes[i].ptr());
    if (e && e != before && e != after && pred(e)) return true;
  }
  for (html::element* p : {after, part(self, tag::t_shade), part(self, tag::t_marker)})
    if (p && pred(p)) return true;
  return false;
}

bool text_block::visit_nodes(html::element* self, const html::node_predicate& pred) const {
  if (element_class::visit_nodes(self, pred)) return true;
  layout_data* d = data_of(self);
  if (!d) return false;
  // A copy: a visitor may change the layout.
  tool::array<tool::handle<html::node>> nodes = d->nodes;
  for (const tool::handle<html::node>& n : nodes)
    if (n && pred(n.ptr())) return true;
  return false;
}

// ---- Text and tree hooks

void text_block::text_content(html::view* v, html::element* e, tool::array<char16_t>& out) {
  if (!e) return;
  html::element* before = part(e, tag::t_before);
  html::element* after = part(e, tag::t_after);
  auto append = [&out](const tool::wstring& s) { out.append(s.c_str(), s.length()); };
  if (before) append(before->text());
  layout_data* d = text_flow(v, e);
  if (d) {
    for (const tflow::text_span& s : d->spans) {
      if (within(s.node.ptr(), before) || within(s.node.ptr(), after)) continue;
      int32_t from = std::clamp<int32_t>(s.start, 0, int32_t(d->text.size()));
      int32_t to = std::clamp<int32_t>(s.end(), from, int32_t(d->text.size()));
      if (to - from == 1 && d->text[size_t(from)] == 0) {
        // An inline element's placeholder: the element's own text.
        if (html::node* n = s.node.ptr()) append(n->text());
        continue;
      }
      out.append(d->text.head() + from, size_t(to - from));
    }
  }
  if (after) append(after->text());
}

bool text_block::is_generated_text(const html::element* e) {
  return e && e->tag_id() == tag::t_text && (e->flags & flag_generated) != 0;
}

tool::handle<html::element> text_block::copy_element(html::element* self, bool deep, bool with_attributes) const {
  tool::handle<html::element> copy = element_class::copy_element(self, deep, with_attributes);
  if (copy && !deep && copy->child_count() == 0) {
    // A shallow copy still holds a place for a caret: one empty text node.
    tool::handle<html::node> t(new html::text());
    t->attach(copy, 0);
    copy->children.push(t);
  }
  return copy;
}

void text_block::adjust_style(html::element* self, html::view* v, html::document* doc, html::style* s) const {
  if (s && self->tag_id() == tag::t_marker) {
    s->flow = flow_text;
    s->flow_parameters = nullptr;
  }
  element_class::adjust_style(self, v, doc, s);
}

namespace {
bool only_text_child(html::element* e) { return e->child_count() == 1 && e->child(0) && e->child(0)->is_text(); }
}  // namespace

bool text_block::accessible_children(html::element* self, html::node_list& out) const {
  if (only_text_child(self)) {
    out.clear();
    return true;
  }
  return element_class::accessible_children(self, out);
}

bool text_block::accessible_name(html::element* self, html::view* v, tool::wstring& out) const {
  // A label given through ARIA goes before the block's own text.
  tool::wstring aria;
  const bool labelled = (aria_value(self, tool::chars("-aria-label"), aria) && !aria.is_empty()) ||
                        aria_value(self, tool::chars("-aria-labelledby"), aria);
  if (!labelled && only_text_child(self)) {
    tool::wstring t = self->text();
    tool::wchars trimmed = t.view().trim();
    if (trimmed.length) return out = tool::wstring(trimmed), true;
  }
  return element_class::accessible_name(self, v, out);
}

bool text_block::is_empty(html::element* self) const {
  if (element_class::is_empty(self)) return true;
  return only_text_child(self) && self->child(0)->chars().length == 0;
}

void text_block::reset_layout(html::element* self, html::view* v) const {
  if (layout_data* d = data_of(self)) d->cached_word = 0;
  element_class::reset_layout(self, v);
}

}  // namespace html
