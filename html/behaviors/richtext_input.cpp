// The rich-text editor's input: keys and the edit commands they become, typed characters,
// input-method compositions (provisional text written into its node, never recorded), cut and
// paste, drops, the focus, and the caret: its blink, its colour and the markers drawn beside
// element boxes.
#include <algorithm>
#include <cmath>

#include "gool/graphics.h"
#include "gool/scale_size.h"
#include "html/behaviors/drag_scopes.h"
#include "html/behaviors/range_delete.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/text_actions.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/css/color_value.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/text.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "html/svg/svg_path_parser.h"
#include "html/view/clipboard_data.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

using html::block_pass::used;

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr uint32_t key_control = 0x1, key_shift = 0x2, key_alt = 0x4;
enum : uint32_t { vk_back = 8, vk_insert = 45, vk_delete = 46 };
// The caret step an input method's cursor counts in.
constexpr int nav_ime_forward = 2;
constexpr int32_t command_enabled = 0, command_disabled = 2;
constexpr int focus_by_mouse = 1;
constexpr uint32_t opaque_black = 0xFF000000u;
// Control types whose focus stays with the editor when they are clicked inside its content.
constexpr int first_inner_control = 2, last_inner_control = 25, inner_control_exception = 4;
// The markers' scale is taken at this many units, so that rounding stays small.
constexpr int marker_scale_base = 1000;

const rect whole_element{0, 0, -1, -1};
// What a paste reads from the clipboard.
constexpr uint32_t pasted_kinds = html::clipboard::cf_text | html::clipboard::cf_html | html::clipboard::cf_picture;

struct marker_spec {
  const char16_t* path;
  int32_t hot_x, hot_y;
};
const marker_spec marker_specs[4] = {
    {u"M0 0 H2 V5 H9 V7 H2 V12 H0 Z", 4, 9},
    {u"M0 0 H2 V5 H9 V7 H2 V12 H0 Z", 4, 3},
    {u"M0 0 H9 V2 H2 V9 H0 Z", 3, 3},
    {u"M0 7 H7 V0 H9 V9 H0 Z", -7, 6},
};

bool is_live(const html::bookmark& b) { return b.valid() && b.is_live() && b.node->document(); }

// A live position whose node lies inside an element.
bool in_element(const html::bookmark& b) { return is_live(b) && (b.node->is_element() || b.node->parent()); }

html::element* element_of(const html::bookmark& b) {
  if (!b.valid()) return nullptr;
  return b.node->is_element() ? static_cast<html::element*>(b.node.ptr()) : b.node->parent();
}

const tool::wstring& name_undo() { static const tool::wstring n(u"edit:undo"); return n; }
const tool::wstring& name_redo() { static const tool::wstring n(u"edit:redo"); return n; }

}  // namespace

// ---- Keys and commands

bool richtext_ctl::on_edit_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || evt.code_word != html::KEY_DOWN) return false;
  const uint32_t state = evt.keyboard_state() & (key_control | key_shift | key_alt);
  const tool::wstring* name = nullptr;
  switch (evt.key) {
    case 'Z': name = state == key_control ? &name_undo() : state == (key_control | key_shift) ? &name_redo() : nullptr; break;
    case 'Y': name = state == key_control ? &name_redo() : nullptr; break;
    case 'X': name = state == key_control ? &html::commands::edit_cut() : nullptr; break;
    case 'C': name = state == key_control ? &html::commands::edit_copy() : nullptr; break;
    case 'A': name = state == key_control ? &html::commands::edit_selectall() : nullptr; break;
    case 'V':
      name = state == key_control ? &html::commands::edit_paste()
             : state == (key_control | key_shift) ? &html::commands::edit_paste_text() : nullptr;
      break;
    case vk_insert:
      name = state == key_control ? &html::commands::edit_copy()
             : state == key_shift ? &html::commands::edit_paste() : nullptr;
      break;
    case vk_delete:
      name = state == key_shift ? &html::commands::edit_cut()
             : state == 0 ? &html::commands::edit_delete_next()
             : state == key_control ? &html::commands::edit_delete_word_next() : nullptr;
      break;
    case vk_back:
      name = state == 0 ? &html::commands::edit_delete_prev()
             : state == key_control ? &html::commands::edit_delete_word_prev() : nullptr;
      break;
    default: break;
  }
  if (!name) return false;
  tool::handle<html::element> hold(e);
  return v->exec_command(e, evt.target.ptr(), name->view(), tool::value());
}

