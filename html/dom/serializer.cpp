// The HTML writer. An explicit stack of open elements replaces recursion; raw-text content is
// collected first and, when it holds "</" or "<![CDATA[", written in CDATA sections that the
// raw-text reader takes back verbatim; names that would not read back as themselves are left out.
#include "html/dom/serializer.h"

#include <vector>

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "tool/unicode.h"
#include "tool/utf8.h"

namespace html {

namespace {

constexpr size_t name_cap = 255;  // bytes of a name the tokenizer keeps

// The code points of well-formed UTF-8, or false.
bool each_code_point(tool::chars name, const std::function<bool(char32_t, bool first)>& test) {
  if (name.length == 0 || name.length > name_cap) return false;
  bool ok = true;
  tool::wstring w = tool::from_utf8(name, &ok);
  if (!ok) return false;
  tool::wchars s = w.view();
  for (size_t i = 0; i < s.length; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.length && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (!test(c, i == 0)) return false;
  }
  return true;
}

// Whether e is a row group and one of its later siblings is a row group too.
bool row_group_follows(html::element* e) {
  if (tag::type_of(e->tag_id()) != tag::type_row_group) return false;
  html::element* parent = e->parent();
  if (!parent || e->node_index() < 0) return false;
  int n = parent->child_count();
  for (int i = e->node_index() + 1; i < n; ++i) {
    html::node* c = parent->child(i);
    if (c && c->is_element() && tag::type_of(static_cast<html::element*>(c)->tag_id()) == tag::type_row_group)
      return true;
  }
  return false;
}

bool same_position(const bookmark& a, const bookmark& b) {
  return a.node.ptr() == b.node.ptr() && a.index() == b.index() && a.after == b.after;
}

void write_name(tool::chars name, ostream& out) {
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    out.write_ascii(name);
    return;
  }
  // Every character is the name's, a U+FEFF at its start too: it is no byte-order mark here.
  tool::array<char16_t> units;
  units.size(ptrdiff_t(name.length));
  const tool::utf8_decoded d = tool::utf8_to_utf16(tool::bytes(reinterpret_cast<const tool::byte*>(name.start), name.length),
                                                   units.head(), false, false);
  out.write(tool::wchars(units.head(), d.units));
}

void write_chars(tool::wchars text, ostream& out) {
  if (out.escape)
    out.write_escaped(text);
  else
    out.write(text);
}

void write_text(html::node* t, ostream& out, const serialize_marks* marks) {
  tool::wchars text = t->chars();
  bool is_start = marks && marks->start.node.ptr() == t;
  bool is_end = marks && marks->end.node.ptr() == t;
  if (!is_start && !is_end) {
    write_chars(text, out);
    return;
  }
  for (size_t i = 0; i < text.length; ++i) {
    int32_t at = int32_t(i);
    if (is_end && at == marks->end.index() && !marks->end.after && marks->on_end) marks->on_end();
    if (is_start && at == marks->start.index() && !marks->start.after && marks->on_start) marks->on_start();
    write_chars(text.sub(i, 1), out);
    if (is_end && at == marks->end.index() && marks->end.after && marks->on_end) marks->on_end();
    if (is_start && at == marks->start.index() && marks->start.after && marks->on_start) marks->on_start();
  }
}

// The lines of a plaintext element: an LF, then each child's characters, separated by LF.
tool::array<char16_t> plaintext_lines(html::element* e) {
  tool::array<char16_t> lines;
  lines.push(u'\n');
  for (int i = 0; i < e->child_count(); ++i) {
    if (i) lines.push(u'\n');
    tool::wstring line = e->child(i)->text();
    lines.append(line.view());
  }
  return lines;
}

class writer {
 public:
  writer(ostream& out, const serialize_marks* marks) : out_(&out), marks_(marks) {}

