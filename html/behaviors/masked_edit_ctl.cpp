// The masked edit's model: the mask in its two forms and the element rebuilt from it, the text
// distributed over the groups, the displayed text, the value in both forms, the current group,
// and the control's life on its element.
#include "html/behaviors/masked_edit_ctl.h"

#include <algorithm>
#include <cmath>

#include "html/behaviors/element_param.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/layout_factory.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/unicode.h"

namespace html::behavior {

namespace {

const gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

constexpr int32_t intrinsic_width = 100;
// A span is made with at most this many spaces, whatever its width.
constexpr uint32_t span_spaces_limit = 100;
// Widths a mask array may give; a script's number otherwise sizes the mask text without bound.
constexpr int64_t min_group_width = 1, max_group_width = 1000;

constexpr const char16_t* no_items = u"{no items!}";

int group_type_of(char16_t c) {
  switch (c) {
    case u'_': return group_text;
    case u'@': return group_letters;
    case u'#': return group_integer;
    case u'0': return group_zero_padded;
    default: return group_none;
  }
}

char16_t mask_char_of(int type) {
  switch (type) {
    case group_integer: return u'#';
    case group_zero_padded: return u'0';
    case group_letters: return u'@';
    default: return u'_';
  }
}

std::u16string to_u16(tool::wchars s) { return std::u16string(s.start, s.length); }
tool::wstring to_wstring(std::u16string_view s) { return tool::wstring(tool::wchars(s.data(), s.size())); }

// A number of a mask array as a 32-bit integer; false (the default stays) for anything else.
bool read_int(const tool::value& v, int64_t& out) {
  if (v.is_int()) {
    out = v.get_int();
    return true;
  }
  if (v.is_float()) {
    double d = v.get_double(0);
    if (std::isnan(d)) return false;
    out = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : int64_t(d);
    return true;
  }
  return false;
}

bool is_list(const tool::value& v) { return v.is_array(); }

std::vector<std::u16string> items_of(const tool::value& list) {
  std::vector<std::u16string> out;
  for (size_t i = 0, n = list.size(); i < n; ++i) out.push_back(to_u16(list.get_item(i).to_string().view()));
  return out;
}

uint32_t longest_item(const std::vector<std::u16string>& items) {
  size_t w = 1;
  for (const std::u16string& s : items) w = std::max(w, s.size());
  return uint32_t(std::min<size_t>(w, UINT32_MAX));
}

}  // namespace

masked_edit_ctl::masked_edit_ctl() : groups_(new masked_group_list()) {}

// ---- Life on the element

bool masked_edit_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  self_ = e;
  tool::wstring value = e->attributes.get(attribute_names::a_value);
  set_text(v, value.view());
  restyle(v);
  select_group(v, -1);
  return true;
}

void masked_edit_ctl::detached(html::view*, html::element*) { groups_ = new masked_group_list(); }

bool masked_edit_ctl::get_intrinsic_width(html::view*, html::element*, int32_t& out) {
  out = intrinsic_width;
  return true;
}

bool masked_edit_ctl::is_focusable(html::element* e) { return e && e->tag_id() != tag::t_caption; }

void masked_edit_ctl::restyle(html::view* v) const {
  html::element* e = self_.ptr();
  if (!e || !v) return;
  e->reset_style();
  html::ensure_styled(e, v);
  e->ensure_measured(v);
  html::ensure_styled(e, v);
}

void masked_edit_ctl::repaint(html::view* v) const {
  if (v && self_.ptr()) v->refresh_area(self_.ptr(), whole_area);
}

// ---- Building

const tool::wstring& masked_edit_ctl::get_mask(html::view* v) {
  if (!mask_.is_empty()) return mask_;
  html::element* e = self_.ptr();
  if (!e) return mask_;
  tool::wstring mask = html::get_element_param(e, "-mask");
  if (!mask.is_empty()) build_mask_from_string(v, mask.view());
  tool::wstring p = html::get_element_param(e, "-placeholder");
  placeholder_ = p.is_empty() ? u' ' : p[0];
  return mask_;
}

void masked_edit_ctl::start_groups() {
  html::element* e = self_.ptr();
  groups_ = new masked_group_list();
  if (e) e->clear_children(e->view());
}

void masked_edit_ctl::append_literal(html::view* v, const std::u16string& run) {
  html::element* e = self_.ptr();
  if (!e || run.empty()) return;
  tool::handle<html::text> t(new html::text(tool::wchars(run.data(), run.size())));
  e->append(t, v);
}

void masked_edit_ctl::append_group(html::view* v, masked_group g, const tool::wstring& cls) {
  html::element* e = self_.ptr();
  if (!e) return;
  tool::handle<html::element> span(new html::element(uint32_t(tag::t_span)));
  std::u16string blank(std::min(g.width, span_spaces_limit), u' ');
  span->append(tool::handle<html::text>(new html::text(tool::wchars(blank.data(), blank.size()))), nullptr);
  if (!cls.is_empty()) span->attributes.set(attribute_names::a_class, cls);
  e->append(span, v);
  g.span = span.ptr();
  groups_->items.push_back(std::move(g));
}

