// Actions and their atomic lists: recording links, undo and redo walks with their repair of a
// failing step, and the caret paths relative to the content root.
#include "html/behaviors/undo_action.h"

#include <exception>
#include <vector>

#include "html/dom/element.h"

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

}  // namespace

step_outcome undo_atomic_list(html::view* v, editing_ctx& ctx, atomic_action* head) {
  std::vector<atomic_action*> order = records_of(head);
  return run_step(
      order, [&](atomic_action* a) { a->undo(v, ctx); }, [&](atomic_action* a) { a->redo(v, ctx); });
}

step_outcome redo_atomic_list(html::view* v, editing_ctx& ctx, atomic_action* head) {
  std::vector<atomic_action*> order = records_of(head);
  std::vector<atomic_action*> oldest_first(order.rbegin(), order.rend());
  return run_step(
      oldest_first, [&](atomic_action* a) { a->redo(v, ctx); }, [&](atomic_action* a) { a->undo(v, ctx); });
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
