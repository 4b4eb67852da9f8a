// The group operations of the masked edit: acceptance, typing, erasing, entering and leaving,
// normalising, stepping and validity, all on the characters of the group's span.
#include "html/behaviors/masked_group.h"

#include <algorithm>
#include <limits>

#include "html/behaviors/char_filter.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/text.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/unicode.h"

namespace html::behavior {

namespace {

const gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

std::u16string spaces(size_t n) { return std::u16string(n, u' '); }

void pad_end(std::u16string& s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), u' ');
}

void pad_front(std::u16string& s, size_t width, char16_t with) {
  if (s.size() < width) s.insert(0, width - s.size(), with);
}

html::text* text_node_of(html::element* span) {
  if (!span || span->child_count() == 0) return nullptr;
  html::node* n = span->child(0);
  return n && n->is_text() ? static_cast<html::text*>(n) : nullptr;
}

}  // namespace

int32_t saturate_to_i32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool parse_group_integer(std::u16string_view text, int64_t& out) {
  std::u16string t = trim_blanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  if (i == t.size()) return false;
  constexpr int64_t past_32_bits = int64_t(1) << 33;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    v = std::min(v * 10 + (t[i] - u'0'), past_32_bits);
  }
  out = negative ? -v : v;
  return true;
}

std::u16string trim_blanks(std::u16string_view text) {
  size_t from = 0, to = text.size();
  while (from < to && tool::is_space(char32_t(text[from]))) ++from;
  while (to > from && tool::is_space(char32_t(text[to - 1]))) --to;
  return std::u16string(text.substr(from, to - from));
}

