// The rich-text editor's attaching and detaching, its queries (emptiness, the selected cell), the
// selection setter, the undo stack (pushes, the redo cut, undo and redo with their notices, the
// clean mark by action number, the repair of a step that fails), spelling and its maker.
#include "html/behaviors/richtext_ctl.h"

#include <exception>

#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "tool/async/request.h"
#include "html/dom/element.h"
#include "html/dom/invariant_error.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/layout_factory.h"
#include "html/layout/text_block.h"
#include "html/view/application.h"
#include "html/view/behavior_makers.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/spell_checker.h"

namespace html::behavior {

namespace {

constexpr uint64_t state_content_non_editable = html::state_bit(57);
constexpr uint32_t update_relayout = 4;

bool is_live(const html::bookmark& b) { return b.valid() && b.is_live() && b.node->document(); }

html::element* enclosing_cell(html::node* n) {
  for (html::node* at = n; at; at = at->parent()) {
    if (!at->is_element()) continue;
    int t = static_cast<html::element*>(at)->tag_id();
    if (t == html::tag::t_td || t == html::tag::t_th) return static_cast<html::element*>(at);
  }
  return nullptr;
}

}  // namespace

richtext_ctl::~richtext_ctl() {
  undo_position_ = 0;
  drop_redo_tail();
}

// ---- Attaching

bool richtext_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  htmlarea_ctl::attached(v, e);
  e->state = (e->state | html::state_content_editable) & ~state_content_non_editable;
  if (v) {
    if (e->is_laid_out(v)) v->request_update(e, update_relayout);
    e->restyle(v);
  }
  if (!e->document()) return false;
  // Content from "src" arrives later: no caret until then.
  tool::string src;
  e->attributes.get_url(src, e->document()->url().source.view(), html::attribute_names::a_src);
  if (!src.is_empty() && v) {
    request_content(v, e, src.view());
  } else {
    html::bookmark start;
    initial_caret(v, start);
    set_selection(v, start, html::bookmark());
  }
  schedule_spell_check(v);
  return true;
}

void richtext_ctl::detached(html::view* v, html::element* e) {
  if (e) {
    e->state &= ~html::state_content_editable;
    if (v) {
      e->restyle(v);
      v->kill_timer(e, rich_blink_timer_id, rich_timer_kind);
      v->kill_timer(e, rich_spellcheck_timer_id, rich_timer_kind);
    }
  }
  caret_state = rich_caret_off;
  drop_caret = html::bookmark();
  composition = html::selection_range();
  undo_position_ = 0;
  drop_redo_tail();
  content_body.clear();
  content_request.clear();
  htmlarea_ctl::detached(v, e);
}

bool richtext_ctl::initial_caret(html::view* v, html::bookmark& pos) {
  html::element* top = root();
  if (!top || !element_) return false;
  element_->state |= html::state_content_editable;
  if (top->child_count() > 0) {
    if (!is_live(pos) || !pos.is_within_node(top)) {
      html::bookmark start(top, 0, false);
      gool::geom::point_t<int> none{0, 0};
      if (top->move_caret(v, start, nav_content_start, none) && start.is_within_node(top))
        pos = start;
      else
        pos = top->first_caret_position();
    }
    return false;
  }
  tool::handle<html::element> line(new html::element(uint32_t(html::tag::t_text)));
  top->append(line, v);
  // Set once it is placed: joining the tree takes its states from its attributes.
  line->state |= html::state_content_editable | html::state_synthetic;
  if (v) {
    html::ensure_styled(top, v);
    html::ensure_styled(line, v);
  }
  pos = line->first_caret_position();
  if (!pos.valid()) pos = html::bookmark(line, 0, false);
  return true;
}

// ---- Queries

bool richtext_ctl::is_empty(html::element* e, bool& out) {
  out = false;
  if (!e) return true;
  const int n = e->child_count();
  if (n == 0) {
    out = true;
  } else if (n == 1) {
    html::node* only = e->child(0);
    if (only->is_text()) {
      auto* t = static_cast<html::text*>(only);
      bool blank = true;
      for (int i = 0; i < t->length() && blank; ++i) {
        char16_t c = t->chars_.at(i);
        // A no-break space is content.
        blank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
      }
      out = blank;
    } else if (only->is_element()) {
      out = static_cast<html::element*>(only)->is_empty();
    }
  }
  return true;
}

