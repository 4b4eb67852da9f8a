// Actions and their atomic lists: recording links, undo and redo walks with their repair of a
// failing step, the caret paths relative to the content root, and the layout's caret placeholders.
#include "html/behaviors/undo_action.h"

#include <exception>
#include <vector>

#include "html/behaviors/text_actions.h"
#include "html/dom/element.h"
#include "html/dom/text.h"

namespace html::behavior {

position_path path_of(editing_ctx& ctx, const html::bookmark& pos) {
  position_path out;
  html::element* root = ctx.root();
  if (!root || !pos.is_live() || !pos.is_within_node(root)) return out;
  pos.path_from(out, root);
  return out;
}

html::bookmark resolve_path(editing_ctx& ctx, const position_path& path) {
  html::element* root = ctx.root();
  if (!root || path.size() == 0) return html::bookmark();
  return html::bookmark::from_path(path, root);
}

namespace {

// The records of a list, newest first.
std::vector<atomic_action*> records_of(atomic_action* head) {
  std::vector<atomic_action*> out;
  for (atomic_action* a = head; a; a = a->next.ptr()) out.push_back(a);
  return out;
}

// Runs `forward` over the records in order; when one throws, `back` runs over those already run,
// the last one first.
template <typename Forward, typename Back>
step_outcome run_step(const std::vector<atomic_action*>& order, Forward forward, Back back) {
  size_t ran = 0;
  try {
    for (; ran < order.size(); ++ran) forward(order[ran]);
    return step_outcome::done;
  } catch (const std::exception&) {
  }
  try {
    while (ran > 0) back(order[--ran]);
    return step_outcome::taken_back;
  } catch (const std::exception&) {
    return step_outcome::broken;
  }
}

// No recorder listens while a walk replays records.
struct recorder_pause {
  html::placeholder_recorder* was = html::set_placeholder_recorder(nullptr);
  ~recorder_pause() { html::set_placeholder_recorder(was); }
};

// The record of a placeholder the layout put in place: redo puts it back, undo leaves it to the
// layout as an unrecorded one.
class placeholder_insert : public atomic_action {
 public:
  bool is_placeholder_insert() const override { return true; }
  void undo(html::view*, editing_ctx&) override {
    check(live_parent(node) == parent.ptr(), "n->parent");
    html::return_placeholder(parent, node);
  }
  void redo(html::view* v, editing_ctx& ctx) override {
    check(!live_parent(node), "!n->parent");
    check(parent->insert(int(index), node, v), "parent->insert(n)");
    static_cast<html::text*>(node.ptr())->placeholder = html::text::recorded_placeholder;
    ctx.on_inserted(parent, int(index), 1);
  }