bool richtext_ctl::exec_edit_command(html::view* v, const tool::wstring& name, bool& known) {
  known = true;
  if (name == name_undo()) return undo(v);
  if (name == name_redo()) return redo(v);
  if (name == html::commands::edit_cut()) return cut(v);
  if (name == html::commands::edit_paste()) return paste(v);
  if (name == html::commands::edit_paste_text()) return paste_text(v);
  const bool word = name == html::commands::edit_delete_word_next() || name == html::commands::edit_delete_word_prev();
  if (word || name == html::commands::edit_delete_next() || name == html::commands::edit_delete_prev()) {
    if (!element_ || !is_editable(element_)) return false;
    const bool forward = name == html::commands::edit_delete_next() || name == html::commands::edit_delete_word_next();
    if (!word) return forward ? delete_next(v) : delete_prev(v);
    // A selection goes as one "delete range" step; at a caret one character (word) goes.
    if (has_selection()) {
      const html::bookmark a = selection_ctx::anchor(), c = selection_ctx::caret();
      return caret_at(v, delete_range(v, a, c, forward)).is_live();
    }
    const html::bookmark c = selection_ctx::caret();
    if (!is_live(c)) return false;
    return (word ? delete_word(v, c, forward) : delete_character(v, c, forward)).is_live();
  }
  known = false;
  return false;
}

// ---- Characters

bool richtext_ctl::on_char(html::view* v, html::element* e, html::event_key& evt) {
  if (!e || !is_editable(e)) return false;
  clear_composition(v);
  const uint32_t code = evt.key;
  // Control characters are commands, not text.
  if (code < 32 || code == 127 || code > 0x10FFFF) return false;
  char16_t units[2];
  size_t n = 1;
  if (code > 0xFFFF) {
    units[0] = char16_t(0xD800 + ((code - 0x10000) >> 10));
    units[1] = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    n = 2;
  } else {
    units[0] = char16_t(code);
  }
  return insert_chars(v, tool::wchars(units, n), html::bookmark());
}

bool richtext_ctl::insert_chars(html::view* v, tool::wchars text, const html::bookmark& pos) {
  if (!element_ || !is_editable(element_) || text.length == 0) return false;
  if (in_element(pos)) set_selection(v, pos, html::bookmark());
  const html::bookmark caret_pos = selection_ctx::caret(), anchor_pos = selection_ctx::anchor();
  if (!is_live(caret_pos)) return false;
  return insert_text(v, is_live(anchor_pos) ? anchor_pos : caret_pos, caret_pos, text);
}

// ---- Compositions

bool richtext_ctl::on_ime_composition(html::view* v, html::element* e, html::event_key& evt) {
  if (!e || !is_editable(e) || !ime_allowed(e)) return true;
  tool::wstring text(evt.composition);  // the event points at the caller's text
  if (!text.is_empty() && has_selection()) {
    bool known = false;
    exec_edit_command(v, html::commands::edit_delete_next(), known);
  }
  clear_composition(v);
  if (!text.is_empty()) show_composition(v, text.view(), evt.caret);
  if (v) v->refresh_area(e, whole_element);
  return true;
}

bool richtext_ctl::on_ime_result(html::view* v, html::element* e, html::event_key& evt) {
  if (!e || !is_editable(e) || !ime_allowed(e)) return true;
  tool::wstring text(evt.composition);
  if (has_selection()) {
    bool known = false;
    exec_edit_command(v, html::commands::edit_delete_next(), known);
  }
  clear_composition(v);
  if (!text.is_empty()) insert_chars(v, text.view(), html::bookmark());
  if (v) v->refresh_area(e, whole_element);
  return true;
}

