// html::node: construction, the uid counter, parent and owner links, and the plain node's answer
// in every slot of the node operation table.
#include "html/dom/node.h"

#include <atomic>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/serializer.h"
#include "html/dom/tree_walk.h"
#include "html/view/view.h"
#include "tool/mul_div.h"

namespace html {

namespace {
std::atomic<int32_t> uid_counter{0};
const char node_tag = 0;
}  // namespace

int32_t node::next_uid() {
  int32_t v = uid_counter.load(std::memory_order_acquire);
  if (v <= 0) uid_counter.compare_exchange_strong(v, 1000);
  v = uid_counter.fetch_add(1, std::memory_order_acq_rel);
  return ~v;
}

void node::operator delete(void* p, size_t bytes) noexcept { node_pool::release(p, bytes); }

node::node(const node_class& cls) : cls_(&cls), uid_(next_uid()) {}

int32_t node::release() {
  if (ref_count() == 1) final_release();
  return dual_resource::release();
}

node::~node() {
  owner_.clear();
  parent_.clear();
}

html::element* node::parent() const { return parent_.ptr(); }
html::element* node::owner() const { return owner_.ptr(); }
void node::set_parent(html::element* p) { parent_ = p; }
void node::set_owner(html::element* p) { owner_ = p; }

const node_class& node_class::instance() {
  static const node_class cls;
  return cls;
}

// ---- Type and names

const void* node_class::type_tag(node*) const { return &node_tag; }
bool node_class::is_kind(node*, const void* tag) const { return tag == &node_tag; }
bool node_class::is_type_name(node* self, tool::chars name) const { return self->type_name() == name; }
tool::chars node_class::type_name(node*) const { return tool::chars("html::node"); }
bool node_class::is_of_type(node* self, tool::chars name, tool::resource*& out) const {
  if (!self->is_type_name(name)) return false;
  out = self;
  return true;
}
int node_class::node_type(node*) const { return 0; }
tool::string node_class::node_name(node*) const { return tool::string(); }
tool::wchars node_class::chars(node*) const { return tool::wchars(); }
bool node_class::set_chars(node*, tool::wchars, html::view*) const { return false; }
tool::string node_class::debug_name(node*) const { return tool::string(); }

// ---- Structure queries

bool node_class::contains(node*, const node*) const { return false; }
bool node_class::has_children(node*) const { return false; }
bool node_class::is_equal_node(node* self, const node* other) const { return node_deep_equal(self, other); }
bool node_class::is_same_node(node* self, const node* other) const { return self == other; }
tool::wstring node_class::text(node*) const { return tool::wstring(); }
void node_class::set_text(node*, tool::wchars, html::view*) const {}
bool node_class::is_text(node*) const { return false; }
bool node_class::is_element(node*) const { return false; }
bool node_class::is_document(node*) const { return false; }
bool node_class::is_space(node*) const { return false; }
bool node_class::is_comment(node*) const { return false; }
bool node_class::is_visible(node*, html::view*) const { return false; }
bool node_class::is_inline(node*, html::view*) const { return false; }
bool node_class::is_inline_box(node*, html::view*) const { return false; }

gool::geom::rect_t<int> node_class::box(node*, html::view*) const {
  // Extension point: the content rectangle comes from range geometry (positions).
  return gool::geom::rect_t<int>();
}

bool node_class::is_not_rendered(node*, html::view*) const { return true; }
bool node_class::is_collapsed(node*, html::view*) const { return false; }

html::view* node_class::view(node* self) const {
  html::document* d = self->document();
  return d ? d->view() : nullptr;
}

html::document* node_class::document(node* self) const {
  html::element* p = self->parent();
  return p ? p->document() : nullptr;
}

node* node_class::first_child(node*) const { return nullptr; }
node* node_class::last_child(node*) const { return nullptr; }

node* node_class::next_sibling(node* self) const {
  html::element* p = self->parent();
  int i = self->node_index();
  if (!p || i < 0 || i + 1 >= p->child_count()) return nullptr;
  return p->child(i + 1);
}

node* node_class::previous_sibling(node* self) const {
  html::element* p = self->parent();
  int i = self->node_index();
  if (!p || i <= 0) return nullptr;
  return p->child(i - 1);
}

html::document* node_class::root_document(node* self) const { return self->document(); }

html::style* node_class::style(node* self, html::view* v) const {
  if (html::element* p = self->owner_or_parent()) return p->style(v, nullptr, 0);
  return html::style::shared_empty();
}

tool::wstring node_class::lang(node* self) const {
  html::element* p = self->parent();
  return p ? p->lang() : tool::wstring();
}

tool::wstring node_class::theme(node* self) const {
  html::element* p = self->parent();
  return p ? p->theme() : tool::wstring();
}

bool node_class::set_marks(node*, int, uint16_t) const { return false; }
uint16_t node_class::marks(node*, int) const { return 0; }
bool node_class::has_mark(node*, int, tool::chars) const { return false; }
void node_class::append_text(node*, text_buffer&, unsigned, html::view*) const {}
void node_class::append_text(node* self, text_buffer& out, html::view* v) const { self->append_text(out, 0, v); }

void node_class::serialize(node* self, html::ostream& out, unsigned) const { html::serialize(self, out); }

tool::handle<node> node_class::split(node*, html::view*, int, bool) const { return nullptr; }
int node_class::merge_next(node*, html::view*) const { return 0; }

// ---- Links

void node_class::attach(node* self, html::element* parent, int index) const {
  self->set_owner(parent);
  if (self->parent() != parent) self->set_parent(parent);
  self->set_node_index(index);
}

int32_t node::node_index() const {
  if (index_ > 0)
    if (const html::element* p = parent_.ptr(); p && p->index_shift && index_ >= p->index_shift_from)
      return index_ - p->index_shift;
  return index_;
}

void node::set_node_index(int32_t i) {
  if (html::element* p = parent_.ptr(); p && p->index_shift && i >= p->index_shift_from) p->settle_child_indexes();
  index_ = i;
}

bool node_class::is_connected(node* self) const {
  html::element* p = self->parent();
  if (!p) return false;
  if (self->node_index() != -1) return true;
  return !p->is_document();
}

node* node_class::find_by_uid(node* self, int uid) const { return self->uid() == uid ? self : nullptr; }
tool::handle<node> node_class::clone(node*) const { return nullptr; }

void node_class::detach_from(node* self, html::element* parent) const {
  html::element* current = self->parent();
  if (current == parent) {
    self->set_parent(nullptr);
    self->set_owner(nullptr);
    self->set_node_index(-1);
  } else {
    self->set_owner(current);
  }
}

void node_class::keep_owner(node* self) const { self->set_owner(self->parent()); }

html::element* node_class::ancestor_where(node* self, html::view* v) const {
  for (html::element* p = self->parent(); p; p = p->parent())
    if (p->is_block_level(v)) return p;
  return nullptr;
}

html::element* node_class::ancestor_where_owned(node* self, html::view* v) const { return self->ancestor_where(v); }
html::element* node_class::element(node* self) const { return self->parent(); }
html::element* node_class::element_owned(node* self) const { return self->owner_or_parent(); }

html::element* node_class::owner_or_parent(node* self) const {
  html::element* o = self->owner();
  return o ? o : self->parent();
}

namespace {
// Walks up from the start until an element satisfies the test; an element without a parent (or
// owner, when walking through owners) ends the walk and is answered itself.
template <typename Stop>
html::element* climb(html::element* e, bool through_owner, Stop stop) {
  while (e) {
    if (stop(e)) return e;
    html::element* up = through_owner ? e->owner_or_parent() : e->parent();
    if (!up) return e;
    e = up;
  }
  return nullptr;
}
}  // namespace

html::element* node_class::block_container(node* self, bool through_owner) const {
  html::element* start = through_owner ? self->element_owned() : self->element();
  return climb(start, through_owner, [](html::element* e) { return e->is_block(); });
}

html::element* node_class::block_level_ancestor(node* self, html::view* v) const {
  return climb(self->element(), false, [v](html::element* e) { return e->is_block_level(v); });
}

html::element* node_class::block_or_row_container(node* self, bool through_owner) const {
  html::element* start = through_owner ? self->element_owned() : self->element();
  return climb(start, through_owner, [](html::element* e) { return e->is_block() || e->is_table_row(); });
}

html::element* node_class::text_block_container(node* self) const {
  html::element* p = self->owner_or_parent();
  html::element* b = p ? p->block_container(true) : nullptr;
  return b && b->is_text_block() ? b : nullptr;
}

// ---- Positions

bookmark node_class::position_in_parent(node* self, bool after) const {
  return bookmark(self->parent(), self->node_index(), after);
}
bookmark node_class::start_position(node*) const { return bookmark(); }
bookmark node_class::end_position(node*) const { return bookmark(); }
bool node_class::next_char(node*, bookmark&, char16_t&) const { return false; }
bool node_class::previous_char(node*, bookmark&, char16_t&) const { return false; }
bool node_class::is_caret_stop_forward(node*, html::view*, const bookmark&) const { return false; }
bool node_class::is_caret_stop_backward(node*, html::view*, const bookmark&) const { return false; }
bool node_class::is_at_start(node*, const bookmark&) const { return false; }
bool node_class::is_at_end(node*, const bookmark&) const { return false; }
char16_t node_class::char_at(node*, const bookmark&) const { return 0; }
char16_t node_class::char_at_index(node*, const bookmark&) const { return 0; }
bookmark node_class::first_caret_position(node* self) const { return self->start_position(); }
bookmark node_class::last_caret_position(node* self) const { return self->end_position(); }
bool node_class::move_position(node*, html::view*, bookmark&, int, text_buffer*) const { return false; }

bool node_class::is_inside(node* self, const node* n, bool include_self) const {
  const node* at = include_self ? self : self->parent();
  for (; at; at = at->parent())
    if (at == n) return true;
  return false;
}

bool node_class::is_inside_owned(node* self, const node* n, bool include_self) const {
  node* at = include_self ? self : self->owner_or_parent();
  while (at) {
    if (at == n) return true;
    at = at->owner_or_parent();
  }
  return false;
}

// ---- Removal

bool node_class::detach(node* self, bool keep_nothing, html::view* v) const {
  tool::handle<node> hold(self);
  tool::handle<html::element> parent(self->parent());
  if (!parent) return false;
  html::view* shown_in = v ? v : self->view();
  int from = 0;
  bool removed = false;  // only a child taken out of the list moves its later siblings down
  if (self->is_connected()) {
    from = self->node_index();
    parent->remove_child(self);
    removed = true;
  }
  parent->flags &= ~flag_indexes_valid;
  bool deferred = v && !v->defer_change(parent, 2);
  int n = parent->child_count();
  if (removed && from >= 0) parent->children_moved_down(from);
  // Only the children whose rules tested their position can change style; a parent none of whose
  // children did is not walked.
  if (!deferred && shown_in && (parent->extra_flags & extra_flag_child_position_tested))
    for (int i = from < 0 ? 0 : from; i < n; ++i)
      if (html::element* ce = as_element(parent->child(i)); ce && (ce->flags & flag_sibling_position))
        ce->restyle(shown_in);
  if (!deferred) {
    parent->reset_layout(nullptr);
    parent->init_state_from_attributes();
  }
  self->set_owner(nullptr);
  self->set_parent(keep_nothing ? nullptr : parent->document());
  return true;
}

void node_class::clamp_position(node*, bookmark&) const {}

void node_class::normalize_position(node*, bookmark& pos) const {
  if (!pos.after) return;
  // Saturated: an index kept from a script may be the largest there is.
  pos.pos = pos.pos == bookmark::unset ? 1 : tool::saturate_i32(int64_t(pos.pos) + 1);
  pos.after = false;
}

bool node_class::visit_children(node*, const node_predicate&) const { return false; }
void node_class::unbind(node*, html::view*) const {}
bool node_class::is_visible_or_popup(node* self, html::view* v) const { return self->is_visible(v); }

}  // namespace html
