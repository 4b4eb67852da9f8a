// html::behavior::textarea_ctl: the text model (two text nodes), the editing primitives that clamp
// every index to the text, the change events, typing, inserting, deleting, caret placement and
// moves, scrolling to the caret, keys, selecting, value and text, and the intrinsic sizes.
#include "html/behaviors/textarea_ctl.h"

#include <algorithm>

#include "gool/argb.h"
#include "html/css/color_value.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/text_block.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "html/view/desktop_services.h"
#include "tool/secure_wipe.h"

namespace html::behavior {

namespace {

using html::block_pass::used;
using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

constexpr uint32_t update_repaint = 1;
constexpr uint32_t update_remeasure = 3;
constexpr int white_space_pre = 2;
constexpr int white_space_pre_wrap = 3;
constexpr int debug_severity_warning = 2;

// Key state bits.
constexpr uint32_t key_control = 1, key_shift = 2, key_alt = 4, key_right_shift = 8, key_extended = 32;

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

html::text* as_text(html::node* n) { return n && n->is_text() ? static_cast<html::text*>(n) : nullptr; }

int32_t clamp_index(int64_t i, int32_t length) { return int32_t(std::clamp<int64_t>(i, 0, length)); }

// An attribute read as a whole number, `def` when absent or not a number.
int32_t int_attribute(html::element* e, int id, int32_t def) {
  tool::wstring s;
  if (!e || !e->attributes.get_to(id, s)) return def;
  tool::wchars t = s.view();
  while (!t.empty() && (t[0] == u' ' || t[0] == u'\t')) t.advance(1);
  bool negative = !t.empty() && t[0] == u'-';
  if (negative) t.advance(1);
  if (t.empty() || t[0] < u'0' || t[0] > u'9') return def;
  int64_t n = 0;
  while (!t.empty() && t[0] >= u'0' && t[0] <= u'9') {
    n = std::min<int64_t>(n * 10 + (t[0] - u'0'), INT32_MAX);
    t.advance(1);
  }
  return int32_t(negative ? -n : n);
}

int attribute_id(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }

}  // namespace

// ---- e_state and edit_group

textarea_ctl::e_state::~e_state() {
  previous = nullptr;
  companion = nullptr;
  if (wipe_text && text.size()) tool::secure_wipe(text.begin(), text.size() * sizeof(char16_t));
}

namespace {
// The record's text with `run` joined before or after it; the old text wiped when asked.
void join_text(tool::array<char16_t>& text, tool::wchars run, bool after, bool wipe) {
  if (!wipe) {
    if (after) {
      text.append(run.start, run.length);
    } else {
      tool::array<char16_t> joined(run);
      joined.append(text.begin(), text.size());
      text = joined;
    }
    return;
  }
  tool::array<char16_t> joined;
  if (after) joined.append(text.begin(), text.size());
  joined.append(run.start, run.length);
  if (!after) joined.append(text.begin(), text.size());
  if (text.size()) tool::secure_wipe(text.begin(), text.size() * sizeof(char16_t));
  text = joined;
}
}  // namespace

void textarea_ctl::e_state::append_text(tool::wchars run) { join_text(text, run, true, wipe_text); }
void textarea_ctl::e_state::prepend_text(tool::wchars run) { join_text(text, run, false, wipe_text); }

textarea_ctl::edit_group::edit_group(textarea_ctl& editor) : editor_(editor), opened_on_(editor.current_state) {}

textarea_ctl::edit_group::~edit_group() {
  e_state* top = editor_.current_state.ptr();
  if (!top || top == opened_on_.ptr()) return;
  e_state* older = top->previous.ptr();
  if (!older || older == opened_on_.ptr() || older->previous.ptr() != opened_on_.ptr()) return;
  // Exactly two records were pushed: the newer one carries the older one as its companion.
  tool::handle<e_state> keep(older);
  top->companion = keep;
  top->previous = opened_on_;
  keep->previous = nullptr;
}

// ---- Life

textarea_ctl::textarea_ctl() = default;

textarea_ctl::~textarea_ctl() {
  spell_checker = nullptr;
  redo_state = nullptr;
  current_state = nullptr;
}

bool textarea_ctl::edits_with_white_space(html::view* v, html::element* e) {
  int ws = used(e, v).white_space;
  return ws == white_space_pre || ws == white_space_pre_wrap;
}

bool textarea_ctl::attached(html::view* v, html::element* e) {
  if (!v || !e) return false;
  if (!edits_with_white_space(v, e)) {
    tool::wstring message(white_space_message());
    v->debug_output(0, debug_severity_warning, message.view());
    return false;
  }
  element_ = e;
  if (!text_chars(v, e)) {
    element_ = nullptr;
    return false;
  }
  if (html::ensure_styled(e, v) != html::kind_text) {
    html::node_list run;
    html::inline_layout_run(v, e, run);
    html::make_text_block(v, e, run);
  }
  if (e->layout_kind() != html::kind_text) {
    element_ = nullptr;
    return false;
  }
  update_empty_state(v, e);
  schedule_spellcheck(v);
  return true;
}

void textarea_ctl::detached(html::view*, html::element*) {
  element_ = nullptr;
  caret() = html::bookmark();
  anchor() = caret();
  kind_cache = not_computed;
  current_state = nullptr;
  redo_state = nullptr;
  pending_high = 0;
}

// ---- The text model

html::text* textarea_ctl::first_text_node() {
  if (!element_) return nullptr;
  for (int i = 0, n = element_->child_count(); i < n; ++i)
    if (html::text* t = as_text(element_->child(i))) return t;
  return nullptr;
}

tool::wchars textarea_ctl::text() {
  html::text* t = first_text_node();
  return t ? t->chars_.as_slice() : tool::wchars();
}

html::text_chars* textarea_ctl::text_chars(html::view* v, html::element* e) {
  if (!e) return nullptr;
  html::text* first = e->child_count() == 2 ? as_text(e->child(0)) : nullptr;
  html::text* second = e->child_count() == 2 ? as_text(e->child(1)) : nullptr;
  bool shaped = first && second && !first->is_comment() && !second->is_comment() &&
                second->chars_.as_slice() == tool::wchars(u"\n", 1);
  if (shaped) return &first->chars_;
  tool::wstring content = e->text();
  e->clear_children(v);
  tool::handle<html::text> body(new html::text(content.view()));
  tool::handle<html::text> tail(new html::text(tool::wchars(u"\n", 1)));
  e->append(body, v);
  e->append(tail, v);
  e->reset_style();
  e->reset_layout(v);
  e->create_layout(v);
  return &body->chars_;
}

void textarea_ctl::text_changed(html::view* v, html::element* e) {
  const text_edit edit = pending_edit;
  pending_edit = {};
  if (!e) return;
  const html::style& s = used(e, v);
  auto content_sized = [](const html::length_value& l) {
    return html::layout_px::is_keyword(l, html::length_value::kw_min_content) ||
           html::layout_px::is_keyword(l, html::length_value::kw_max_content);
  };
  bool fixed = !content_sized(s.width) && !content_sized(s.min_width) && !content_sized(s.max_width) &&
               !content_sized(s.min_height) && !content_sized(s.max_height) && s.height.is_definite() &&
               !content_sized(s.height);
  if (fixed) {
    if (v) v->refresh_area(e, rect(0, 0, -1, -1));
    // The box keeps its size: one edit of the shown text node is laid out where it happened.
    html::text* shown = first_text_node();
    const bool in_place = edit.store && shown && &shown->chars_ == edit.store &&
                          html::text_block::edit_in_place(v, e, shown, edit.at, edit.removed, edit.inserted);
    if (!in_place) {
      e->reset_layout(v);
      html::ensure_styled(e, v);
    }
    update_empty_state(v, e);
    e->ensure_measured(v);
  } else {
    e->reset_layout(v);
    html::ensure_styled(e, v);
    update_empty_state(v, e);
    html::view::update(v, e, update_remeasure);
  }
}

void textarea_ctl::update_empty_state(html::view* v, html::element* e) {
  bool now = text().empty();
  if (now == empty) return;
  empty = now;
  if (e) html::view::update(v, e, update_repaint);
}

bool textarea_ctl::is_empty(html::element*, bool& out) {
  out = empty;
  return true;
}

bool textarea_ctl::is_caret_active(html::view*, html::element* e) {
  if (!e || !is_editable(e)) return false;
  if (e->state & html::state_owns_focus) return true;
  return (e->state & html::state_current) && e->parent() && (e->parent()->state & html::state_owns_focus);
}

int32_t textarea_ctl::max_length() {
  html::element* e = element_;
  if (!e) return default_max_length;
  int id = attribute_id("maxlength");
  int32_t own = int_attribute(e, id, default_max_length);
  if (e->tag_id() == html::tag::t_caption && (e->state & html::state_synthetic) && e->parent())
    return int_attribute(e->parent(), id, own);
  return own;
}

bool textarea_ctl::can_insert_char(char16_t, int32_t) { return true; }

// ---- Positions

html::bookmark textarea_ctl::position_at(int32_t index) {
  html::text* t = first_text_node();
  if (!t) return html::bookmark();
  int32_t length = t->length();
  index = clamp_index(index, length);
  if (index > 0 && index == length) return html::bookmark(t, index - 1, true);
  return html::bookmark(t, index, false);
}

bool textarea_ctl::has_selection() const { return !anchor().same_as(caret()) && anchor().valid(); }

void textarea_ctl::selection_indices(int32_t& lo, int32_t& hi) {
  int32_t length = int32_t(text().length);
  int32_t a = anchor().valid() ? clamp_index(char_index(anchor()), length) : 0;
  int32_t c = caret().valid() ? clamp_index(char_index(caret()), length) : 0;
  lo = std::min(a, c);
  hi = std::max(a, c);
}

// ---- Primitives

// Two positions name the same place when they stand at the same character of the same node,
// whichever of the two forms (before a character, after the previous one) each is in: a caret
// placed by a click or a script call continues an edit as the caret the edit left does.
bool textarea_ctl::same_place(const html::bookmark& a, const html::bookmark& b) {
  return a.valid() && b.valid() && a.node.ptr() == b.node.ptr() && char_index(a) == char_index(b);
}

bool textarea_ctl::insert_text_at(html::view* v, html::bookmark& pos, tool::wchars chars, bool record) {
  html::element* e = element_;
  html::text_chars* store = text_chars(v, e);
  if (!store) return false;
  int32_t length = position_count(store->as_slice());
  int32_t index = clamp_index(char_index(pos), length);
  if (chars.empty()) return false;
  const int32_t unit_at = store_index(index);
  store->insert(unit_at, chars);
  if (record) {
    redo_state = nullptr;
    if (can_merge_edit(e_state::insertion, pos, pos)) {
      current_state->append_text(chars);
    } else {
      tool::handle<e_state> r(new e_state());
      r->kind = e_state::insertion;
      r->text = tool::array<char16_t>(chars);
      r->before = html::bookmark(first_text_node(), index, false);
      push_state(r);
    }
  }
  pending_edit = {store, unit_at, 0, chars};
  text_changed(v, e);
  pos = html::bookmark(first_text_node(), index + position_count(chars) - 1, true);
  return true;
}

html::bookmark textarea_ctl::remove_text_range(html::view* v, html::bookmark start, html::bookmark end, bool record) {
  html::element* e = element_;
  html::text_chars* store = text_chars(v, e);
  if (!store) return end;
  int32_t length = position_count(store->as_slice());
  int32_t from = char_index(start), to = char_index(end);
  if (start.node.ptr() != end.node.ptr()) return end;
  if (from > to) std::swap(from, to);
  from = clamp_index(from, length);
  to = clamp_index(to, length);
  to = std::max(to, from);
  if (from == to) return end;
  html::text* node = first_text_node();
  html::bookmark b(node, from, false), a(node, to, false);
  int32_t unit_from = store_index(from), unit_to = store_index(to);
  if (record) {
    redo_state = nullptr;
    tool::wchars removed(store->as_slice().start + unit_from, size_t(unit_to - unit_from));
    e_state* top = current_state.ptr();
    if (top && top->kind == e_state::removal && same_place(top->after, b)) {
      top->append_text(removed);
      top->after = a;
    } else if (top && top->kind == e_state::removal && same_place(top->before, a)) {
      top->prepend_text(removed);
      top->before = b;
    } else {
      tool::handle<e_state> r(new e_state());
      r->kind = e_state::removal;
      r->text = tool::array<char16_t>(removed);
      r->before = b;
      push_state(r);
    }
  }
  store->remove(unit_from, size_t(unit_to - unit_from));
  pending_edit = {store, unit_from, unit_to - unit_from, {}};
  text_changed(v, e);
  schedule_spellcheck(v);
  return position_at(from);
}

html::bookmark textarea_ctl::remove_text(html::view* v, const html::bookmark& start, const html::bookmark& end) {
  return remove_text_range(v, start, end, true);
}

void textarea_ctl::push_state(e_state* record) {
  tool::handle<e_state> r(record);
  r->wipe_text = wipe_records;
  r->previous = current_state;
  current_state = r;
  redo_state = nullptr;
}

bool textarea_ctl::can_merge_edit(int32_t kind, const html::bookmark& start, const html::bookmark&) const {
  e_state* top = current_state.ptr();
  return top && top->kind == kind && kind == e_state::insertion && same_place(top->after, start);
}

// ---- Change events

bool textarea_ctl::notify_changing(html::view* v, uint32_t reason) {
  if (!v || !element_) return false;
  html::event_behavior evt(element_, element_, html::EDIT_VALUE_CHANGING, reason);
  return v->send_event(evt) || (evt.code_word & html::HANDLED);
}

bool textarea_ctl::notify_changing_text(html::view* v, uint32_t reason, tool::array<char16_t>& chars) {
  if (!v || !element_) return false;
  html::event_behavior evt(element_, element_, html::EDIT_VALUE_CHANGING, reason);
  evt.set_data(tool::value(tool::wstring(tool::wchars(chars.begin(), chars.size()))));
  bool handled = v->send_event(evt) || (evt.code_word & html::HANDLED);
  if (handled) {
    tool::value d = evt.data();
    if (d.is_string()) {
      tool::wstring s = d.get_string();
      chars = tool::array<char16_t>(s.view());
    }
  }
  return handled;
}

bool textarea_ctl::notify_changed(html::view* v, uint32_t reason) {
  if (!element_) return false;
  // The notice around an input method's result records nothing itself: the result's own
  // insertion placed its record's end, and an empty result leaves the last record's end alone
  // (its undo puts the text back where that edit left the caret).
  if (current_state && reason != reason_undo && reason != reason_ime) current_state->after = caret();
  if (v) {
    html::event_behavior evt(element_, element_, html::EDIT_VALUE_CHANGED, reason);
    v->queue_event(evt, false);
  }
  update_empty_state(v, element_);
  return true;
}

// ---- Typing, inserting, deleting

bool textarea_ctl::insert_char(html::view* v, char16_t ch) {
  html::element* e = element_;
  if (!e || is_readonly(e)) return false;
  // A pair typed as two units goes in as one text, when its second half comes; a lone half is
  // dropped.
  tool::array<char16_t> chars;
  if (is_high_surrogate(ch)) {
    pending_high = ch;
    return true;
  }
  if (is_low_surrogate(ch)) {
    if (!pending_high) return true;
    chars.push(pending_high);
    pending_high = 0;
  } else {
    pending_high = 0;
  }
  chars.push(ch);
  end_composition(v);
  edit_group group(*this);
  delete_chars(v, 0);
  int32_t limit = max_length();
  int32_t length = int32_t(text().length);
  if ((limit > 0 && length + int32_t(chars.size()) > limit) || !caret().valid()) {
    html::warning_beep();
    return true;
  }
  notify_changing_text(v, reason_typed, chars);
  if (chars.size() == 0) return true;
  html::bookmark at = caret();
  if (at.node.ptr() != first_text_node()) at = position_at(int32_t(text().length));
  if (!can_insert_char(ch, char_index(at)) || !insert_text_at(v, at, tool::wchars(chars.begin(), chars.size()), true)) {
    html::warning_beep();
    return false;
  }
  caret() = at;
  anchor() = at;
  kind_cache = not_computed;
  notify_changed(v, reason_typed);
  ensure_caret_visible(v);
  return true;
}

bool textarea_ctl::insert_text(html::view* v, tool::wchars chars, html::bookmark pos, bool replace_selection) {
  html::element* e = element_;
  if (!e || chars.empty()) return false;
  bool pos_valid = pos.is_live();
  if (!caret().is_live() && !pos_valid) return false;
  end_composition(v);
  edit_group group(*this);
  if (replace_selection) {
    if (pos_valid && has_selection()) {
      int32_t lo, hi;
      selection_indices(lo, hi);
      int32_t at = char_index(pos);
      if (at > lo) pos = position_at(std::max(lo, at - (hi - lo)));
    }
    delete_chars(v, 0);
  }
  tool::array<char16_t> copy(chars);
  if (!filter_text(copy) || copy.size() == 0) return true;
  int32_t limit = max_length();
  int32_t length = int32_t(text().length);
  if (limit > 0 && length + int32_t(copy.size()) > limit) {
    size_t room = size_t(std::max(0, limit - length));
    // A cut never keeps half of a pair.
    if (room > 0 && room < copy.size() && is_high_surrogate(copy[room - 1]) && is_low_surrogate(copy[room])) --room;
    copy = tool::array<char16_t>(copy.begin(), room);
    html::warning_beep();
    if (room == 0) return true;
  }
  notify_changing_text(v, reason_typed, copy);
  if (copy.size() == 0) return true;
  html::bookmark at = pos.is_live() ? pos : caret();
  if (at.node.ptr() != first_text_node()) at = position_at(int32_t(text().length));
  if (!insert_text_at(v, at, tool::wchars(copy.begin(), copy.size()), true)) {
    html::warning_beep();
    return false;
  }
  caret() = at;
  anchor() = at;
  notify_changed(v, reason_typed);
  put_caret(v, at, false);
  return true;
}

bool textarea_ctl::delete_chars(html::view* v, int direction) {
  html::element* e = element_;
  if (!e || is_readonly(e)) return false;
  // A provisional input-method string is never deleted as text (nor recorded): it goes first.
  end_composition(v);
  uint32_t reason;
  if (has_selection()) {
    notify_changing(v, reason_selection_deleted);
    html::bookmark at = remove_text(v, anchor(), caret());
    caret() = at;
    anchor() = at;
    reason = reason_selection_deleted;
  } else if (direction == 0) {
    return false;
  } else {
    html::bookmark remembered = caret();
    bool moved = move_caret(v, direction < 0 ? move_prev_char : move_next_char, false);
    // At either end of the text the navigation may wrap or leave the node: nothing is deleted.
    const int32_t now_index = char_index(caret()), then_index = char_index(remembered);
    bool wrong_way = caret().node.ptr() != remembered.node.ptr() ||
                     (direction < 0 ? now_index >= then_index : now_index <= then_index);
    if (!moved || !caret().is_live() || wrong_way) {
      caret() = remembered;
      anchor() = remembered;
      return false;
    }
    notify_changing(v, reason_char_deleted);
    html::bookmark now = caret();
    html::bookmark at = direction < 0 ? remove_text(v, now, remembered) : remove_text(v, remembered, now);
    caret() = at;
    anchor() = at;
    reason = reason_char_deleted;
  }
  kind_cache = not_computed;
  notify_changed(v, reason);
  if (v) v->refresh_area(e, rect(0, 0, -1, -1));
  schedule_spellcheck(v);
  // The removal's own refresh reset the layout already: measuring is all that is left.
  html::ensure_styled(e, v);
  e->ensure_measured(v);
  ensure_caret_visible(v);
  return true;
}

// ---- The caret

bool textarea_ctl::put_caret(html::view* v, html::bookmark pos, bool extend) {
  html::element* e = element_;
  if (!e) return false;
  if (v) v->refresh_area(e, rect(0, 0, -1, -1));
  if (pos.valid()) {
    if (!pos.is_within_node(e)) return false;
    html::text* body = first_text_node();
    if (pos.node.ptr() == e && pos.index() == 0 && !pos.after) {
      pos = position_at(0);  // before the element's first child
    } else if (pos.node.ptr() != body || !body) {
      pos = position_at(int32_t(text().length));
    } else {
      pos = position_at(clamp_index(char_index(pos), body->length()));
    }
    caret() = pos;
    const rect r = pos.caret_rect(v);
    caret_x = int32_t((int64_t(r.left) + r.right) / 2);
    caret_y = int32_t((int64_t(r.top) + r.bottom) / 2);
  } else {
    caret() = html::bookmark();
  }
  kind_cache = not_computed;
  if (!extend) anchor() = caret();
  ensure_caret_visible(v);
  return true;
}

bool textarea_ctl::get_caret_rect(html::view* v, html::element* e, rect& out) {
  if (!e || !caret().is_live()) return false;
  rect r = caret().caret_rect(v);
  if (r.empty()) return false;
  point origin = e->view_position(v);
  out = rect(r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y);
  return true;
}

void textarea_ctl::ensure_caret_visible(html::view* v) {
  html::element* e = element_;
  if (!e) return;
  if (!e->is_laid_out(v)) {
    // An editor whose size follows its content is measured again from the view's update queue:
    // the caret is brought into view once that ran.
    // The closure holds nothing counted (the view keeps it queued) and finds the editor again
    // in the element's chain.
    if (v && !caret_scroll_pending) {
      caret_scroll_pending = true;
      tool::weak_handle<html::view> view(v);
      tool::weak_handle<html::element> element(e);
      textarea_ctl* self = this;
      v->post(
          [view, element, self] {
            tool::handle<html::view> v = view.ptr();
            tool::handle<html::element> at = element.ptr();
            if (!v || !at || v->closed) return true;
            // Only an editor still in the chain is alive to be told.
            if (!at->for_each_behavior([&](html::ctl* c) { return c == self; })) return true;
            self->caret_scroll_pending = false;
            if (self->element_ == at.ptr() && at->is_laid_out(v)) self->ensure_caret_visible(v);
            return true;
          },
          false);
    }
    return;
  }
  scroll_to_caret(v);
  show_caret(v, true);
  rect r;
  if (get_caret_rect(v, e, r)) {
    desired_x = int32_t((int64_t(r.left) + r.right) / 2);
    desired_y = int32_t((int64_t(r.top) + r.bottom) / 2);
  }
}

void textarea_ctl::scroll_to_caret(html::view* v) {
  html::element* e = element_;
  rect c;
  if (!e || !get_caret_rect(v, e, c)) return;
  point scroll = e->scroll_position();
  c = rect(c.left + scroll.x, c.top + scroll.y, c.right + scroll.x, c.bottom + scroll.y);
  rect client = e->client_rect(v);
  point content = e->content_size();
  int32_t client_w = client.right - client.left + 1, client_h = client.bottom - client.top + 1;
  int32_t caret_w = c.right - c.left + 1;
  point to = scroll;
  // The client rectangle is in element coordinates; the caret is shifted into content ones.
  rect view_box(client.left + scroll.x, client.top + scroll.y, client.right + scroll.x, client.bottom + scroll.y);
  if (c.left < view_box.left)
    to.x -= view_box.left - c.left + 1;
  else if (c.right > view_box.right)
    to.x += c.right - view_box.right + 1;
  if (content.x <= client_w)
    to.x = 0;
  else
    to.x = std::clamp(to.x, 0, content.x + caret_w - client_w + 1);
  if (c.top < view_box.top && c.bottom < view_box.bottom)
    to.y -= view_box.top - c.top + 1;
  else if (c.top > view_box.top && c.bottom > view_box.bottom)
    to.y += c.bottom - view_box.bottom + 1;
  int32_t room = content.y - client_h + 1;
  if (room <= 0)
    to.y = 0;
  else
    to.y = std::clamp(to.y, 0, room);
  if (to.x != scroll.x || to.y != scroll.y) {
    e->set_scroll_position(v, to, false);
    if (v) v->refresh_area(e, rect(0, 0, -1, -1));
  }
}

bool textarea_ctl::move_caret(html::view* v, int kind, bool extend) {
  html::element* e = element_;
  if (!e) return false;
  html::bookmark p = caret();
  if (!p.is_live()) {
    if (kind != move_text_start && kind != move_text_end) return false;
    p = position_at(0);
  }
  if (kind == move_line_up || kind == move_line_down) {
    point origin = e->view_position(v);
    point scroll = e->scroll_position();
    if (desired_x == int32_t(0x80000000u)) {
      rect r;
      if (get_caret_rect(v, e, r)) {
        desired_x = (r.left + r.right) / 2;
        desired_y = (r.top + r.bottom) / 2;
      }
    }
    point target{origin.x + desired_x - scroll.x, origin.y + desired_y - scroll.y};
    if (!e->move_caret(v, p, kind, target)) return false;
    int32_t keep_x = desired_x;
    bool done = put_caret(v, p, extend);
    desired_x = keep_x;
    return done;
  }
  point none{0, 0};
  if (kind == move_prev_char || kind == move_next_char || kind == move_ime_forward) {
    if (!step_char(p, kind != move_prev_char)) return false;
  } else if (kind == move_text_start || kind == move_text_end) {
    // The text's own ends: a text ending in a line break ends on the empty line after it.
    p = position_at(kind == move_text_start ? 0 : int32_t(text().length));
  } else if (!e->move_caret(v, p, kind, none)) {
    return false;
  }
  bool done = put_caret(v, p, extend);
  rect r;
  if (e->is_laid_out(v) && get_caret_rect(v, e, r)) {
    desired_x = (r.left + r.right) / 2;
    desired_y = (r.top + r.bottom) / 2;
  }
  return done;
}

// One code point forward or back in the text, a surrogate pair counting as one; false at the
// end it moves towards.
bool textarea_ctl::step_char(html::bookmark& p, bool forward) {
  tool::wchars t = text();
  int32_t length = int32_t(t.length);
  int32_t at = p.node.ptr() == first_text_node() ? clamp_index(char_index(p), length) : length;
  if (forward) {
    if (at >= length) return false;
    at += (is_high_surrogate(t[size_t(at)]) && at + 1 < length && is_low_surrogate(t[size_t(at + 1)])) ? 2 : 1;
  } else {
    if (at <= 0) return false;
    at -= (at >= 2 && is_low_surrogate(t[size_t(at - 1)]) && is_high_surrogate(t[size_t(at - 2)])) ? 2 : 1;
  }
  p = position_at(at);
  return true;
}

// ---- Selecting

bool textarea_ctl::set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) {
  if (anchor_pos.valid() && !anchor_pos.same_as(caret_pos)) {
    put_caret(v, anchor_pos, false);
    put_caret(v, caret_pos, true);
  } else {
    put_caret(v, caret_pos, false);
  }
  return true;
}