bool richtext_ctl::show_composition(html::view* v, tool::wchars text, int32_t cursor) {
  if (text.length == 0 || !in_element(selection_ctx::caret())) return false;
  clear_composition(v);
  composition.anchor = selection_ctx::caret();
  composition.caret = selection_ctx::caret();
  composition.anchor = insert_composition_text(v, composition.anchor, text);
  // A text made to hold the composition starts it.
  if (composition_text) composition.caret = html::bookmark(composition_text, 0, false);
  html::bookmark to = composition.anchor;
  if (cursor != INT_MIN) {
    to = composition.caret.normalized();
    for (int32_t i = 0; i < cursor; ++i)
      if (!navigate(v, to, nav_ime_forward)) break;
  }
  // The provisional text is not a change of the content: the typing style stays.
  htmlarea_ctl::set_selection(v, to, html::bookmark());
  return true;
}

html::bookmark richtext_ctl::insert_composition_text(html::view* v, html::bookmark pos, tool::wchars text) {
  pos = pos.normalized();
  if (!pos.valid()) return pos;
  if (pos.node->is_element() && text.length > 0) {
    // A place between children (an empty line): the composition gets a text of its own, taken
    // away again with it, so the tree the history knows is the one it left.
    auto* holder = static_cast<html::element*>(pos.node.ptr());
    tool::handle<html::text> made(new html::text());
    holder->insert(std::clamp(pos.index(), 0, holder->child_count()), made, v);
    composition_text = made.ptr();
    pos = html::bookmark(made, 0, false);
  }
  if (!pos.node->is_text()) return pos;
  auto* t = static_cast<html::text*>(pos.node.ptr());
  const int at = std::clamp(pos.index(), 0, t->length());
  tool::array<char16_t> shown;
  for (size_t i = 0; i < text.length; ++i) shown.push(text[i] == u' ' && !is_plaintext() ? nbsp : text[i]);
  t->chars_.insert(at, tool::wchars(shown.head(), shown.size()));
  text_update(v, t, true);
  return html::bookmark(t, at + int(text.length) - 1, true);
}

bool richtext_ctl::clear_composition(html::view* v) {
  if (!element_ || is_readonly(element_)) return false;
  html::bookmark start = composition.caret, end = composition.anchor;
  if (!in_element(start) || !is_live(end)) return true;
  start = start.normalized();
  end = end.normalized();
  if (start.valid() && start.node->is_text()) {
    if (end < start) html::bookmark::swap(start, end);
    if (end.node == start.node) {
      auto* t = static_cast<html::text*>(start.node.ptr());
      const int from = std::clamp(start.index(), 0, t->length());
      const int to = std::clamp(end.index(), from, t->length());
      if (to > from) t->chars_.remove(from, size_t(to - from));
      text_update(v, t, true);
    }
  }
  if (html::node* made = composition_text.ptr(); made && made->is_text() && static_cast<html::text*>(made)->length() == 0 && made->parent()) {
    html::element* holder = made->parent();
    const int index = made->node_index();
    holder->remove_child(made);
    holder->reset_layout(v);
    if (v) v->request_update(holder, 4);
    start = html::bookmark(holder, index, false);
    // The holder's own first place when it has one (a line's empty text).
    if (html::bookmark first = holder->first_caret_position(); first.valid() && first.node != holder) start = first;
  }
  composition_text.clear();
  composition = html::selection_range();
  selection_ctx::caret() = start;
  selection_ctx::anchor() = start;
  kind_cache = not_computed;
  if (v) {
    v->refresh_area(element_, whole_element);
    v->flush_updates_now();
  }
  return true;
}

// ---- Clipboard

bool richtext_ctl::cut(html::view* v) {
  if (!element_ || !is_editable(element_)) return false;
  // Text that reached no clipboard stays where it is.
  if (!copy_selection(v)) return false;
  bool known = false;
  return exec_edit_command(v, html::commands::edit_delete_next(), known);
}

bool richtext_ctl::can_paste(html::view* v) {
  (void)v;
  if (!element_ || !is_editable(element_) || !in_element(selection_ctx::caret())) return false;
  return (html::clipboard_kinds() & pasted_kinds) != 0;
}

bool richtext_ctl::paste(html::view* v) {
  tool::handle<html::clipboard::data> data = html::read_clipboard(pasted_kinds);
  return data && paste_data(v, data, html::bookmark());
}