  void run(html::node* root, bool children_only) {
    if (!root->is_element()) {
      leaf(root);
      return;
    }
    auto* e = static_cast<html::element*>(root);
    if (children_only)
      open(e, false, false);
    else
      enter(e);
    while (!stack_.empty()) {
      frame& f = stack_.back();
      if (f.next < f.e->child_count()) {
        html::node* c = f.e->child(f.next++);
        if (!c) continue;
        if (c->is_element())
          enter(static_cast<html::element*>(c));
        else
          leaf(c);
      } else {
        leave();
      }
    }
  }

 private:
  struct frame {
    html::element* e;
    int next;
    bool saved_escape;
    bool tags;
    bool captures;
    bool marks;
  };

  ostream& out() { return capturing_ ? static_cast<ostream&>(capture_) : *out_; }

  void mark_position(const bookmark& pos) {
    if (!marks_) return;
    if (same_position(pos, marks_->start) && marks_->on_start) marks_->on_start();
    if (same_position(pos, marks_->end) && marks_->on_end) marks_->on_end();
  }

  void leaf(html::node* n) {
    // A caret place the layout made is not content (a selection mark on it is still written).
    if (!marks_ && !n->is_comment() && n->is_text() && static_cast<html::text*>(n)->untouched_placeholder()) return;
    if (n->is_comment())
      write_comment(n->chars(), out());
    else if (n->is_text())
      write_text(n, out(), marks_);
  }

  void enter(html::element* e) {
    if (marks_) mark_position(e->start_position());
    // Synthetic and engine-made elements write their content only, except a synthetic row group
    // with a row group after it: without its tags the next group would read back inside it.
    bool tags = !(e->state & state_synthetic) && !(e->flags & flag_generated);
    if (!tags && !(e->flags & flag_generated) && row_group_follows(e)) tags = true;
    if (tags && !emit_start_tag(e, out())) {
      if (marks_) mark_position(e->end_position());
      return;
    }
    open(e, tags, true);
  }

  void open(html::element* e, bool tags, bool marks) {
    frame f{e, 0, out().escape, tags, false, marks};
    int32_t tag = e->tag_id();
    bool raw = tag::parse_flags_of(tag) == tag::parse_raw_text;
    if (raw && !capturing_) {
      capture_.data.clear();
      capturing_ = true;
      f.captures = true;
    }
    out().escape = !raw;
    if (tag == tag::t_plaintext) {
      tool::array<char16_t> lines = plaintext_lines(e);
      out().write(lines.as_slice());
      f.next = e->child_count();
    }
    stack_.push_back(f);
  }

  void leave() {
    frame f = stack_.back();
    stack_.pop_back();
    if (f.captures) {
      capturing_ = false;
      tool::array<char16_t> content = std::move(capture_.data);
      capture_.data = tool::array<char16_t>();
      write_raw(content.as_slice(), *out_);
    }
    out().escape = f.saved_escape;
    if (f.tags) emit_end_tag(f.e, out());
    if (marks_ && f.marks) mark_position(f.e->end_position());
  }

  ostream* out_;
  const serialize_marks* marks_;
  std::vector<frame> stack_;
  ostream_w capture_;  // raw-text content while it is collected
  bool capturing_ = false;
};

}  // namespace

// Raw-text content: as it stands, or in CDATA sections that no reader finds an end tag in and that
// read back exactly: a section is closed and reopened between the "<" and "/" of every "</", and
// every "]]>" is written as "]]", a close, ">" outside the sections and a reopen (a reader that looks
// for "]]>" at the end of all it has collected never sees one inside a section).
void write_raw(tool::wchars text, ostream& out) {
  static const char16_t cdata_open[] = u"<![CDATA[";
  bool plain = true;
  for (size_t i = 0; i + 1 < text.length && plain; ++i)
    if (text[i] == u'<' && (text[i + 1] == u'/' || text.sub(i).starts_with(tool::wchars(cdata_open)))) plain = false;
  if (plain) {
    out.write(text);
    return;
  }
  out.write_ascii("<![CDATA[");
  size_t run = 0;
  for (size_t i = 0; i < text.length; ++i) {
    if (text[i] == u'<' && i + 1 < text.length && text[i + 1] == u'/') {
      out.write(text.sub(run, i + 1 - run));
      out.write_ascii("]]><![CDATA[");
      run = i + 1;
    } else if (text[i] == u']' && i + 2 < text.length && text[i + 1] == u']' && text[i + 2] == u'>') {
      out.write(text.sub(run, i + 2 - run));
      out.write_ascii("]]>><![CDATA[");
      run = i + 3;
      i += 2;
    }
  }
  out.write(text.sub(run));
  out.write_ascii("]]>");
}