std::u16string decimal_text(int64_t v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// ---- The record

std::u16string masked_group::text() const {
  html::text* t = text_node_of(span.ptr());
  if (!t) return std::u16string();
  tool::wchars c = t->chars_.as_slice();
  return std::u16string(c.start, c.length);
}

void masked_group::store(html::view* v, std::u16string_view s) const {
  html::element* sp = span.ptr();
  if (!sp) return;
  if (html::text* t = text_node_of(sp)) {
    t->set_chars(tool::wchars(s.data(), s.size()), v);
    return;
  }
  tool::handle<html::text> made(new html::text(tool::wchars(s.data(), s.size())));
  sp->insert(0, made, v);
}

void masked_group::set_span_state(uint64_t bits, bool on) const {
  html::element* sp = span.ptr();
  if (!sp) return;
  if (on)
    sp->state |= bits;
  else
    sp->state &= ~bits;
}

void masked_group::refresh(html::view* v) const {
  html::element* sp = span.ptr();
  if (!sp) return;
  if (!v) {
    sp->reset_layout(nullptr);
    return;
  }
  if (html::element* control = sp->parent()) v->refresh_area(control, whole_area);
  sp->reset_layout(v);
  v->refresh_area(sp, whole_area);
  v->request_update(sp, update_remeasure);
}

int32_t masked_group::lo() const { return min != bound_not_set ? min : 0; }

int32_t masked_group::hi() const {
  if (max != bound_not_set) return max;
  // 10^10 - 1 already lies past 32 bits: wider groups saturate alike.
  int64_t top = 1;
  for (uint32_t i = 0; i < width && top <= std::numeric_limits<int32_t>::max(); ++i) top *= 10;
  return saturate_to_i32(top - 1);
}

// ---- Operations

bool masked_group::accepts(char16_t c) const {
  if (!filter.is_empty()) {
    char_filter_set set{};
    tool::wchars f = filter.view();
    parse_char_filter(set, f);
    if (!char_filter_has(set, c)) return false;
  }
  char32_t u = c;
  switch (type) {
    case group_text: return tool::is_alnum(u);
    case group_letters: return tool::is_alpha(u);
    case group_integer:
    case group_zero_padded: return tool::is_digit(u);
    case group_enum: return u == U' ' || tool::is_alnum(u);
    default: return false;
  }
}

bool masked_group::insert_char(html::view* v, char16_t c) {
  switch (type) {
    case group_text:
    case group_letters: {
      std::u16string t = text();
      if (trim_blanks(t).size() >= width) t = spaces(width);
      // Left-aligned: the character goes after the last one entered.
      size_t at = t.size();
      while (at > 0 && tool::is_space(char32_t(t[at - 1]))) --at;
      pad_end(t, std::max<size_t>(width, at + 1));
      t[at] = c;
      store(v, t);
      refresh(v);
      return true;
    }
    case group_integer:
    case group_zero_padded: {
      std::u16string t = trimmed();
      if (t.size() >= width) t.clear();  // typing into a full group starts over
      t += c;
      if (t.size() >= width) {
        int64_t n = 0;
        if (parse_group_integer(t, n)) {
          if (max != bound_not_set && n > max)
            t = decimal_text(max);
          else if (min != bound_not_set && n < min)
            t = decimal_text(min);
        }
      }
      pad_front(t, width, u' ');
      store(v, t);
      set_span_state(state_invalid, false);
      refresh(v);
      return true;
    }
    case group_enum: {
      if (items.empty()) return false;
      if (c == u' ') {
        item_index = int32_t((int64_t(item_index) + 1) % int64_t(items.size()));
        set_text(v, items[size_t(item_index)]);
        return true;
      }
      char16_t wanted = tool::to_upper(c);
      size_t n = items.size();
      size_t start = item_index < 0 ? 0 : (size_t(item_index) + 1) % n;
      for (size_t k = 0; k < n; ++k) {
        size_t i = (start + k) % n;
        if (!items[i].empty() && tool::to_upper(items[i][0]) == wanted) {
          item_index = int32_t(i);
          set_text(v, items[i]);
          return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

bool masked_group::erase_last(html::view* v) {
  std::u16string t = text();
  if (trim_blanks(t).empty()) return false;
  switch (type) {
    case group_text:
    case group_letters: {
      size_t at = t.size();
      while (at > 0 && tool::is_space(char32_t(t[at - 1]))) --at;
      t[at - 1] = u' ';
      break;
    }
    case group_integer:
    case group_zero_padded:
      t.pop_back();
      t.insert(t.begin(), type == group_integer ? u' ' : u'0');
      break;
    case group_enum:
      t = spaces(width);
      break;
    default:
      return false;
  }
  store(v, t);
  refresh(v);
  return true;
}

void masked_group::set_text(html::view* v, std::u16string_view s) {
  std::u16string t(s);
  if (t.empty()) {
    store(v, t);
    refresh(v);
    return;
  }
  switch (type) {
    case group_text:
    case group_letters: pad_end(t, width); break;
    case group_integer: pad_front(t, width, u' '); break;
    case group_zero_padded: pad_front(t, width, u'0'); break;
    case group_enum:
      if (html::element* sp = span.ptr())
        sp->set_attribute(attribute_names::a_value, tool::wstring(tool::wchars(s.data(), s.size())), v);
      pad_end(t, width);
      break;
    default:
      return;
  }
  store(v, t);
  refresh(v);
}

void masked_group::enter(html::view* v, char16_t placeholder) {
  std::u16string t = text();
  size_t from = 0, to = t.size();
  auto blank = [placeholder](char16_t c) { return c == placeholder || tool::is_space(char32_t(c)); };
  while (from < to && blank(t[from])) ++from;
  while (to > from && blank(t[to - 1])) --to;
  t = t.substr(from, to - from);
  switch (type) {
    case group_text:
    case group_letters: pad_end(t, width); break;
    case group_integer:
    case group_zero_padded: pad_front(t, width, u' '); break;
    case group_enum:
      if (html::element* sp = span.ptr()) sp->set_attribute(attribute_names::a_value, tool::wstring(tool::wchars(t.data(), t.size())), v);
      pad_end(t, width);
      break;
    default:
      return;
  }
  store(v, t);
  set_span_state(state_current, true);
  refresh(v);
}

void masked_group::leave(html::view* v, char16_t placeholder) {
  std::u16string t = trimmed();
  if (t.empty()) t = std::u16string(width, placeholder);
  set_text(v, t);
  set_span_state(state_current, false);
  normalize(v);
  set_span_state(state_invalid, !is_valid());
  refresh(v);
}

void masked_group::apply_item(html::view* v, size_t index) {
  set_text(v, index < items.size() ? std::u16string_view(items[index]) : std::u16string_view());
}

void masked_group::normalize(html::view* v) {
  std::u16string t = trimmed();
  if (t.empty() || type == group_text || type == group_letters) return;
  if (is_integer()) {
    int64_t n = 0;
    if (!parse_group_integer(t, n)) n = 0;
    int64_t top = hi(), bottom = lo();
    if (n > top || n < bottom) set_text(v, decimal_text(std::max(bottom, std::min(top, n))));
    return;
  }
  if (type == group_enum && std::find(items.begin(), items.end(), t) == items.end()) apply_item(v, 0);
}

bool masked_group::step(html::view* v, int kind) {
  if (is_integer()) {
    int64_t top = hi(), bottom = lo();
    int64_t n = 0;
    if (!parse_group_integer(text(), n)) n = 0;
    switch (kind) {
      case step_next: n = n + 1 > top ? bottom : n + 1; break;
      case step_previous: n = n - 1 < bottom ? top : n - 1; break;
      case step_last: n = top; break;
      case step_first: n = bottom; break;
      default: return false;
    }
    set_text(v, decimal_text(n));
    return true;
  }
  if (type != group_enum) return false;
  if (kind != step_next && kind != step_previous && kind != step_last && kind != step_first) return false;
  std::u16string t = trimmed();
  size_t count = items.size();
  auto found = std::find(items.begin(), items.end(), t);
  size_t n = found == items.end() ? 0 : size_t(found - items.begin());
  size_t last = count ? count - 1 : 0;
  switch (kind) {
    case step_next: n = n + 1 > last ? 0 : n + 1; break;
    case step_previous: n = n == 0 ? last : n - 1; break;
    case step_last: n = last; break;
    default: n = 0; break;
  }
  apply_item(v, n);  // the space key's item index stays
  return true;
}

bool masked_group::is_valid() const {
  switch (type) {
    case group_text:
    case group_letters:
      if (min == bound_not_set || int64_t(min) > int64_t(width)) return true;
      return int64_t(trimmed().size()) >= int64_t(min);
    case group_integer:
    case group_zero_padded: {
      int64_t n = 0;
      if (!parse_group_integer(text(), n)) return false;
      if (min == bound_not_set && max == bound_not_set) return true;
      int64_t top = hi(), bottom = lo();
      return bottom < top && bottom <= n && n <= top;
    }
    case group_enum: {
      std::u16string t = trimmed();
      return std::find(items.begin(), items.end(), t) != items.end();
    }
    default:
      return false;
  }
}

// ---- The list

masked_group& masked_group_list::at(int32_t index) {
  if (index >= 0 && index < count()) return items[size_t(index)];
  // Shared by every list; no operation changes a record of type 0.
  static masked_group none;
  return none;
}

}  // namespace html::behavior