bool textarea_ctl::select_range(html::view* v, int32_t start, int32_t end) {
  html::element* e = element_;
  if (!e) return false;
  if (start < 0 || end < 0) {
    e->set_scroll_position(v, point{0, 0}, false);
    caret() = html::bookmark();
    anchor() = html::bookmark();
    kind_cache = not_computed;
    if (v) v->refresh_area(e, rect(0, 0, -1, -1));
    return true;
  }
  text_chars(v, e);
  int32_t length = int32_t(text().length);
  start = std::min(start, length);
  end = std::min(end, length);
  put_caret(v, position_at(start), false);
  put_caret(v, position_at(end), true);
  return true;
}

bool textarea_ctl::select_all(html::view* v) {
  move_caret(v, move_text_end, false);
  return move_caret(v, move_text_start, true);
}

// ---- Value and text

bool textarea_ctl::get_text(html::view*, html::element* e, tool::wstring& out) {
  if (!e || e != element_) return false;
  out = tool::wstring(text());
  return true;
}

bool textarea_ctl::get_value(html::view* v, html::element* e, tool::value& out) {
  tool::wstring s;
  if (!get_text(v, e, s)) return false;
  out = tool::value(s);
  return true;
}

bool textarea_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!e || e != element_) return false;
  tool::wstring s = val.is_undefined() || val.is_null() ? tool::wstring() : val.to_string();
  return set_text(v, e, s.view());
}

