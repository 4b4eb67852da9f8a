// html::behavior::textarea_ctl: the input filter, input-method compositions and spell checking of
// the plain-text editors. The filter set is compiled from "-filter" each time it is asked for; a
// composition lives in the text between the selection context's composition ends and is never
// recorded; "misspell" marks come from the element's text block over the checker of the view's
// input language.
#include "html/behaviors/textarea_ctl.h"

#include <algorithm>

#include "html/behaviors/char_filter.h"
#include "html/behaviors/element_param.h"
#include "html/behaviors/spellcheck_rules.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/text_block.h"
#include "html/layout/text_marks.h"
#include "html/view/application.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "html/view/desktop_services.h"
#include "tool/async/spell_checker.h"
#include "tool/unicode.h"

namespace html::behavior {

namespace {

using rect = gool::geom::rect_t<int>;

const tool::chars misspell_mark("misspell");
const tool::wchars replacement_class(u"replacement");
// A caret offset the input method sends for "at the start" rather than none.
constexpr int32_t caret_offset_start = int32_t(0x80000001u);

int id_of(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }

bool is_synthetic_caption(html::element* e) {
  return e->tag_id() == html::tag::t_caption && (e->state & html::state_synthetic) && e->parent();
}

bool is_surrogate_pair(tool::wchars s, size_t i) {
  return i + 1 < s.length && s[i] >= 0xD800 && s[i] <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
}

// The index `steps` characters (a pair counting as one) after `from`, kept within [from, limit].
int32_t index_after_chars(tool::wchars s, int32_t from, int32_t steps, int32_t limit) {
  const size_t end = size_t(std::clamp<int32_t>(limit, 0, int32_t(s.length)));
  size_t at = std::min(size_t(std::max(from, 0)), end);
  for (int32_t i = 0; i < steps && at < end; ++i) at += is_surrogate_pair(s, at) ? 2 : 1;
  return int32_t(std::min(at, end));
}

tool::spell_checker* as_checker(tool::resource* r) { return dynamic_cast<tool::spell_checker*>(r); }

}  // namespace

// ---- The filter

tool::wstring textarea_ctl::filter_source() {
  html::element* e = element_;
  if (!e) return tool::wstring();
  return html::get_element_param(is_synthetic_caption(e) ? e->parent() : e, tool::chars("-filter"));
}

bool textarea_ctl::accept_char(char16_t ch, bool beep) {
  if (ch == 13) return is_multiline();
  bool accepted = ch >= 32;
  if (accepted) {
    tool::wstring source = filter_source();
    if (!source.is_empty()) {
      char_filter_set set;
      tool::wchars text = source.view();
      parse_char_filter(set, text);
      accepted = char_filter_has(set, ch);
    }
  }
  if (!accepted && beep) html::warning_beep();
  return accepted;
}

bool textarea_ctl::filter_text(tool::array<char16_t>& text) {
  tool::wstring source = filter_source();
  const bool filtered = !source.is_empty();
  char_filter_set set;
  if (filtered) {
    tool::wchars chars = source.view();
    parse_char_filter(set, chars);
  }
  const bool multiline = is_multiline();
  auto keeps = [&](char16_t c) {
    if (c == 13 || c == 10) return multiline;
    if (filtered) return c >= 32 && char_filter_has(set, c);
    return c >= 32 || c == 9;
  };
  tool::array<char16_t> kept;
  const tool::wchars all(text.begin(), text.size());
  for (size_t i = 0; i < all.length; ++i) {
    // A pair stays or goes whole, so no half of one is left behind.
    if (is_surrogate_pair(all, i)) {
      if (keeps(all[i]) && keeps(all[i + 1])) {
        kept.push(all[i]);
        kept.push(all[i + 1]);
      }
      ++i;
      continue;
    }
    if (keeps(all[i])) kept.push(all[i]);
  }
  if (kept.size() != text.size()) text = kept;
  return text.size() > 0;
}

// ---- Compositions

bool textarea_ctl::allows_ime(html::element* e) {
  if (!e || is_readonly(e)) return false;
  return !e->attributes.has(id_of("noime"));
}

bool textarea_ctl::on_composition_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!is_editable(e) || !allows_ime(e)) return true;
  tool::wstring chars(evt.composition);  // the event points at the caller's text
  if (evt.code_word == html::KEY_COMPOSITION) {
    if (!chars.is_empty()) delete_chars(v, 0);
    end_composition(v);
    if (!chars.is_empty()) set_composition(v, chars.view(), evt.caret);
  } else {
    delete_chars(v, 0);
    end_composition(v);
    notify_changing(v, reason_ime);
    if (!chars.is_empty()) insert_text(v, chars.view(), caret(), true);
    notify_changed(v, reason_ime);
  }
  if (v) v->refresh_area(e, rect(0, 0, -1, -1));
  return true;
}

bool textarea_ctl::set_composition(html::view* v, tool::wchars chars, int32_t caret_offset) {
  html::element* e = element_;
  if (!e || chars.empty() || !caret().is_live()) return false;
  end_composition(v);
  edit_group group(*this);
  delete_chars(v, 0);
  html::bookmark start = caret();
  if (start.node.ptr() != first_text_node()) start = position_at(int32_t(text().length));
  const bool was_empty = text().length == 0;
  html::bookmark end = start;
  if (!insert_text_at(v, end, chars, false)) {
    html::warning_beep();
    return false;
  }
  composition.caret = start;
  composition.anchor = end;
  html::bookmark to = end;
  if (caret_offset != html::bookmark::unset) {
    const int32_t steps = caret_offset == caret_offset_start ? 0 : std::max(caret_offset, 0);
    const int32_t from = was_empty ? 0 : char_index(start);
    // The input method's caret stays inside its string.
    to = position_at(index_after_chars(text(), from, steps, char_index(end)));
  }
  put_caret(v, to, false);
  return true;
}