void masked_edit_ctl::build_mask_from_string(html::view* v, tool::wchars mask) {
  start_groups();
  mask_ = tool::wstring(mask);
  std::u16string run;
  for (size_t i = 0; i < mask.length;) {
    char16_t c = mask[i];
    int type = group_type_of(c);
    if (type == group_none) {
      run += c;
      ++i;
      continue;
    }
    append_literal(v, run);
    run.clear();
    size_t end = i;
    while (end < mask.length && mask[end] == c) ++end;
    masked_group g;
    g.position = int32_t(i);
    g.type = type;
    g.width = uint32_t(end - i);
    append_group(v, std::move(g), tool::wstring());
    i = end;
  }
  append_literal(v, run);
  restyle(v);
}

bool masked_edit_ctl::build_mask_from_array(html::view* v, const tool::value& given) {
  // Plain data: script objects become the arrays and maps they stand for.
  tool::value mask = given.copy_unshared();
  mask.isolate();
  start_groups();
  mask_value_ = mask;
  std::u16string text, run;
  size_t built = 0;
  for (size_t i = 0, n = mask.size(); i < n && mask.is_array(); ++i) {
    tool::value item = mask.get_item(i);
    if (item.is_string()) {
      std::u16string s = to_u16(item.get_chars());
      text += s;
      run += s;
      continue;
    }
    masked_group g;
    tool::wstring cls;
    if (is_list(item)) {
      g.type = group_enum;
      g.items = items_of(item);
      g.width = longest_item(g.items);
    } else {
      tool::wstring type = item.get_item("type").to_string();
      tool::value c = item.get_item("class");
      if (c.is_string()) cls = c.get_string();
      if (type == tool::wstring(u"enum")) {
        g.type = group_enum;
        tool::value list = item.get_item("items");
        g.items = is_list(list) ? items_of(list) : std::vector<std::u16string>{no_items};
        g.width = longest_item(g.items);
      } else {
        bool integer = type == tool::wstring(u"integer");
        g.type = integer ? (item.get_item("leading-zero").get_bool(false) ? group_zero_padded : group_integer) : group_text;
        int64_t n = 0;
        if (read_int(item.get_item("min"), n)) g.min = int32_t(n);
        if (integer && read_int(item.get_item("max"), n)) g.max = int32_t(n);
        int64_t width = 1;
        read_int(item.get_item("width"), width);
        g.width = uint32_t(std::clamp(width, min_group_width, max_group_width));
        if (!integer) {
          tool::value f = item.get_item("filter");
          if (f.is_string()) g.filter = f.get_string();
        }
      }
    }
    append_literal(v, run);
    run.clear();
    g.position = int32_t(text.size());
    text.append(g.width, mask_char_of(g.type));
    append_group(v, std::move(g), cls);
    ++built;
  }
  append_literal(v, run);
  mask_ = to_wstring(text);
  array_form_ = true;
  set_text(v, tool::wchars());
  if (v && self_.ptr()) v->request_update(self_.ptr(), update_relayout);
  return !mask_.is_empty() && built > 0;
}

// ---- Text

bool masked_edit_ctl::accepts_at(char16_t c, int32_t position) {
  for (masked_group& g : groups_->items)
    if (position >= g.position && int64_t(position) < int64_t(g.position) + g.width) return g.accepts(c);
  return false;
}

bool masked_edit_ctl::insert_char_at(html::view* v, int32_t index, char16_t c) {
  if (index < 0) return false;
  tool::handle<masked_group_list> held = groups_;
  return held->at(index).insert_char(v, c);
}

bool masked_edit_ctl::set_text(html::view* v, tool::wchars input) {
  const tool::wstring& mask = get_mask(v);
  if (mask.is_empty()) return false;
  tool::handle<masked_group_list> held = groups_;
  size_t n = mask.size();
  // Only the positions a group covers take input: a literal of the array form may hold group
  // characters too.
  std::vector<int32_t> owner(n, -1);
  for (int32_t k = 0; k < held->count(); ++k) {
    const masked_group& g = held->items[size_t(k)];
    for (uint64_t j = uint64_t(std::max(g.position, 0)); j < uint64_t(g.position) + g.width && j < n; ++j)
      if (owner[j] < 0) owner[j] = k;
  }
  std::u16string buffer(n, u' ');
  size_t next = 0;
  for (size_t j = 0; j < n; ++j) {
    if (owner[j] < 0) {
      buffer[j] = mask[j];
      continue;
    }
    while (next < input.length && !tool::is_alnum(char32_t(input[next]))) ++next;
    char16_t c = next < input.length ? input[next++] : placeholder_;
    buffer[j] = c == placeholder_ || held->items[size_t(owner[j])].accepts(c) ? c : u' ';
  }
  for (masked_group& g : held->items) {
    size_t from = std::min(size_t(std::max(g.position, 0)), n);
    g.set_text(v, std::u16string_view(buffer).substr(from, std::min<size_t>(g.width, n - from)));
  }
  return true;
}

