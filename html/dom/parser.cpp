// The tree builder: the tag reader over the markup scanner, the builder operations with the
// nesting rules, includes, META charsets and style-sheet counting, the whole-document entry point
// and the SVG probe. Upward searches use per-tag stacks of open depths, so an end tag or rule
// whose tags are not open answers at once and every walk is paid for by the elements it closes.
#include "html/dom/parser.h"

#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/state_bits.h"
#include "html/dom/svg_document.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/utf8.h"

namespace html {

namespace {
using namespace tag;
using namespace attribute_names;

bool is_table_part(int32_t t) { return t == t_table || t == t_tbody || t == t_thead || t == t_tfoot || t == t_tr; }

// Types whose elements end the paragraph rule's walk (p is found by its tag).
bool blocks_paragraph_walk(int32_t type) {
  return type == type_replaced || type == type_block || type == type_table || type == type_row_group ||
         type == type_row || type == type_cell;
}

tool::string narrow(tool::wchars w) { return tool::to_utf8(w); }

int32_t attribute_id(const char* name) { return attribute_name_to_id(tool::chars(name)); }

// The text as UTF-8 with ASCII letters lowered.
tool::string ascii_lower(tool::wchars w) {
  tool::string s = narrow(w);
  s.to_lower();
  return s;
}

}  // namespace

tool::string sheet_prefix(int32_t counter) {
  int64_t n = int64_t(counter) - 65;
  if (n < 0) n = 0;
  tool::string s(char('y'), size_t(n / 56));
  s += char(65 + n % 56);
  return s;
}

// ---- Tag reader

parser::tag_reader::tag_reader(html::istream& in, html::document* d)
    : scanner(&in,
              [d](tool::chars name, const markup_scanner::value_sink& sink) {
                tool::wstring v;
                if (!d || !d->entity(name, v)) return false;
                sink(v.view());
                return true;
              },
              [d](tool::chars name, tool::wchars value) {
                if (d) d->define_entity(name, value);
              }),
      input(in) {}

void parser::tag_reader::add_attribute() {
  tool::chars name = scanner.attr_name();
  tool::wchars value = scanner.value_text();
  bool joins = name == tool::chars("class");
  int32_t id = joins ? int32_t(a_class) : attribute_name_to_id(name);
  if (id != a_class) {
    attributes.set(id, tool::wstring(value));
    return;
  }
  // "class" joins the value so far with one blank, another spelling ("CLASS") replaces it. The
  // first value is stored at once; later ones are gathered and stored once when the tag ends.
  if (!has_class) {
    class_value = value;
    attributes.set(a_class, class_value);
    has_class = true;
    return;
  }
  if (joins && !class_value.is_empty()) {
    class_value += u' ';
    class_value += value;
  } else {
    class_value = value;
  }
  class_pending = true;
}

int parser::tag_reader::read_start_tag() {
  tool::chars name = scanner.tag_name();
  tag = tag::intern(name);
  if (tag <= 0)
    debug_printf(0, 1, "unrecognized tag <%s> at (%s(%d))\n", tool::string(name).c_str(),
                 url_without_credentials(input.url.view()).c_str(), int(input.line));
  attributes = html::attribute_list();
  class_value.clear();
  has_class = class_pending = false;
  self_closed = false;
  for (;;) {
    int t = scanner.next();
    if (scanner.on_token_end) scanner.on_token_end(scanner.has_lookahead() ? -1 : 0);
    if (t == markup_scanner::TT_ATTR) {
      add_attribute();
      continue;
    }
    if (t == markup_scanner::TT_TAG_HEAD_END || t == markup_scanner::TT_EMPTY_END) {
      self_closed = t == markup_scanner::TT_EMPTY_END;
      start_line = input.line;
      break;
    }
    if (t == markup_scanner::TT_EOF) return item_none;
  }
  if (class_pending) attributes.set(a_class, class_value);
  end_tag.clear();
  resume = self_closed ? resume_end_now : resume_after_start;
  return item_start;
}

int parser::tag_reader::next_item() {
  switch (resume) {
    case resume_end_now:
    case resume_raw_end:
      resume = resume_token;
      return item_end;
    case resume_after_start: {
      resume = resume_token;
      int32_t flags = tag::parse_flags_of(tag);
      if (flags == parse_empty) return item_end;
      if (flags == parse_raw_text) {
        end_tag = u"</";
        end_tag += tool::from_utf8(scanner.tag_name()).view();
        end_tag += u">";
        if (scanner.read_raw_text(end_tag.view()) != markup_scanner::TT_CDATA) return item_none;
        text = scanner.value_text();
        resume = resume_raw_end;
        return item_text;
      }
      break;
    }
    case resume_token: break;
  }
  scanner.word_mode = false;
  for (;;) {
    int t = scanner.next();
    if (scanner.on_token_end) scanner.on_token_end(scanner.has_lookahead() ? -1 : 0);
    switch (t) {
      case markup_scanner::TT_EOF: return item_none;
      case markup_scanner::TT_TAG_START: return read_start_tag();
      case markup_scanner::TT_TAG_END:
        if (scanner.tag_name().length == 0) continue;
        tag = tag::intern(scanner.tag_name());
        return item_end;
      case markup_scanner::TT_TEXT: text = scanner.value_text(); return item_text;
      case markup_scanner::TT_COMMENT: text = scanner.value_text(); return item_comment;
      default: continue;  // CDATA, processing instructions, DOCTYPE, declarations, errors
    }
  }
}

// ---- Builder

parser::parser(html::view* v, html::istream& in, html::document* d, html::element* r)
    : document(d), root(r), view(v), input(in), reader(in, d) {}

html::element* parser::current() const { return open_.empty() ? root.ptr() : open_.back().e; }

int32_t parser::current_type() const {
  return open_.empty() ? tag::type_of(root->tag_id()) : open_.back().type;
}

void parser::place(html::node* n) {
  if (open_.empty() && insert_index != append_mode) {
    root->insert(insert_index, n, nullptr);
    ++insert_index;
  } else {
    current()->append(n, nullptr);
  }
}

void parser::open(html::element* e) {
  int32_t t = e->tag_id();
  int32_t depth = int32_t(open_.size());
  int32_t outside = -1;
  if (!open_.empty()) outside = is_table_part(open_.back().tag) ? open_.back().outside_table : depth - 1;
  int32_t type = tag::type_of(t);
  open_.push_back({e, t, type, outside});
  depths_of(t).push_back(depth);
  if (t == t_p || blocks_paragraph_walk(type)) blockers_.push_back(depth);
}

void parser::close_to(size_t depth, bool collect_reopen) {
  size_t kept = 0;
  while (open_.size() > depth) {
    open_entry top = open_.back();
    open_.pop_back();
    depths_of(top.tag).pop_back();
    if (!blockers_.empty() && blockers_.back() == int32_t(open_.size())) blockers_.pop_back();
    // Inline elements closed on the way are reopened later; only the innermost few are kept.
    if (collect_reopen && top.type == type_inline && open_.size() > depth && kept < max_reopen) {
      reopen.push(tool::handle<html::element>(top.e));
      ++kept;
    }
  }
  while (reopen.size() > max_reopen) reopen.pop();
}

std::vector<int32_t>& parser::depths_of(int32_t t) {
  if (size_t(t) < fixed_count) return by_tag_[size_t(t)];
  return by_later_tag_[t];
}

int32_t parser::nearest(int32_t t) const {
  const std::vector<int32_t>* d = nullptr;
  if (t >= 0 && size_t(t) < fixed_count) {
    d = &by_tag_[size_t(t)];
  } else {
    auto it = by_later_tag_.find(t);
    if (it != by_later_tag_.end()) d = &it->second;
  }
  return d && !d->empty() ? d->back() : -1;
}

void parser::report_not_allowed(int32_t t) {
  tool::string name = tag::name_of(t);
  debug_printf(0, 1, "<%s> element is not allowed at (%s(%d))\n", name.c_str(),
               url_without_credentials(input.url.view()).c_str(), int(input.line));
}

html::element* parser::make_child(int32_t t) {
  tool::handle<html::element> e(new html::element(uint32_t(t)));
  place(e);
  open(e);
  return e;
}

void parser::reopen_inline() {
  while (!reopen.is_empty()) {
    tool::handle<html::element> src = reopen.pop();
    tool::handle<html::element> copy = src->clone_element(false, true);
    place(copy);
    open(copy);
  }
}

bool parser::close_in_scope(int32_t t, std::initializer_list<int32_t> stop, std::initializer_list<int32_t> close) {
  int32_t stop_at = -1, close_at = -1;
  for (int32_t s : stop) stop_at = std::max(stop_at, nearest(s));
  for (int32_t c : close) close_at = std::max(close_at, nearest(c));
  if (close_at < 0 || stop_at > close_at) return true;
  report_not_allowed(t);
  end_element(open_[size_t(close_at)].tag, false, false);
  return false;
}

bool parser::paragraph_rule(int32_t t) {
  if (blockers_.empty()) return true;
  int32_t at = blockers_.back();
  if (open_[size_t(at)].tag != t_p) return true;
  report_not_allowed(t);
  end_element(t_p, false, false);
  return true;
}

bool parser::close_before(int32_t t) {
  switch (t) {
    case t_td:
    case t_th: close_in_scope(t, {t_tr}, {t_td, t_th}); return paragraph_rule(t);
    case t_tr: close_in_scope(t, {t_table, t_tbody, t_thead, t_tfoot}, {t_tr}); return paragraph_rule(t);
    case t_tbody:
    case t_thead:
    case t_tfoot: return close_in_scope(t, {t_table}, {t_thead, t_tbody, t_tfoot});
    case t_li: close_in_scope(t, {t_ul, t_ol, t_menu, t_dir}, {t_li}); return paragraph_rule(t);
    case t_dd:
    case t_dt: close_in_scope(t, {t_dl}, {t_dd, t_dt}); return paragraph_rule(t);
    case t_body: return close_in_scope(t, {t_html}, {t_body});
    case t_head: return close_in_scope(t, {t_html}, {t_head});
    default: break;
  }
  int32_t type = tag::type_of(t);
  if (t == t_p || type == type_block || type == type_table) return paragraph_rule(t);
  return true;
}

void parser::start_element(int32_t t, html::attribute_list& attrs, bool self_closed, bool start_seen,
                           bool end_seen) {
  if (t == t_include) {
    include(attrs, self_closed);
    return;
  }
  int32_t type = tag::type_of(t);
  if (!reopen.is_empty() && (type == type_replaced || type == type_inline)) {
    reopen_inline();
  } else {
    int32_t g = current_type();
    if (type == type_row_group && g != type_table) {
      make_child(t_table);
    } else if (type == type_row) {
      if (g == type_row) end_element(current()->tag_id(), false, false);
      if (current_type() != type_row_group) make_child(t_tbody)->state |= state_synthetic;
    } else if (type == type_cell) {
      if (g == type_cell) end_element(current()->tag_id(), false, false);
      int32_t h = current_type();
      if (h != type_row) {
        if (h != type_table && h != type_row_group) make_child(t_table);
        make_child(t_tr);
      }
    }
  }

  tool::handle<html::element> e(new html::element(uint32_t(t)));
  e->attributes.take(attrs);  // the tag's list is read afresh for the next tag
  if (t == t_meta && !apply_meta(e)) return;
  // A component element's markup is compiled later; its messages name the line its text starts on.
  if (view && (t == t_reactor || t == t_component)) e->add_line_number(start_line);
  // Directly under root with an insert index the element goes in place, with no rule applied.
  if ((!open_.empty() || insert_index == append_mode) && !close_before(t)) return;
  place(e);
  open(e);
  if (start_seen) start_mark = e->start_position();
  if (end_seen) end_mark = e->start_position();
}

void parser::finish_element(html::element* e, int32_t t) {
  if (!view) return;
  if (t == t_script) {
    e->add_line_number(start_line);
    document->scripts = 1;
    return;
  }
  bool sheet = t == t_style;
  if (t == t_link) {
    tool::wstring rel;
    sheet = e->attributes.get_to(a_rel, rel) && rel == u"stylesheet";
  }
  // Prefixes grow by one character every 56 sheets; past max_sheets they would cost memory in
  // the square of the count, so further sheets are left uncounted (and unapplied).
  if (!sheet || document->sheet_counter - 64 >= max_sheets) return;
  int32_t counter = ++document->sheet_counter;
  e->add_sequential_id(sheet_prefix(counter).view());
  e->add_line_number(start_line);
  document->on_style_element(view, e);
}

void parser::end_element(int32_t t, bool start_seen, bool end_seen) {
  if (t == t_include) return;
  if (start_seen) start_mark = current()->end_position();
  if (end_seen) end_mark = current()->end_position();
  int32_t at = nearest(t);
  if (at < 0) {
    // Nothing open has the tag: an end tag for an element closed early cancels its reopening.
    for (size_t i = reopen.size(); i-- > 0;)
      if (reopen[i]->tag_id() == t) {
        reopen.remove(i);
        break;
      }
    return;
  }
  tool::handle<html::element> closed(open_[size_t(at)].e);
  close_to(size_t(at), true);
  finish_element(closed, t);
}

void parser::add_text(tool::wchars text, int32_t s, int32_t e) {
  // Raw element content (script, style, textarea, plaintext ...) is text of that element, never a
  // place to reopen inline elements in.
  html::element* cur = current();
  if (!reopen.is_empty() && tag::parse_flags_of(cur->tag_id()) != parse_raw_text && !is_space_text(text)) {
    reopen_inline();
    cur = current();
  }
  if (cur->tag_id() == t_plaintext) {
    // One "text" element per line; a blank first line (after the start tag) is dropped.
    for (size_t i = 0, line_no = 0; i < text.length; ++line_no) {
      size_t n = i;
      while (n < text.length && text[n] != '\r' && text[n] != '\n') ++n;
      tool::wchars line(text.start + i, n - i);
      if (!(line_no == 0 && is_space_text(line))) {
        tool::handle<html::element> te(new html::element(uint32_t(t_text)));
        te->append(tool::handle<html::node>(new html::text(line)), nullptr);
        place(te);
      }
      if (n == text.length) break;
      i = n + (text[n] == '\r' && n + 1 < text.length && text[n + 1] == '\n' ? 2 : 1);
    }
    return;
  }

  tool::handle<html::text> tn(new html::text(text));
  if (open_.empty() && insert_index != append_mode) {
    place(tn);
  } else if (is_table_part(cur->tag_id()) && !is_space_text(text) && !open_.empty()) {
    // Stray text goes just before the outermost table part of the run it stands in.
    int32_t outside = open_.back().outside_table;
    html::element* host = outside >= 0 ? open_[size_t(outside)].e : root.ptr();
    if (outside < 0 && is_table_part(root->tag_id())) {
      cur->append(tn, nullptr);  // no ancestor within the parse is outside the table
    } else {
      int32_t index = open_[size_t(outside + 1)].e->node_index();
      host->insert(index, tn, nullptr);
      if (outside < 0 && insert_index != append_mode && index < insert_index) ++insert_index;
    }
  } else {
    cur->append(tn, nullptr);
  }
  int32_t len = tn->length();
  auto clamp = [len](int32_t p) { return len < 2 ? 0 : std::max(0, std::min(p, len - 1)); };
  if (s != markup_scanner::no_mark) start_mark = html::bookmark(tn, clamp(s), false);
  if (e != markup_scanner::no_mark) end_mark = html::bookmark(tn, clamp(e), e >= len);
}

void parser::add_comment(tool::wchars text) { place(tool::handle<html::node>(new html::comment(text))); }

bool parser::apply_meta(html::element* e) {
  tool::wstring v;
  if (e->attributes.get_to(attribute_id("http-equiv"), v) && ascii_lower(v.view()) == tool::chars("content-type")) {
    {
      tool::wstring content;
      e->attributes.get_to(attribute_id("content"), content);
      tool::string lowered = ascii_lower(content.view());
      tool::chars c = lowered.view();
      tool::string charset("system");
      for (size_t i = 0; i + 8 <= c.length; ++i)
        if (c.sub(i, 8) == tool::chars("charset=")) {
          tool::chars rest = c.sub(i + 8).trim();
          if (rest.length) charset = tool::string(rest);
          break;
        }
      input.set_code_page(charset.view());
      return false;
    }
  }
  tool::wstring cs;
  if (e->attributes.get_to(attribute_id("charset"), cs) && !cs.is_empty()) {
    input.set_code_page(narrow(cs.view()).view());
    return false;
  }
  return true;
}

bool parser::include_media_ok(tool::wchars media) {
  if (media.length == 0) return true;
  if (!view) return true;
  return view->evaluate_media(document, media);
}

void parser::include(const html::attribute_list& attrs, bool self_closed) {
  tool::wstring src = attrs.get(a_src);
  tool::string url;
  if (!src.is_empty()) url = combine_url(input.url.view(), narrow(src.view()).view());
  tool::wstring media = attrs.get(a_media);
  if (!url.is_empty() && view && include_media_ok(media.view())) {
    tool::handle<html::request> rq(new html::request(url.view(), DATA_HTML));
    if (view->request_data(rq, true) && rq->succeeded == 1 && !rq->data.is_empty()) {
      if (!self_closed) {
        // The content is skipped up to the matching end tag, and nothing after that tag is read
        // ahead: the included text comes first.
        reader.scanner.read_after_end_tag = false;
        int depth = 1;
        for (int item; depth > 0 && (item = reader.next_item()) != item_none;) {
          if (reader.tag != t_include) continue;
          if (item == item_start) ++depth;  // a self-closed one answers its end item too
          if (item == item_end) --depth;
        }
        reader.scanner.read_after_end_tag = true;
      }
      input.push_include(document->url().source.view(), url.view(), std::move(rq->data));
      return;
    }
  }
  if (self_closed) return;
  tool::handle<html::element> e(new html::element(uint32_t(t_include)));
  e->attributes.assign(attrs);
  current()->append(e, nullptr);
  open(e);
}

void parser::run(int item) {
  if (item == item_none) item = reader.next_item();
  for (; item != item_none; item = reader.next_item()) {
    markup_scanner& sc = reader.scanner;
    switch (item) {
      case item_start: {
        bool s = sc.start_mark_seen, e = sc.end_mark_seen;
        sc.start_mark_seen = sc.end_mark_seen = false;
        start_line = reader.start_line;
        start_element(reader.tag, reader.attributes, reader.self_closed, s, e);
        break;
      }
      case item_end: {
        bool s = sc.start_mark_seen, e = sc.end_mark_seen;
        sc.start_mark_seen = sc.end_mark_seen = false;
        end_element(reader.tag, s, e);
        break;
      }
      case item_text: {
        int32_t s = sc.start_mark_at, e = sc.end_mark_at;
        sc.start_mark_at = sc.end_mark_at = markup_scanner::no_mark;
        add_text(reader.text, s, e);
        break;
      }
      case item_comment: add_comment(reader.text); break;
      default: break;
    }
  }
}

// ---- Entry points

parse_result parse_html(html::view* v, html::istream& in, html::document* d, html::bookmark* start_mark,
                        html::bookmark* end_mark) {
  parse_result result;
  if (!d) return result;
  parser p(v, in, d, d);
  bool svg_doc = is_svg_document(d);
  int item;
  while ((item = p.reader.next_item()) != parser::item_none) {
    if (item == parser::item_end || item == parser::item_comment) continue;
    if (item == parser::item_text) {
      if (is_space_text(p.reader.text)) continue;
      break;
    }
    int32_t t = p.reader.tag;
    if (t == t_include) {
      p.start_line = p.reader.start_line;
      p.include(p.reader.attributes, p.reader.self_closed);
      continue;
    }
    if (t == t_html || (t == t_svg && svg_doc)) {
      d->attributes.assign(p.reader.attributes);
      d->flags &= ~flag_generated;
      result.rooted = true;
      if (t == t_svg) in.set_utf8();
      continue;
    }
    break;
  }
  if (item != parser::item_none) p.run(item);

  if (v) v->request_update(d, update_remeasure);
  if (start_mark && end_mark) {
    *start_mark = p.start_mark;
    *end_mark = p.end_mark;
  }
  if (v) v->notify_parsed(d);
  if (result.rooted)
    result.nodes.push(tool::handle<html::node>(d));
  else
    result.nodes = node_list(d->children.as_slice());
  return result;
}

bool is_svg(html::istream& in) {
  bool answer = false;
  {
    markup_scanner sc(&in);
    for (;;) {
      int t = sc.next();
      if (t == markup_scanner::TT_TEXT || t == markup_scanner::TT_COMMENT || t == markup_scanner::TT_PI ||
          t == markup_scanner::TT_SPACE)
        continue;
      if (t == markup_scanner::TT_TAG_START)
        answer = tag::intern(sc.tag_name()) == t_svg;
      else if (t == markup_scanner::TT_DOCTYPE)
        answer = sc.value_text().like(u"*svg *");
      break;
    }
  }
  in.rewind();
  return answer;
}

}  // namespace html