bool richtext_ctl::paste_text(html::view* v) {
  tool::handle<html::clipboard::data> all = html::read_clipboard(html::clipboard::cf_text);
  html::clipboard::text_item* item = all ? all->get_text_item() : nullptr;
  if (!item) return false;
  tool::handle<html::clipboard::data> data(new html::clipboard::data());
  data->set_item(new html::clipboard::text_item(item->text.view()));
  return paste_data(v, data, html::bookmark());
}

bool richtext_ctl::paste_data(html::view* v, html::clipboard::data* data, const html::bookmark& pos) {
  if (!data) return false;
  html::bookmark at = pos;
  if (html::clipboard::html_item* h = data->get_html_item())
    return insert_html(v, tool::bytes(reinterpret_cast<const tool::byte*>(h->html.view().start), h->html.view().length),
                       at, h);
  if (html::clipboard::image_item* i = data->get_image_item(); i && i->image) return paste_image(v, i->image, at);
  if (html::clipboard::text_item* t = data->get_text_item()) return insert_chars(v, t->text.view(), pos);
  return false;
}

// ---- Focus

bool richtext_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (!v || !e || e != element_) return false;
  const uint32_t code = evt.code_word & 0xFFF;
  if (code == html::FOCUS_REQUEST) {
    html::element* wanted = evt.target.ptr();
    if (wanted && wanted != e && wanted->is_inside(e, false)) {
      const int type = wanted->control_kind_in(v);
      if (type >= first_inner_control && type <= last_inner_control && type != inner_control_exception) {
        evt.target = e;
        return true;
      }
    }
    return false;
  }
  if (code == html::FOCUS_IN || code == html::GOT_FOCUS) evt.wants_input_method = ime_allowed(e) ? 1 : 0;
  return htmlarea_ctl::on_focus(v, e, evt);
}

// ---- Drops

bool richtext_ctl::set_drop_position(html::view* v, const html::bookmark& pos) {
  refresh_caret(v);
  html::bookmark p = pos;
  if (p.valid() && p.node->parent() && p.node->is_text()) {
    auto* t = static_cast<html::text*>(p.node.ptr());
    if (!p.after && p.index() >= t->length() && t->length() > 0) p = html::bookmark(t, t->length() - 1, true);
  }
  drop_caret = p.valid() && p.node->parent() ? p : html::bookmark();
  refresh_caret(v);
  return true;
}

bool richtext_ctl::on_exchange(html::view* v, html::element* e, html::event_exchange& evt) {
  if (!v || !e || e != element_ || is_readonly(e)) return false;
  // The view asks which element takes a drop in the sinking phase; the drag itself is taken in
  // the bubbling one only, or each drop would go in twice.
  if (evt.is_sinking() && (evt.code_word & 0xFFF) != html::X_WILL_ACCEPT_DROP) return false;
  tool::handle<html::element> hold(e);
  html::element* source = evt.source();
  const bool from_here = source && (source == e || source->is_inside(e, false));
  auto point_position = [&]() { return e->position_at_point(v, e->view_to_local(v, evt.view_position())); };
  auto in_dragged = [&](const html::bookmark& p) {
    if (!from_here || !has_selection() || !is_live(p)) return false;
    html::selection_range r = ordered_range();
    html::bookmark start = r.caret.normalized(), end = r.anchor.normalized();
    html::bookmark q = p.normalized();
    return start <= q && q < end;
  };
  switch (evt.code_word & 0xFFF) {
    case html::X_DRAG_ENTER: return true;
    case html::X_DRAG_LEAVE:
      set_drop_position(v, html::bookmark());
      return true;
    case html::X_DRAG: {
      html::bookmark p = point_position();
      if (in_dragged(p)) return false;
      set_drop_position(v, p);
      v->refresh_area(e, whole_element);
      return true;
    }
    case html::X_DROP: {
      html::bookmark p = point_position();
      set_drop_position(v, html::bookmark());
      if (in_dragged(p)) return false;
      // The drag mode is the window's drop effect: 2 moves, 1 copies.
      if (from_here) dropped_here_ = true;
      const bool own_move = from_here && evt.drag_mode == drop_effect_move && has_selection();
      bool done;
      if (own_move) {
        done = move_selection_to(v, evt.exchange_data.ptr(), p);
      } else {
        // A copy (or a drop from elsewhere) goes in at the point; the selection is let go.
        htmlarea_ctl::set_selection(v, html::bookmark(), html::bookmark());
        done = paste_data(v, evt.exchange_data.ptr(), p);
      }
      v->set_focus_element(e, focus_by_mouse);
      return done;
    }
    case html::X_WILL_ACCEPT_DROP: {
      const uint32_t taken = is_plaintext() ? html::clipboard::cf_text
                                            : html::clipboard::cf_text | html::clipboard::cf_html | html::clipboard::cf_picture;
      if (html::clipboard::data* d = evt.exchange_data.ptr())
        for (const auto& item : d->items)
          if (item && !(item->kind & taken)) evt.code_word |= html::EVENT_REFUSED;
      return true;
    }
    default: return false;
  }
}

