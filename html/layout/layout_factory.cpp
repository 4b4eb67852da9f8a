// The layout factory: effective display, the kind table, morphing, grouping of layout children
// and the lazy entry points. The factory recurses through append_child into each child's
// ensure_styled, so the depth of a laid-out tree is capped (max_layout_depth).
#include "html/layout/layout_factory.h"

#include <vector>

#include "html/css/css_content.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/block.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/block_flow_h.h"
#include "html/layout/block_flow_v.h"
#include "html/layout/block_horizontal.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/block_stack.h"
#include "html/layout/caret_placeholders.h"
#include "html/layout/grid/block_grid.h"
#include "html/layout/image_block.h"
#include "html/layout/null_layout.h"
#include "html/layout/table_classes.h"
#include "html/layout/text_block.h"
#include "html/svg/svg_element.h"
#include "html/svg/svg_root.h"
#include "html/view/view.h"

namespace html {

namespace {

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

bool inline_level(int32_t display) {
  return display == display_inline || display == display_inline_block || display == display_inline_table;
}

html::element* as_elem(html::node* n) { return n && n->is_element() ? static_cast<html::element*>(n) : nullptr; }

// Clears the factory's mark and drops the reference it took, on every way out.
struct creating_scope {
  tool::handle<html::element> hold;
  explicit creating_scope(html::element* e) : hold(e) { e->flags |= flag_layout_creating; }
  ~creating_scope() { hold->flags &= ~flag_layout_creating; }
  creating_scope(const creating_scope&) = delete;
  creating_scope& operator=(const creating_scope&) = delete;
};

void report_deep_tree(html::view* v, html::element* e) {
  html::document* d = e->document();
  if (d) {
    if (d->deep_layout_reported) return;
    d->deep_layout_reported = true;
  }
  html::current_view_scope scope(v ? v : html::current_view());
  debug_printf(0, 1, "layout: elements nested deeper than %d levels are not laid out\n", max_layout_depth);
}

// The class object of a container kind; kinds without a class of their own are blocks.
const element_class& layout_class_of(int kind) {
  switch (kind) {
    case kind_vertical: return block_vertical_class::instance();
    case kind_horizontal: return block_horizontal_class::instance();
    case kind_horizontal_wrap: return block_horizontal_wrap_class::instance();
    case kind_vertical_wrap: return block_vertical_wrap_class::instance();
    case kind_stack: return block_stack_class::instance();
    case kind_grid: return block_grid_class::instance();
    default: return block_class::instance();
  }
}

// Fresh layout data for a container kind: the wrapping containers keep their rows or columns,
// a grid its cells and track lists.
html::block_layout_data* new_layout_data(int kind) {
  switch (kind) {
    case kind_horizontal_wrap: return new block_horizontal_wrap_data();
    case kind_vertical_wrap: return new block_vertical_wrap_data();
    case kind_grid: return new grid_layout_data();
    default: return new block_layout_data();
  }
}

bool is_generic(int kind) {
  return !(kind == kind_table || kind == kind_table_fixed || kind == kind_image || kind == kind_svg ||
           kind == kind_svg_element || kind == kind_table_body || kind == kind_table_row);
}

}  // namespace

int layout_depth(html::element* e, int limit) {
  int depth = 0;
  for (html::element* p = e; p && !p->is_document(); p = p->owner_or_parent())
    if (++depth > limit) break;
  return depth;
}

int effective_display(html::view* v, html::element* e) {
  const html::style& s = used(e, v);
  bool popup = (e->state & state_popup) != 0;
  if (is_set(s.display) && s.display != display_none && enum_value(s.visibility) != visibility_none) {
    if (s.display == display_inline) {
      if (s.float_value() == float_left || s.float_value() == float_right || e->is_out_of_flow(v))
        return display_inline_block;
      html::element* p = e->owner_or_parent();
      int32_t parent_flow = p ? used(p, v).flow : int_unset;
      if ((is_set(parent_flow) && parent_flow != kind_block) || popup) return display_block;
      return -1;
    }
    if (s.display == display_contents) return -1;
    return s.display;
  }
  if (popup || e->rare().positioned_ctx) return display_block;
  return -1;
}

bool is_table_body(html::view* v, html::element* e) {
  const html::style& s = used(e, v);
  return enum_value(s.display) == display_table_body || enum_value(s.flow) == kind_table_body;
}

int choose_layout_kind(html::view* v, html::element* e, int display) {
  const html::style& s = used(e, v);
  int kind = is_set(s.flow) ? s.flow : 0;
  if (kind != 0) return kind;
  switch (display) {
    case display_table:
    case display_inline_table:
      return e->attributes.has(attribute_names::a_fixedlayout) ? kind_table_fixed : kind_table;
    case display_table_body: return kind_table_body;
    case display_table_row: {
      html::element* p = e->owner_or_parent();
      if (p) ensure_styled(p, v);
      if (p && (p->is_table(v) || is_table_body(v, p))) return kind_table_row;
      return kind_vertical;
    }
    default: return 0;
  }
}

html::layout_data* morph_layout(html::view* v, html::element* e, int kind) {
  if (kind == kind_null) return make_null_layout(v, e);
  if (kind == kind_text && !e->is_document()) return text_block::morph(v, e);
  if (kind == kind_svg) return block_svg_class::morph(v, e);
  if (kind == kind_svg_element && !e->is_document()) return block_svg_element_class::morph(v, e);
  if (!e->is_document()) {
    if (kind == kind_table || kind == kind_table_fixed) return block_table_class::morph(v, e, kind == kind_table_fixed);
    if (kind == kind_table_body) return block_table_body_class::morph(v, e);
    if (kind == kind_table_row) return block_table_row_class::morph(v, e);
    if (kind == kind_image) return block_image_class::morph(v, e);
  }
  const element_class& cls = layout_class_of(kind);
  if (!e->is_document()) e->retype(cls);
  tool::handle<html::layout_data> old = e->ldata;
  e->ldata = new_layout_data(e->is_document() ? kind_block : kind);
  if (old) old->let_go(e);
  e->flags |= flag_layout_in_place;
  e->on_layout_installed(v);
  return e->ldata.ptr();
}

int ensure_styled(html::element* e, html::view* v) {
  if (!e) return kind_null;
  if (e->flags & flag_layout_creating) return e->layout_kind();
  e->style(v, nullptr, 1);
  if (!(e->flags & flag_layout_in_place) || !e->ldata->is_valid() || !(e->flags & flag_layout_styled)) {
    e->reset_layout(v);
    e->create_layout(v);
    e->flags |= flag_layout_in_place | flag_layout_styled;
  }
  return e->layout_kind();
}

int ensure_layout_kind(html::element* e, html::view* v) {
  if (!e || (e->flags & flag_table_measuring)) return 0;
  return ensure_styled(e, v);
}

void collect_layout_children(html::view* v, const html::node_list& nodes, html::node_list& out) {
  // An explicit stack of (list, next index): "contents" elements nest without recursion.
  struct frame {
    const html::node_list* list;
    size_t next;
  };
  tool::array<frame> stack;
  stack.push(frame{&nodes, 0});
  while (!stack.is_empty()) {
    frame& f = stack.last();
    if (f.next >= f.list->size()) {
      stack.pop();
      continue;
    }
    html::node* n = (*f.list)[f.next++].ptr();
    if (!n) continue;
    html::element* c = as_elem(n);
    if (c && enum_value(used(c, v).display) == display_contents && is_set(used(c, v).display)) {
      stack.push(frame{&c->children, 0});
      continue;
    }
    out.push(tool::handle<html::node>(n));
  }
}

namespace {

// Blocks an editor's caret can stand in even when they hold nothing laid out.
bool editable_block(const html::element* e) {
  if (tag::content_model_of(e->tag_id()) == tag::model_inline_inside) return true;
  switch (e->tag_id()) {
    case tag::t_pre: case tag::t_div: case tag::t_dd: case tag::t_dt: case tag::t_li:
    case tag::t_body: case tag::t_td: case tag::t_th: return true;
    default: return false;
  }
}

}  // namespace

void element::layout_nodes(html::view* v, html::node_list& out) {
  if ((state & state_content_editable) && !(flags & flag_generated) && editable_block(this)) {
    if (children.is_empty()) {
      add_caret_placeholder(this, 0, tool::wchars());
    } else {
      html::node_list taking;
      collect_layout_children(v, children, taking);
      bool any = false;
      for (const tool::handle<html::node>& n : taking) any = any || (n && !n->is_not_rendered(v));
      if (!any) add_caret_placeholder(this, 0, tool::wchars(u" ", 1));
    }
  }
  html::css_content* gc = generated_content();
  auto adopt = [this, &out](html::element* part) {
    part->set_parent(this);
    part->set_owner(this);
    out.push(tool::handle<html::node>(part));
  };
  if (gc && gc->before) adopt(gc->before.ptr());
  if (gc && gc->text) {
    gc->text->set_parent(this);
    gc->text->set_owner(this);
    out.push(tool::handle<html::node>(gc->text.ptr()));
  } else {
    collect_layout_children(v, children, out);
  }
  if (gc && gc->after) adopt(gc->after.ptr());
}

size_t layout_children_list(html::view* v, const html::node_list& list, size_t from, bool elements_only,
                            html::node_list& run) {
  run.clear();
  size_t i = from;
  for (; i < list.size(); ++i) {
    html::node* n = list[i].ptr();
    if (!n) continue;
    html::element* c = as_elem(n);
    bool takes = !c || n->is_not_rendered(v) || (!elements_only && inline_level(enum_value(used(c, v).display)));
    if (!takes) break;
    run.push(list[i]);
  }
  return i;
}

bool all_children_ignorable(html::view* v, const html::node_list& run) {
  for (const tool::handle<html::node>& n : run) {
    if (!n) continue;
    if ((n->is_text() && n->is_space()) || n->is_not_rendered(v)) continue;
    return false;
  }
  return true;
}

tool::handle<html::element> create_anonymous(html::element* owner) {
  tool::handle<html::element> a(new html::element(uint32_t(tag::t_text)));
  a->flags |= flag_generated;
  a->set_parent(owner);
  a->set_owner(owner);
  return a;
}

void wrap_in_anonymous(html::element* anonymous, const html::node_list& run) {
  anonymous->children.clear();
  for (const tool::handle<html::node>& n : run) {
    if (!n) continue;
    anonymous->children.push(n);
    n->set_owner(anonymous);
  }
}

void drop_leading_space(html::view* v, html::element* e, html::node_list& run) {
  int32_t ws = used(e, v).white_space;
  if (run.size() > 1 && (!is_set(ws) || ws == 0 || ws == 1) && run[0] && run[0]->is_text() && !run[0]->is_comment() &&
      run[0]->is_space())
    run.remove(0);
}

void make_text_block(html::view* v, html::element* e, const html::node_list& run) {
  if (e->is_document()) {
    morph_layout(v, e, kind_block);
    return;
  }
  text_block::morph(v, e);
  std::vector<html::node*> nodes;
  nodes.reserve(run.size());
  for (const tool::handle<html::node>& n : run) nodes.push_back(n.ptr());
  text_block::set_nodes(v, e, tool::slice<html::node*>(nodes.data(), nodes.size()));
  if (text_block::layout_data* d = text_block::data_of(e)) d->content_set = 1;
}

void inline_layout_run(html::view* v, html::element* e, html::node_list& run) {
  html::node_list list;
  e->layout_nodes(v, list);
  layout_children_list(v, list, 0, false, run);
  drop_leading_space(v, e, run);
}

void append_layout_runs(html::view* v, html::element* self, html::layout_data* d, const html::node_list& list,
                        size_t at, html::node_list& run, bool elements_only) {
  for (;;) {
    if (run.is_empty()) {
      if (at >= list.size()) break;
      html::node* n = list[at++].ptr();
      if (html::element* c = as_elem(n); c && !c->is_not_rendered(v)) d->append_child(v, self, c);
    } else if (!all_children_ignorable(v, run)) {
      html::element* only = run.size() == 1 ? as_elem(run[0]) : nullptr;
      if (only && enum_value(used(only, v).display) == display_inline_block) {
        d->append_child(v, self, only);
      } else {
        tool::handle<html::element> a = create_anonymous(self);
        wrap_in_anonymous(a, run);
        a->ldata->set_valid(false);
        d->append_child(v, self, a);
      }
    }
    if (at >= list.size()) break;
    at = layout_children_list(v, list, at, elements_only, run);
  }
}

void element_class::create_layout(html::element* self, html::view* v) const {
  int display = effective_display(v, self);
  if (display < 0) return;
  if (self->flags & flag_layout_creating) return;
  creating_scope scope(self);

  if (layout_depth(self, max_layout_depth) > max_layout_depth) {
    // Deeper elements are not laid out: no pass descends below this one.
    make_null_layout(v, self);
    report_deep_tree(v, self);
    self->ldata->set_valid(true);
    self->flags |= flag_layout_in_place;
    return;
  }

  int kind = choose_layout_kind(v, self, display);
  bool generic = true;
  if (kind == kind_null) {
    // Lays out nothing: no child is grouped.
    make_null_layout(v, self);
    self->ldata->set_valid(true);
    return;
  }
  if (kind == kind_table_row) {
    // A row inside a table or table body: a row class of its own; else a vertical block.
    morph_layout(v, self, kind);
    generic = false;
  } else if (kind == kind_table_body) {
    html::element* p = self->owner_or_parent();
    const html::style* ps = p ? &used(p, v) : nullptr;
    bool in_table = ps && (enum_value(ps->display) == display_table ||
                           enum_value(ps->display) == display_inline_table || enum_value(ps->flow) == kind_table ||
                           enum_value(ps->flow) == kind_table_fixed);
    if (in_table) {
      morph_layout(v, self, kind);
      generic = false;
    } else {
      kind = kind_vertical;
    }
  } else if (!is_generic(kind)) {
    morph_layout(v, self, kind);
    generic = false;
  }
  if (generic) {
    for (int i = 0; i < self->child_count(); ++i)
      if (html::element* c = as_elem(self->child(i)))
        if (enum_value(used(c, v).display) == display_inline) c->style_descendants(v);
  }

  html::node_list list;
  self->layout_nodes(v, list);
  html::node_list run;
  size_t at = layout_children_list(v, list, 0, kind != kind_block && kind != kind_text, run);
  drop_leading_space(v, self, run);

  if (kind == kind_text) {
    make_text_block(v, self, run);
  } else if (at >= list.size()) {
    if (kind == kind_block) {
      if (!run.is_empty())
        make_text_block(v, self, run);
      else
        morph_layout(v, self, kind_block);
    } else if (!all_children_ignorable(v, run)) {
      html::layout_data* d = generic ? morph_layout(v, self, kind) : self->ldata.ptr();
      tool::handle<html::element> a = create_anonymous(self);
      wrap_in_anonymous(a, run);
      a->ldata->set_valid(false);
      d->append_child(v, self, a);
    } else if (generic) {
      morph_layout(v, self, kind_block);
    }
  } else {
    html::layout_data* d;
    if (generic) {
      d = morph_layout(v, self, kind);
      d->reset(v);
    } else {
      d = self->ldata.ptr();
      d->invalidate_sizes();
    }
    append_layout_runs(v, self, d, list, at, run, kind != kind_block);
    self->layout_created(v);
  }
  self->ldata->set_valid(true);
  self->flags |= flag_layout_in_place;
}

}  // namespace html