bool richtext_ctl::can_cut(html::view*) { return element_ && is_editable(element_) && has_selection(); }

bool richtext_ctl::ime_allowed(html::element* e) {
  return e && !is_readonly(e) && !e->attributes.has(html::attribute_name_to_id(tool::chars("noime")));
}

html::element* richtext_ctl::selected_cell() {
  const html::bookmark& c = selection_ctx::caret();
  const html::bookmark& a = selection_ctx::anchor();
  if (!is_live(c) && !is_live(a)) return nullptr;
  if (table && html::cell_range::row_count(*this) == 1 && html::cell_range::column_count(*this) == 1)
    return table->cell_at(first_row, first_column);
  const html::bookmark& first = is_live(c) ? c : a;
  html::element* c1 = enclosing_cell(first.node.ptr());
  if (!c1) return nullptr;
  const html::bookmark& second = is_live(c) ? a : html::bookmark();
  if (is_live(second) && enclosing_cell(second.node.ptr()) != c1) return nullptr;
  return c1;
}

// ---- Selection and the editing context

html::element* richtext_ctl::root() { return content_body ? content_body.ptr() : element_; }

bool richtext_ctl::set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) {
  // A new place forgets the typing style waiting at the old one.
  pending_spans.clear();
  html::element* top = root();
  auto inside = [top](const html::bookmark& p) { return top && p.is_live() && p.is_within_node(top); };
  html::bookmark c = inside(caret_pos) ? caret_pos : html::bookmark();
  html::bookmark a = inside(anchor_pos) ? anchor_pos : html::bookmark();
  if (!c.valid()) std::swap(c, a);
  if (!v || !element_) {
    // Without a view (a model driven alone) the ends are placed as they are: no geometry to take.
    selection_ctx::caret() = c;
    selection_ctx::anchor() = a.valid() ? a : c;
    kind_cache = not_computed;
    return true;
  }
  // As the HTML area places them, but without running the view's pending layout first: a layout
  // pass may give an emptied block a caret place of its own, a change the history never made.
  tool::handle<html::element> hold(element_);
  refresh_caret(v);
  if (a.valid() && !a.same_as(c)) {
    set_caret(v, a, false);
    set_caret(v, c, true);
  } else {
    set_caret(v, c, false);
  }
  if (c.valid() && scroll_to_caret(v)) show_caret(v, true);
  refresh_caret(v);
  post(v, html::UI_STATE_CHANGED, 0);
  return true;
}

// ---- Spelling

bool richtext_ctl::spellcheck_enabled() {
  if (!element_) return false;
  tool::wstring value;
  if (!element_->attributes.get_to(html::attribute_names::a_spellcheck, value)) return true;
  return !(value == tool::wstring(u"false") || value == tool::wstring(u"no") || value == tool::wstring(u"off"));
}

bool richtext_ctl::schedule_spell_check(html::view* v) {
  if (v && element_ && spellcheck_enabled())
    v->set_timer(element_, rich_spellcheck_delay_ms, rich_spellcheck_timer_id, rich_timer_kind);
  return true;
}

bool richtext_ctl::run_spell_check(html::view* v) {
  if (!v || !element_ || !spellcheck_enabled()) return false;
  if (!spell_checker) {
    tool::wstring language = element_->lang_attribute();
    if (language.is_empty()) language = v->input_language();
    spell_checker = html::application::get_spell_checker(language.view()).ptr();
  }
  auto* checker = dynamic_cast<tool::spell_checker*>(spell_checker.ptr());
  if (!checker) return false;
  // Every text block of the content checks its flow anew.
  html::element* top = root();
  if (!top) return false;
  top->visit_nodes([&](html::node* n) {
    if (!n->is_element()) return false;
    auto* e = static_cast<html::element*>(n);
    if (html::text_block::layout_data* flow = html::text_block::text_flow(v, e)) {
      flow->spell_checked = 0;
      html::text_block::check_spelling(v, e, checker);
    }
    return false;
  });
  return false;
}

// ---- The stack

action* richtext_ctl::top_action() const {
  return undo_position_ > 0 && size_t(undo_position_) <= undo_stack_.size() ? undo_stack_[size_t(undo_position_ - 1)].ptr()
                                                                             : nullptr;
}

uint64_t richtext_ctl::top_serial() const {
  action* top = top_action();
  return top ? top->serial : 0;
}