bool richtext_ctl::move_selection_to(html::view* v, html::clipboard::data* data, const html::bookmark& to) {
  if (!data || !is_live(to) || !is_editable(element_)) return false;
  if (data->get_html_item()) {
    struct moving_scope {
      bool& flag;
      ~moving_scope() { flag = false; }
    } scope{moving_selection_};
    moving_selection_ = true;
    return paste_data(v, data, to);
  }
  html::clipboard::text_item* item = data->get_text_item();
  if (!item) return false;
  html::selection_range r = ordered_range();
  html::bookmark start = r.caret, end = r.anchor;
  tool::wstring text = item->text;
  // One step: whichever of the cut and the insertion lies later in the content goes first, so the
  // other's positions hold.
  return run_action(v, u"insert text", [&](action& a) {
    html::bookmark at = to;
    if (end <= to) {
      html::behavior::insert_text::exec(v, *this, a, at, text.view());
      delete_content_range(v, *this, a, start, end, true);
      // The cut before it in the same text moved the inserted text left.
      if (at.node == start.node && start.node == end.node && at.node->is_text())
        at = html::bookmark(at.node, at.pos - (end.index() + (end.after ? 1 : 0) - start.index() - (start.after ? 1 : 0)), at.after);
      set_selection(v, at.clamped(), html::bookmark());
    } else {
      delete_content_range(v, *this, a, start, end, true);
      html::behavior::insert_text::exec(v, *this, a, at, text.view());
      set_selection(v, at, html::bookmark());
    }
  });
}

bool richtext_ctl::start_drag(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || e != element_ || !has_selection()) return htmlarea_ctl::start_drag(v, e, evt);
  tool::handle<html::element> hold(e);
  const html::selection_range r = ordered_range();
  const html::bookmark start = r.caret, end = r.anchor;
  dropped_here_ = false;
  const bool moved = htmlarea_ctl::start_drag(v, e, evt);
  const bool own_drop = dropped_here_;
  dropped_here_ = false;
  if (!moved || own_drop || is_readonly(e) || !is_live(start) || !is_live(end)) return moved;
  if (!start.node->is_connected() || !end.node->is_connected()) return moved;
  const html::bookmark after = delete_range(v, start, end, true);
  if (is_live(after)) set_selection(v, after, html::bookmark());
  return moved;
}

// ---- The caret

void richtext_ctl::show_caret(html::view* v, bool on) {
  if (!v || !element_) return;
  if (on) {
    if (!(element_->state & (html::state_focus | html::state_owns_focus))) {
      caret_state = rich_caret_dark;
    } else if (is_editable(element_)) {
      caret_state = rich_caret_lit;
      v->set_timer(element_, rich_blink_period_ms, rich_blink_timer_id, rich_timer_kind);
    } else {
      caret_state = rich_caret_dark;
    }
  } else {
    caret_state = rich_caret_off;
    v->kill_timer(element_, rich_blink_timer_id, rich_timer_kind);
  }
  refresh_caret(v);
}