bool textarea_ctl::set_text(html::view* v, html::element* e, tool::wchars chars) {
  if (!e || e != element_) return false;
  tool::array<char16_t> copy(chars);
  filter_text(copy);
  end_composition(v);
  current_state = nullptr;
  redo_state = nullptr;
  pending_high = 0;
  int32_t limit = max_length();
  if (limit > 0 && int32_t(copy.size()) > limit) copy = tool::array<char16_t>(copy.begin(), size_t(limit));
  html::text_chars* store = text_chars(v, e);
  if (!store) return false;
  store->assign(tool::wchars(copy.begin(), copy.size()));
  text_changed(v, e);
  run_spellcheck(v);
  html::bookmark start(e->child(0), 0, false);
  caret() = start;
  anchor() = start;
  kind_cache = not_computed;
  e->set_scroll_position(v, point{0, 0}, false);
  return true;
}

// ---- Keys

bool textarea_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  html::element* target = evt.target.ptr();
  bool ours = target && (target == e || target->is_inside(e, false));
  if (!ours && !(e->state & html::state_current)) return false;
  uint32_t state = evt.keyboard_state();
  if (evt.code_word == html::KEY_CHAR) {
    char16_t ch = char16_t(evt.key);
    if (evt.key == 127) return true;
    if (!is_editable(e) || state == key_alt || state == (key_alt | key_extended)) return false;
    if (!(evt.key > 31)) return false;
    spellcheck_after_typing(v, ch);
    if (!accept_char(ch, true)) return false;
    return insert_char(v, ch);
  }
  if (evt.code_word == html::KEY_COMPOSITION || evt.code_word == html::KEY_COMPOSITION_END)
    return on_composition_key(v, e, evt);
  if (evt.code_word != html::KEY_DOWN) return false;
  if (state & key_alt) return false;
  bool shift = (state & key_shift) != 0, control = (state & key_control) != 0;
  int kind = -1;
  switch (evt.key) {
    case 13:
      if (is_editable(e) && accept_char(13, true)) return insert_text(v, tool::wchars(u"\n", 1), caret(), true);
      return false;
    case 16:
      if (!control || used(e, v).direction == html::int_unset) return false;
      e->set_attribute(attribute_id("dir"), tool::wstring((state & key_right_shift) ? u"rtl" : u"ltr"), v);
      e->reset_style();
      html::ensure_styled(e, v);
      text_changed(v, e);
      put_caret(v, caret(), true);
      return true;
    case 35: kind = control ? move_text_end : move_line_end; break;
    case 36: kind = control ? move_text_start : move_line_start; break;
    case 37:
    case 39:
      if (!shift && has_selection()) {
        bool caret_first = caret() < anchor();
        bool to_caret = (evt.key == 37) == caret_first;
        html::bookmark to = to_caret ? caret() : anchor();
        return put_caret(v, to, false);
      }
      kind = evt.key == 37 ? (control ? move_word_start : move_prev_char) : (control ? move_word_end : move_next_char);
      break;
    case 38: kind = move_line_up; break;
    case 40: kind = move_line_down; break;
    default: return false;
  }
  return move_caret(v, kind, shift);
}