bool textarea_ctl::end_composition(html::view* v) {
  html::element* e = element_;
  if (!e || is_readonly(e)) return false;
  if (!composition.caret.is_live() || !composition.anchor.is_live()) return true;
  html::bookmark start = composition.caret, end = composition.anchor;
  composition.caret = html::bookmark();
  composition.anchor = html::bookmark();
  html::bookmark at = remove_text_range(v, start, end, false);
  caret() = at;
  anchor() = at;
  kind_cache = not_computed;
  if (v) v->refresh_area(e, rect(0, 0, -1, -1));
  ensure_caret_visible(v);
  return true;
}

// ---- Spell checking

bool textarea_ctl::spellcheck_enabled() { return element_ && textarea_spellcheck_on(element_); }

bool textarea_ctl::schedule_spellcheck(html::view* v) {
  if (v && element_ && spellcheck_enabled())
    v->set_timer(element_, spellcheck_delay_ms, spellcheck_timer_id, editor_timer_kind);
  return true;
}

bool textarea_ctl::run_spellcheck(html::view* v) {
  html::element* e = element_;
  if (!v || !e || !spellcheck_enabled()) return false;
  if (!spell_checker) spell_checker = html::application::get_spell_checker(v->input_language().view()).ptr();
  tool::spell_checker* checker = as_checker(spell_checker.ptr());
  if (!checker) return false;
  // The block checks each flow once; asking again (a new checker) checks it anew.
  if (html::text_block::layout_data* flow = html::text_block::text_flow(v, e)) flow->spell_checked = 0;
  html::text_block::check_spelling(v, e, checker);
  return false;
}

bool textarea_ctl::caret_in_misspelled_word() {
  html::node* n = caret().node.ptr();
  return n && caret().pos != html::bookmark::unset && n->has_mark(caret().pos, misspell_mark);
}

void textarea_ctl::spellcheck_after_typing(html::view* v, char16_t ch) {
  if (!tool::is_alnum(ch) || caret_in_misspelled_word()) schedule_spellcheck(v);
}

// ---- The spelling menu and language changes

namespace {

// Takes away the suggestions an earlier opening put in front of the menu's own items, and the
// separator behind them, so that a menu opened again offers only what fits its word now.
void drop_earlier_suggestions(html::view* v, html::element* menu) {
  bool any = false;
  while (html::element* first = menu->first_element_child()) {
    bool suggestion = first->tag_id() == html::tag::t_li &&
                      first->attributes.get(id_of("class")).view() == replacement_class;
    bool separator = any && first->tag_id() == html::tag::t_hr;
    if (!suggestion && !separator) break;
    first->detach(false, v);
    if (separator) break;
    any = true;
  }
}

}  // namespace

// The menu opened from the keyboard opens at the caret; on a misspelled word the word is selected
// and its suggestions go first, with a separator before the menu's own items.
void textarea_ctl::setup_context_menu(html::view* v, html::element* e, html::event_behavior& evt) {
  tool::value data = evt.data();
  rect caret_box;
  if (data.is_map() && data.get_item("x").is_undefined() && get_caret_rect(v, e, caret_box)) {
    gool::geom::point_t<int> origin = e->view_position(v);
    data.set_item(tool::value::symbol("x"), tool::value(int32_t(caret_box.right + origin.x)));
    data.set_item(tool::value::symbol("y"), tool::value(int32_t(caret_box.bottom + origin.y)));
    evt.set_data(data);
  }
  tool::spell_checker* checker = as_checker(spell_checker.ptr());
  tool::handle<html::element> menu(evt.source());
  if (menu) drop_earlier_suggestions(v, menu);
  if (!checker) return;
  html::bookmark start = caret(), end;
  tool::wstring word;
  if (!html::mark_range(start, end, word, misspell_mark)) return;
  end.after = 1;
  set_selection(v, end, start);
  tool::array<tool::wstring> suggestions = checker->suggest(word.view());
  if (!menu || suggestions.is_empty()) return;
  int at = 0;
  for (const tool::wstring& s : suggestions) {
    tool::handle<html::element> item(new html::element(uint32_t(html::tag::t_li)));
    item->set_attribute(id_of("class"), tool::wstring(replacement_class));
    item->append(tool::handle<html::node>(new html::text(s.view())), nullptr);
    menu->insert(at++, item, v);
  }
  menu->insert(at, tool::handle<html::element>(new html::element(uint32_t(html::tag::t_hr))), v);
}

bool textarea_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  switch (evt.code_word) {
    case html::INPUT_LANGUAGE_CHANGED: {
      if (!v) return false;
      tool::handle<tool::spell_checker> now = html::application::get_spell_checker(v->input_language().view());
      if (now) {
        spell_checker = now.ptr();
        run_spellcheck(v);
      }
      return false;
    }
    case html::CONTEXT_MENU_SETUP: setup_context_menu(v, e, evt); return false;
    case html::MENU_ITEM_CLICK: {
      html::element* item = evt.source();
      if (!item || item->attributes.get(id_of("class")).view() != replacement_class || !can_paste(v)) return false;
      tool::wstring word = item->text();
      paste_text(v, word.view());
      return true;
    }
    default: return false;
  }
}

}  // namespace html::behavior