void write_comment(tool::wchars text, ostream& out) {
  out.write_ascii("<!--");
  size_t run = 0;
  for (size_t i = 0; i + 2 < text.length; ++i) {
    if (text[i] == u'-' && text[i + 1] == u'-' && text[i + 2] == u'>') {
      out.write(text.sub(run, i + 2 - run));
      out.write_ascii("&gt;");
      run = i + 3;
      i += 2;
    }
  }
  out.write(text.sub(run));
  out.write_ascii("-->");
}

bool is_writable_tag_name(tool::chars name) {
  return each_code_point(name, [](char32_t c, bool first) {
    if (first) return tool::is_alpha(c);
    return tool::is_alnum(c) || c == ':' || c == '-' || c == '_';
  });
}

bool is_writable_attribute_name(tool::chars name) {
  return each_code_point(name, [](char32_t c, bool) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || tool::is_space(c)) return false;
    switch (c) {
      case '/': case '>': case '<': case '=': case '!': case '#': case '(': case ')': case '.':
      case '|': case '"': case '\'': case '`': case '&':
        return false;
      default:
        return true;
    }
  });
}

void serialize_attributes(const html::attribute_list& list, ostream& out) {
  for (size_t i = 0; i < list.size(); ++i) {
    const attribute_entry& a = list.item(ptrdiff_t(i));
    tool::string name = attribute_id_to_name(int32_t(a.name));
    if (!is_writable_attribute_name(name.view())) continue;
    out.write_ascii(" ");
    write_name(name.view(), out);
    if (a.value.view().length) {
      out.write_ascii("=\"");
      out.write_escaped(a.value.view());
      out.write_ascii("\"");
    }
  }
}

bool emit_start_tag(html::element* e, ostream& out) {
  int32_t id = e->tag_id();
  tool::string name = tag::name_of(id);
  if (!is_writable_tag_name(name.view())) return true;  // the content stands without tags
  out.write_ascii("<");
  write_name(name.view(), out);
  serialize_attributes(e->attributes, out);
  if (tag::parse_flags_of(id) == tag::parse_empty) {
    out.write_ascii("/>");
    return false;
  }
  out.write_ascii(">");
  return true;
}

void emit_end_tag(html::element* e, ostream& out) {
  int32_t id = e->tag_id();
  tool::string name = tag::name_of(id);
  if (!is_writable_tag_name(name.view())) return;
  out.write_ascii("</");
  write_name(name.view(), out);
  out.write_ascii(">");
}

void serialize(html::node* n, ostream& out, const serialize_marks* marks) {
  if (!n) return;
  writer(out, marks).run(n, false);
}

void emit_children(html::element* e, ostream& out, const serialize_marks* marks) {
  if (!e) return;
  writer(out, marks).run(e, true);
}

void cells_to_html(tool::handle<html::element> /*table*/, ostream& out, const element_list& cells) {
  out.write_ascii("<table><!--StartFragment-->");
  bool row_open = false;
  int32_t row = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    html::element* cell = cells[i].ptr();
    if (!cell) continue;
    html::element* parent = cell->parent();
    int32_t index = parent ? parent->node_index() : -1;
    if (!row_open || index != row) {
      if (row_open) out.write_ascii("</tr>");
      out.write_ascii("<tr>");
      row_open = true;
      row = index;
    }
    serialize(cell, out);
  }
  if (row_open) out.write_ascii("</tr>");
  out.write_ascii("<!--EndFragment--></table>");
}  // the table handle, taken by value, is released here

}  // namespace html