// ---- Sizes

bool textarea_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  if (!e) return false;
  int32_t font = html::layout_px::height(v, e, used(e, v).font_size);
  int32_t cols = int_attribute(e, attribute_id("cols"), 0);
  out = cols ? int32_t(int64_t(cols) * font * 3 / 4) : 300;
  return true;
}

bool textarea_ctl::get_intrinsic_height(html::view* v, html::element* e, int32_t& out) {
  if (!e) return false;
  const html::style& s = used(e, v);
  int32_t line = s.line_height.is_definite() ? html::layout_px::height(v, e, s.line_height)
                                             : html::layout_px::height(v, e, s.font_size);
  int32_t rows = int_attribute(e, attribute_id("rows"), 0);
  out = rows ? int32_t(int64_t(rows) * line * 4 / 3) : 150;
  return true;
}

bool textarea_ctl::is_focusable(html::element* e) { return e && !e->attributes.has(attribute_id("disabled")); }

// ---- Painting

bool textarea_ctl::draw_content(html::view* v, html::element* e, gool::graphics* g, point at) {
  if (!v || !e) return false;
  tool::handle<html::view_selection> previous = v->current_selection;
  v->current_selection = static_cast<html::view_selection*>(this);
  v->draw_children(e, g, at);
  v->current_selection = previous;
  return true;
}