tool::value masked_edit_ctl::get_text() const {
  html::element* e = self_.ptr();
  if (mask_.is_empty() || !e) return tool::value();
  tool::wstring out;
  for (int i = 0; i < e->child_count(); ++i)
    if (html::node* c = e->child(i)) out += c->text();
  return tool::value(out);
}

// ---- Current group

void masked_edit_ctl::select_group(html::view* v, int32_t index) {
  if (groups_->count() == 0) return;
  tool::handle<masked_group_list> held = groups_;
  if (index != current_) {
    if (current_ >= 0 && current_ < held->count()) held->at(current_).leave(v, placeholder_);
    current_ = index;
    if (index >= 0 && index < held->count()) held->at(index).enter(v, placeholder_);
  }
  html::element* e = self_.ptr();
  if (!v || !e) return;
  html::event_behavior evt(e, e, html::UI_STATE_CHANGED, uint64_t(uint32_t(index)));
  v->queue_event(evt, true);
}

// ---- Value

tool::value masked_edit_ctl::get_mask_value() const {
  if (array_form_) {
    tool::value out = tool::value::make_array();
    for (masked_group& g : groups_->items) {
      std::u16string t = g.trimmed();
      tool::value item;
      if (g.is_integer()) {
        int64_t n = 0;
        if (!t.empty() && parse_group_integer(t, n)) item = tool::value(saturate_to_i32(n));
      } else if (g.type != group_none && !t.empty()) {
        item = tool::value(to_wstring(t));
      }
      out.push(item);
    }
    return out;
  }
  for (size_t i = groups_->items.size(); i-- > 0;)
    if (!groups_->items[i].is_valid()) return tool::value();
  return get_text();
}

bool masked_edit_ctl::set_mask_value(html::view* v, const tool::value& given) {
  // Plain data: a script array becomes the array it stands for.
  tool::value val = given.copy_unshared();
  val.isolate();
  tool::handle<masked_group_list> held = groups_;
  if (val.is_array() && val.size() == size_t(held->count())) {
    bool whole = true;
    for (int32_t i = 0; i < held->count() && whole; ++i) {
      masked_group& g = held->at(i);
      tool::value item = val.get_item(size_t(i));
      if (g.type == group_text || g.type == group_letters || g.type == group_enum) {
        std::u16string s = to_u16(item.to_string().view());
        if (g.type == group_enum) {
          auto found = std::find(g.items.begin(), g.items.end(), s);
          g.item_index = found == g.items.end() ? -1 : int32_t(found - g.items.begin());
        }
        g.set_text(v, std::u16string_view(s).substr(0, std::min<size_t>(s.size(), g.width)));
      } else if (g.is_integer()) {
        int64_t n = 0;
        if (item.is_undefined())
          g.set_text(v, std::u16string_view());
        else
          g.set_text(v, decimal_text(read_int(item, n) ? n : 0));
      } else {
        whole = false;
      }
    }
    if (whole) {
      restyle(v);
      return true;
    }
  } else if (val.is_undefined()) {
    set_text(v, tool::wchars());
    restyle(v);
    return true;
  }
  tool::wstring s = val.to_string();
  if (!set_text(v, s.view())) return false;
  restyle(v);
  return true;
}

bool masked_edit_ctl::set_value(html::view* v, html::element*, const tool::value& val) {
  return set_mask_value(v, val);
}

bool masked_edit_ctl::get_value(html::view*, html::element*, tool::value& out) {
  out = get_mask_value();
  return true;
}

bool masked_edit_ctl::write_mask(html::view* v, const tool::value& mask) {
  if (mask.is_string()) {
    build_mask_from_string(v, mask.get_chars());
    if (!mask_.is_empty()) set_text(v, tool::wchars());
    return true;
  }
  if (!mask.is_array() && !mask.is_object()) return false;
  if (!v) return true;
  tool::wstring previous = mask_;
  if (!build_mask_from_array(v, mask)) mask_ = previous;
  return true;
}

// ---- Makers

tool::handle<html::ctl> make_masked_edit(html::element*) { return tool::handle<html::ctl>(new masked_edit_ctl()); }

void register_masked_edit_maker() {
  html::set_behavior_maker(tool::chars("masked-edit"), make_masked_edit);
  html::ensure_maker_factory(tool::chars("masked-edit"));
}

}  // namespace html::behavior