void richtext_ctl::drop_redo_tail() {
  while (undo_position_ >= 0 && size_t(undo_position_) < undo_stack_.size()) undo_stack_.pop();
}

int richtext_ctl::kind_of_name(tool::wchars name) {
  if (name == tool::wchars(u"insert text") || name == tool::wchars(u"insert plaintext")) return 1;
  if (name == tool::wchars(u"delete character")) return 2;
  if (name == tool::wchars(u"delete range")) return 3;
  return 7;
}

void richtext_ctl::post(html::view* v, uint32_t code, uint32_t reason) {
  if (!v || !element_) return;
  html::event_behavior evt(element_, element_, code, reason);
  v->queue_event(evt, true);
}

void richtext_ctl::notify_modified(html::view* v, bool modified) {
  if (v && element_) v->refresh_area(element_, {0, 0, -1, -1});
  post(v, html::CONTENT_MODIFIED, modified ? 1 : 0);
}

void richtext_ctl::push_action(html::view* v, action* a) {
  if (!a || a->is_empty()) return;
  // Placeholders alone are no step: the layout keeps them, unrecorded.
  if (only_placeholders(*a)) {
    return_placeholders(v, *this, *a);
    return;
  }
  const bool was_clean = !is_modified();
  drop_redo_tail();
  a->serial = next_serial_++;
  undo_stack_.push(tool::handle<action>(a));
  undo_position_ = int(undo_stack_.size());
  a->record_after(*this);
  if (was_clean) notify_modified(v, true);
  post(v, html::EDIT_VALUE_CHANGED, uint32_t(a->kind != -1 ? a->kind : kind_of_name(a->name.view())));
  schedule_spell_check(v);
}

void richtext_ctl::lose_history(html::view* v, bool was_modified) {
  undo_position_ = 0;
  drop_redo_tail();
  clean_mark_ = next_serial_++;
  if (!was_modified) notify_modified(v, true);
}

bool richtext_ctl::finish_step(html::view* v, step_outcome outcome, bool was_modified, int position_after) {
  if (outcome == step_outcome::taken_back) return false;
  if (outcome == step_outcome::broken) {
    lose_history(v, was_modified);
    return false;
  }
  undo_position_ = position_after;
  if (is_modified() != was_modified) notify_modified(v, is_modified());
  post(v, html::EDIT_VALUE_CHANGED, 4);
  schedule_spell_check(v);
  return true;
}

bool richtext_ctl::undo(html::view* v) {
  clear_composition(v);
  const bool was_modified = is_modified();
  tool::handle<action> top(top_action());
  if (!top) return false;
  return finish_step(v, top->undo(v, *this), was_modified, undo_position_ - 1);
}

bool richtext_ctl::redo(html::view* v) {
  clear_composition(v);
  if (undo_position_ < 0 || size_t(undo_position_) >= undo_stack_.size()) return false;
  const bool was_modified = is_modified();
  tool::handle<action> next(undo_stack_[size_t(undo_position_)]);
  return finish_step(v, next->redo(v, *this), was_modified, undo_position_ + 1);
}

void richtext_ctl::mark_clean(html::view* v) {
  const bool was_modified = is_modified();
  clean_mark_ = top_serial();
  if (was_modified) notify_modified(v, false);
}

bool richtext_ctl::run_action(html::view* v, tool::wchars name, const std::function<void(action&)>& edit) {
  tool::handle<action> a(new range_action(*this, name));
  try {
    placeholder_capture capture(*this, *a);
    edit(*a);
  } catch (const std::exception&) {
    // Taken back: the tree is as before. When taking back failed but its repair held, the tree
    // holds what was recorded, which stays undoable on the stack; else no history is left.
    const step_outcome back = undo_atomic_list(v, *this, a->atomics.ptr());
    if (back == step_outcome::taken_back) push_action(v, a);
    if (back == step_outcome::broken) lose_history(v, is_modified());
    return false;
  }
  push_action(v, a);
  return true;
}

// ---- Maker

tool::handle<html::ctl> make_richtext(html::element*) { return tool::handle<html::ctl>(new richtext_ctl()); }

void register_richtext_maker() {
  html::set_behavior_maker(tool::chars("richtext"), make_richtext);
  html::ensure_maker_factory(tool::chars("richtext"));
}

}  // namespace html::behavior