bool textarea_ctl::is_selectable_node(html::node* n) {
  for (html::node* at = n; at; at = at->parent()) {
    if (at->is_element() && (static_cast<html::element*>(at)->extra_flags & html::extra_flag_no_selection)) return false;
    if (at == element_) return true;
  }
  return false;
}

// ---- Colours

uint32_t contrast_color(uint32_t bgra) {
  uint32_t r = gool::pixel_red(bgra), g = gool::pixel_green(bgra), b = gool::pixel_blue(bgra);
  uint32_t a = gool::pixel_alpha(bgra);
  uint32_t luma = (77 * r + 151 * g + 28 * b) >> 8;
  if (luma < 64 || luma > 196) return gool::make_pixel(a, 255 - r, 255 - g, 255 - b);
  return luma >= 128 ? gool::make_pixel(a, 0, 0, 0) : gool::make_pixel(a, 255, 255, 255);
}

namespace {
// A style colour as a pixel, or `fallback` when the style sets none.
uint32_t style_pixel(html::element* e, const gool::color_v& c, uint32_t fallback) {
  return c.is_set() ? c.to_pixel(e) : fallback;
}
}  // namespace

uint32_t textarea_ctl::selection_back_color() {
  if (!element_) return selection_ctx::selection_back_color();
  return style_pixel(element_, used(element_, element_->view()).text_selection_background_color,
                     selection_ctx::selection_back_color());
}