bool richtext_ctl::on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) {
  if (!v || !e || e != element_ || kind != rich_timer_kind) return false;
  if (id == rich_spellcheck_timer_id) {
    run_spell_check(v);
    return false;
  }
  if (id != rich_blink_timer_id) return false;
  const bool focused = e->state & html::state_focus;
  if ((focused || (e->state & html::state_owns_focus)) && !has_selection() && is_editable(e)) {
    if (!focused) caret_state = rich_caret_steady;
    else if (caret_state == rich_caret_lit) caret_state = rich_caret_dark;
    else if (caret_state == rich_caret_dark) caret_state = rich_caret_lit;
    refresh_caret(v);
    return true;
  }
  caret_state = rich_caret_off;
  refresh_caret(v);
  return false;
}

uint32_t richtext_ctl::caret_color() {
  html::view* v = element_ ? element_->view() : nullptr;
  const html::bookmark& c = selection_ctx::caret();
  if (is_live(c)) {
    html::element* holder = element_of(c);
    if (holder) {
      const html::style& s = used(holder, v);
      if (s.text_selection_caret_color.is_set()) return s.text_selection_caret_color.to_pixel(holder);
      for (html::element* at = holder; at; at = at->parent()) {
        const html::style& as = used(at, v);
        if (!as.background_color.is_set()) continue;
        const uint32_t bg = as.background_color.to_pixel(at);
        if (gool::pixel_alpha(bg) != 0) return html::contrast_color(bg);
      }
      return opaque_black;
    }
  }
  if (!element_) return opaque_black;
  const html::style& s = used(element_, v);
  if (s.text_selection_caret_color.is_set()) return s.text_selection_caret_color.to_pixel(element_);
  if (s.background_color.is_set()) {
    const uint32_t bg = s.background_color.to_pixel(element_);
    if (gool::pixel_alpha(bg) != 0) return html::contrast_color(bg | 0xFF000000u);
  }
  return opaque_black;
}

bool richtext_ctl::draw_marker(html::view* v, gool::graphics* g, int which, int32_t x, int32_t y) {
  caret_marker& m = markers[which];
  if (!m.shape) {
    tool::handle<gool::path> p = g->create_path();
    if (!p) return false;
    tool::wchars data(marker_specs[which].path);
    html::svg_path_parser::parse(*p, data);
    m.shape = p;
    m.hot_x = marker_specs[which].hot_x;
    m.hot_y = marker_specs[which].hot_y;
  }
  const float scale = float(gool::scale_size_by_resolution(*v, {marker_scale_base, marker_scale_base}).x) / marker_scale_base;
  g->save();
  g->translate({float(x) - float(m.hot_x) * scale, float(y) - float(m.hot_y) * scale});
  g->scale({scale, scale}, {0, 0});
  g->fill_path(caret_color(), m.shape);
  g->restore();
  return true;
}

bool richtext_ctl::caret_shown() const { return caret_state == rich_caret_lit || caret_state == rich_caret_steady || is_live(drop_caret); }

bool richtext_ctl::draw_caret(html::view* v, gool::graphics* g, const html::bookmark& pos) {
  if (!v || !g || !element_ || !is_editable(element_) || !caret_shown() || !pos.valid()) return true;
  const rect box = pos.caret_rect(v);
  if (!box.empty()) g->fill_rect(caret_color(), box);
  return true;
}

void richtext_ctl::draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) {
  if (!v || !g || !element_) return;
  if (!is_editable(element_)) {
    if (caret_state != rich_caret_off && caret_state != 0) show_caret(v, false);
    return;
  }
  // An empty block answers with its box narrowed to a line: that is a caret bar, not a marker.
  const bool box = c.box_right > c.box_left;
  if ((c.kind == html::caret_beside_box && box) || c.kind == html::caret_corner) {
    if (caret_state != rich_caret_lit) return;
    const bool corner = c.kind == html::caret_corner;
    const int which = corner ? (c.after ? corner_after : corner_before) : (c.after ? element_after : element_before);
    draw_marker(v, g, which, c.box_left, c.after ? c.box_bottom : c.box_top);
    return;
  }
  if (caret_shown()) g->fill_rect(caret_color(), html::caret_box(c));
}

}  // namespace html::behavior
