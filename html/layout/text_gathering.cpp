// The paragraph's text gathered from its nodes, collapsed or preserved by white-space.
#include "html/layout/text_gathering.h"

#include <string>
#include <vector>

#include "html/css/css_content.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/run_reader.h"
#include "tool/unicode.h"

namespace html {

namespace {

enum : int32_t { white_space_pre = 2, white_space_pre_wrap = 3 };
enum : int32_t { transform_capitalize = 1, transform_uppercase = 2, transform_lowercase = 3 };

uint16_t mark_at(tool::slice<uint16_t> marks, size_t i) {
  return i < marks.length ? marks.start[i] : 0;
}

// A space of any kind: the collapsible ones, U+00A0 and the separators above U+00FF.
bool is_any_space(char16_t c) {
  return is_space_char(c) || c == 0xA0 || (c > 0xFF && is_text_space_char(c));
}

// Text made only of collapsible white space (also an empty text).
bool is_collapsible_text(tool::wchars t) {
  for (size_t i = 0; i < t.length; ++i)
    if (!is_space_char(t.start[i])) return false;
  return true;
}

// The backslash of a language that writes its currency sign there.
char16_t backslash_for(tool::wchars language) {
  auto starts = [&](const char* p) {
    return language.length >= 2 && language.start[0] == char16_t(p[0]) &&
           language.start[1] == char16_t(p[1]);
  };
  if (starts("ja")) return 0x00A5;
  if (starts("ko")) return 0x20A9;
  return u'\\';
}

// The style words the walk reads of an element through the reader.
const tflow::run_properties& properties_of(const tflow::run_reader& reader, element* e) {
  tflow::text_span s;
  s.node = e;
  if (e) s.style = e->current_style();
  return reader.properties(s);
}

bool is_word_separator(char16_t c) {
  return c < 0x30 || (c >= 0x3A && c <= 0x3F) || (c >= 0x5B && c <= 0x5E) ||
         (c >= 0x7B && c <= 0x7D);
}

std::u16string transformed(tool::wchars text, int32_t transform) {
  std::u16string s(text.start, text.length);
  bool word_start = true;  // every text node starts a new word
  for (char16_t& c : s) {
    if (transform == transform_uppercase) {
      c = tool::to_upper(c);
    } else if (transform == transform_lowercase) {
      c = tool::to_lower(c);
    } else if (transform == transform_capitalize) {
      if (is_word_separator(c)) {
        word_start = true;
      } else {
        if (word_start) c = tool::to_upper(c);
        word_start = false;
      }
    }
  }
  return s;
}

bool displayed(const element* e) {
  const style* s = e->current_style();
  if (!s || !is_set(s->display) || s->display == display_none) return false;
  return s->visibility != visibility_none && s->visibility != visibility_collapse;
}

// An absolutely positioned or fixed inline element leaves the flow: it becomes one placeholder.
bool flows_inline(const element* e) {
  const style* s = e->current_style();
  return s && s->display == display_inline && s->float_value() == float_none &&
         enum_value(s->position) < position_absolute;
}

bool is_br(node* n) {
  return n && n->is_element() && static_cast<element*>(n)->tag_id() == tag::t_br;
}

// The nodes an inline element lays out, as element::layout_nodes lists them: its ::before part,
// its generated text in place of its children when its style gives one, and its ::after part.
std::vector<node*> inline_nodes(element* e) {
  std::vector<node*> out;
  const css_content* generated = e->generated_content();
  if (generated && generated->before) out.push_back(generated->before.ptr());
  if (generated && generated->text) {
    out.push_back(generated->text.ptr());
  } else {
    out.reserve(out.size() + size_t(e->child_count()));
    for (int i = 0; i < e->child_count(); ++i) out.push_back(e->child(i));
  }
  if (generated && generated->after) out.push_back(generated->after.ptr());
  return out;
}

}  // namespace

void collect_element_runs(const tflow::run_reader& reader, element* e, tool::slice<node*> nodes,
                          const node_sink& sink) {
  // One frame per element whose nodes are walked; inline elements nest without recursion.
  struct frame {
    element* owner;
    std::vector<node*> nodes;
    size_t next = 0;
    bool collapse = true;
    int32_t transform = 0;
    bool after_break = false;
    bool ends_paragraph = false;  // the last node of this list is the paragraph's last node
  };
  auto open = [&reader](element* owner, std::vector<node*> list, bool ends_paragraph) {
    frame f;
    const tflow::run_properties& p = properties_of(reader, owner);
    f.owner = owner;
    f.nodes = std::move(list);
    f.collapse = p.white_space != white_space_pre && p.white_space != white_space_pre_wrap;
    f.transform = p.text_transform;
    f.ends_paragraph = ends_paragraph;
    return f;
  };
  std::vector<frame> stack;
  stack.push_back(open(e, std::vector<node*>(nodes.start, nodes.start + nodes.length), true));
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next >= f.nodes.size()) {
      stack.pop_back();
      continue;
    }
    size_t k = f.next++;
    node* n = f.nodes[k];
    bool last = f.ends_paragraph && k + 1 == f.nodes.size();
    if (!n) continue;
    if (n->is_text()) {
      if (n->is_comment()) continue;
      tool::wchars t = n->chars();
      tool::slice<uint16_t> marks;
      if (auto* x = static_cast<html::text*>(n); size_t(x->marks_.size()) == t.length)
        marks = x->marks_.as_slice();
      if (f.collapse && is_collapsible_text(t)) {
        node* before = n->previous_sibling();
        if (!before || is_br(before)) continue;
      }
      if (f.transform == transform_capitalize || f.transform == transform_uppercase ||
          f.transform == transform_lowercase) {
        std::u16string s = transformed(t, f.transform);
        sink(tool::wchars(s.data(), s.size()), {}, n);
        continue;
      }
      if (f.collapse && f.after_break) {
        size_t skip = 0;
        while (skip < t.length && is_space_char(t.start[skip])) ++skip;
        t = tool::wchars(t.start + skip, t.length - skip);
        if (marks.length) marks = tool::slice<uint16_t>(marks.start + skip, marks.length - skip);
        f.after_break = false;
      } else if (f.collapse && last) {
        // Only the paragraph's end loses its white space: "<b>bold </b>text" keeps its space.
        while (t.length && is_space_char(t.start[t.length - 1])) --t.length;
        if (marks.length > t.length) marks.length = t.length;
      }
      sink(t, marks, n);
      continue;
    }
    if (!n->is_element()) continue;
    auto* child = static_cast<element*>(n);
    // Generated parts are first styled here, through the reader: no tree walk reaches them.
    if (child->current_style() == style::shared_empty()) properties_of(reader, child);
    if (!displayed(child)) continue;
    if (flows_inline(child)) {
      stack.push_back(open(child, inline_nodes(child), last));  // f is not used after this
      continue;
    }
    // An atomic inline element: the walked element becomes its layout parent.
    static const char16_t placeholder = 0;
    if (f.owner) child->set_owner(f.owner);
    sink(tool::wchars(&placeholder, 1), {}, child);
    if (is_br(child)) f.after_break = true;
  }
}