  tool::handle<html::element> parent;
  uint32_t index = 0;
  tool::handle<html::node> node;
};

void record_placeholder(action& act, html::element* parent, html::node* t) {
  tool::handle<placeholder_insert> r(new placeholder_insert());
  r->parent = parent;
  r->index = uint32_t(t->node_index());
  r->node = t;
  act.link(r);
}

}  // namespace

void remove_unrecorded_placeholders(html::view* v, editing_ctx& ctx) {
  for (const html::placeholder_place& p : html::take_unrecorded_placeholders(ctx.root())) {
    if (live_parent(p.text) != p.parent.ptr()) continue;
    const int at = p.text->node_index();
    p.text->detach(false, v);
    ctx.on_removed(p.parent, at, 1);
  }
}

bool only_placeholders(const action& act) {
  for (atomic_action* a = act.atomics.ptr(); a; a = a->next.ptr())
    if (!a->is_placeholder_insert()) return false;
  return true;
}

void return_placeholders(html::view* v, editing_ctx& ctx, action& act) {
  for (atomic_action* a = act.atomics.ptr(); a; a = a->next.ptr()) {
    if (!a->is_placeholder_insert()) continue;
    auto* p = static_cast<placeholder_insert*>(a);
    if (live_parent(p->node) == p->parent.ptr()) p->undo(v, ctx);
  }
}

namespace {
// One record replayed on the child lists it was made on.
void undo_record(html::view* v, editing_ctx& ctx, atomic_action* a) {
  remove_unrecorded_placeholders(v, ctx);
  a->undo(v, ctx);
}
void redo_record(html::view* v, editing_ctx& ctx, atomic_action* a) {
  remove_unrecorded_placeholders(v, ctx);
  a->redo(v, ctx);
}
}  // namespace

step_outcome undo_atomic_list(html::view* v, editing_ctx& ctx, atomic_action* head) {
  std::vector<atomic_action*> order = records_of(head);
  recorder_pause quiet;
  return run_step(
      order, [&](atomic_action* a) { undo_record(v, ctx, a); }, [&](atomic_action* a) { redo_record(v, ctx, a); });
}

step_outcome redo_atomic_list(html::view* v, editing_ctx& ctx, atomic_action* head) {
  std::vector<atomic_action*> order = records_of(head);
  std::vector<atomic_action*> oldest_first(order.rbegin(), order.rend());
  recorder_pause quiet;
  return run_step(
      oldest_first, [&](atomic_action* a) { redo_record(v, ctx, a); }, [&](atomic_action* a) { undo_record(v, ctx, a); });
}

// ---- placeholder_capture

placeholder_capture::placeholder_capture(editing_ctx& ctx, action& act)
    : ctx_(ctx), act_(act), was_(html::set_placeholder_recorder(this)) {
  // Those made since the last step stand in the lists this step will index: recorded first.
  for (const html::placeholder_place& p : html::take_unrecorded_placeholders(ctx.root()))
    if (live_parent(p.text) == p.parent.ptr()) record_placeholder(act_, p.parent, p.text);
}

placeholder_capture::~placeholder_capture() { html::set_placeholder_recorder(was_); }

bool placeholder_capture::placeholder_added(html::element* parent, int, html::node* t) {
  html::element* root = ctx_.root();
  if (!root || !parent || (parent != root && !parent->is_inside(root, false))) return false;
  record_placeholder(act_, parent, t);
  return true;
}

// ---- action

action::action(editing_ctx& ctx, tool::wchars name_) : name(name_) { caret_before = path_of(ctx, ctx.caret()); }

action::~action() {
  tool::handle<atomic_action> a = std::move(atomics);
  while (a) {
    tool::handle<atomic_action> older = std::move(a->next);
    a = std::move(older);
  }
}

void action::link(atomic_action* a) {
  a->next = atomics;
  atomics = a;
}

size_t action::atomic_count() const {
  size_t n = 0;
  for (atomic_action* a = atomics.ptr(); a; a = a->next.ptr()) ++n;
  return n;
}

step_outcome action::undo(html::view* v, editing_ctx& ctx) {
  step_outcome r = undo_atomic_list(v, ctx, atomics.ptr());
  if (r == step_outcome::done) ctx.set_selection(v, resolve_path(ctx, caret_before), html::bookmark());
  return r;
}

step_outcome action::redo(html::view* v, editing_ctx& ctx) {
  step_outcome r = redo_atomic_list(v, ctx, atomics.ptr());
  if (r == step_outcome::done) ctx.set_selection(v, resolve_path(ctx, caret_after), html::bookmark());
  return r;
}

void action::record_after(editing_ctx& ctx) { caret_after = path_of(ctx, ctx.caret()); }

// ---- range_action

range_action::range_action(editing_ctx& ctx, tool::wchars name_) : action(ctx, name_) {
  anchor_before = path_of(ctx, ctx.anchor());
}

namespace {
// The span of caret and anchor with the two exchanged; without an anchor the caret stays the
// caret of a collapsed selection.
void select_exchanged(html::view* v, editing_ctx& ctx, const position_path& caret, const position_path& anchor) {
  if (anchor.size() == 0)
    ctx.set_selection(v, resolve_path(ctx, caret), html::bookmark());
  else
    ctx.set_selection(v, resolve_path(ctx, anchor), resolve_path(ctx, caret));
}
}  // namespace

step_outcome range_action::undo(html::view* v, editing_ctx& ctx) {
  step_outcome r = undo_atomic_list(v, ctx, atomics.ptr());
  if (r == step_outcome::done) select_exchanged(v, ctx, caret_before, anchor_before);
  return r;
}

step_outcome range_action::redo(html::view* v, editing_ctx& ctx) {
  step_outcome r = redo_atomic_list(v, ctx, atomics.ptr());
  if (r == step_outcome::done) select_exchanged(v, ctx, caret_after, anchor_after);
  return r;
}

void range_action::record_after(editing_ctx& ctx) {
  action::record_after(ctx);
  anchor_after = path_of(ctx, ctx.anchor());
}

}  // namespace html::behavior