uint32_t textarea_ctl::selection_back_color_dimmed() {
  return (selection_back_color() & 0x00FFFFFFu) | (127u << 24);
}

uint32_t textarea_ctl::selection_text_color() {
  if (!element_) return selection_ctx::selection_text_color();
  return style_pixel(element_, used(element_, element_->view()).text_selection_color,
                     selection_ctx::selection_text_color());
}

uint32_t textarea_ctl::caret_color() {
  if (!element_) return selection_ctx::caret_color();
  const html::style& s = used(element_, element_->view());
  if (s.text_selection_caret_color.is_set()) return s.text_selection_caret_color.to_pixel(element_);
  uint32_t back = style_pixel(element_, s.background_color, 0xFFFFFFFFu);
  if (gool::pixel_alpha(back) == 0) return 0xFF000000u;
  return contrast_color(back | 0xFF000000u);
}

// The painter reads the colours in the engine's colour word.
uint32_t textarea_ctl::background_color(html::view*) const {
  return gool::argb_from_bytes(const_cast<textarea_ctl*>(this)->selection_back_color());
}
uint32_t textarea_ctl::overlay_color(html::view*) const {
  return gool::argb_from_bytes(const_cast<textarea_ctl*>(this)->selection_back_color_dimmed());
}
uint32_t textarea_ctl::text_color(html::view*) const {
  return gool::argb_from_bytes(const_cast<textarea_ctl*>(this)->selection_text_color());
}

// ---- Makers

tool::handle<html::ctl> make_textarea(html::element*) { return tool::handle<html::ctl>(new textarea_ctl()); }

void register_textarea_maker() {
  html::set_behavior_maker(tool::chars("textarea"), make_textarea);
  html::ensure_maker_factory(tool::chars("textarea"));
}

}  // namespace html::behavior