void emit_collapsed_text(node* n, tool::wchars text, tool::slice<uint16_t> marks,
                         tool::array<char16_t>& output, const run_sink& runs,
                         tool::wchars language) {
  char16_t backslash = backslash_for(language);
  size_t i = 0;
  while (i < text.length) {
    uint16_t set = mark_at(marks, i);
    char16_t c = text.start[i];
    int32_t start = int32_t(output.size()), source = int32_t(i);
    if (is_space_char(c)) {
      // One space for the run of spaces with this mark set; its source is the last of them.
      bool appended = output.size() != 0;
      if (appended) output.push(u' ');
      while (i < text.length && is_space_char(text.start[i]) && mark_at(marks, i) == set)
        source = int32_t(i++);
      if (appended) runs(n, start, 1, source, set);
      continue;
    }
    if (!is_any_space(c)) {
      while (i < text.length && !is_any_space(text.start[i]) && mark_at(marks, i) == set) {
        char16_t d = text.start[i++];
        output.push(d == u'\\' ? backslash : d);
      }
    } else {
      // No-break spaces and the separators above U+00FF, kept as they are.
      while (i < text.length && !is_space_char(text.start[i]) &&
             is_any_space(text.start[i]) && mark_at(marks, i) == set)
        output.push(text.start[i++]);
    }
    runs(n, start, int32_t(output.size()) - start, source, set);
  }
}

void emit_preserved_text(node* n, tool::wchars text, tool::slice<uint16_t> marks,
                         tool::array<char16_t>& output, const run_sink& runs,
                         tool::wchars language) {
  char16_t backslash = backslash_for(language);
  size_t i = 0;
  while (i < text.length) {
    uint16_t set = mark_at(marks, i);
    int32_t start = int32_t(output.size()), source = int32_t(i);
    while (i < text.length && mark_at(marks, i) == set) {
      char16_t c = text.start[i++];
      if (c == u'\r' || c == u'\n') {
        if (c == u'\r' && i < text.length && text.start[i] == u'\n') ++i;
        output.push(u'\n');
        break;
      }
      output.push(c == u'\\' ? backslash : c);
    }
    runs(n, start, int32_t(output.size()) - start, source, set);
  }
}

}  // namespace html
