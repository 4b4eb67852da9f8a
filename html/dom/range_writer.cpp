// Ranges written as HTML and as plain text. Both walk the range with the forward range iterator.
// The HTML form keeps a stack of the elements it has opened, so that every end tag it writes closes a start
// tag it wrote and the tags stay balanced whatever the ends are; characters are collected in runs
// and written as the tree writer writes them (escaped, raw text unescaped or in CDATA sections,
// comments whole).
#include "html/dom/range_writer.h"

#include <cwctype>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/disabled_chain_memo.h"
#include "html/dom/element.h"
#include "html/dom/range_iterator.h"
#include "html/dom/serializer.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/view.h"

namespace html {

namespace {

// Synthetic and engine-made elements are written by their content alone, as the tree writer does.
bool writes_tags(html::element* e) { return !(e->state & state_synthetic) && !(e->flags & flag_generated); }

bool has_end_tag(html::element* e) { return writes_tags(e) && tag::parse_flags_of(e->tag_id()) != tag::parse_empty; }

void start_tag(html::element* e, ostream& out) {
  if (writes_tags(e)) html::emit_start_tag(e, out);
}

void end_tag(html::element* e, ostream& out) {
  if (has_end_tag(e)) html::emit_end_tag(e, out);
}

// The element and its ancestors below `stop`, outermost first; empty for null, `stop` or a document.
std::vector<html::element*> chain_below(html::element* e, html::element* stop) {
  std::vector<html::element*> chain;
  for (html::element* at = e; at && at != stop && !at->is_document(); at = at->parent()) chain.push_back(at);
  return std::vector<html::element*>(chain.rbegin(), chain.rend());
}

bool ends_in_one_tree(bookmark& start, bookmark& end) {
  if (!start.is_live() || !end.is_live()) return false;
  if (end < start) std::swap(start, end);
  return html::node::common_ancestor(start.node.ptr(), end.node.ptr()) != nullptr;
}

void write_ascii(ostream& out, const char* s) { out.write_ascii(tool::chars(s)); }

// The walks' shortcut through a text: at the place before character i of a text whose end lies
// inside the range (the range's end is in another node), the characters from i to the text's end
// are all passed. Answers them and moves the iterator to the text's end, from where it steps on
// into the parent as it would have after the last character; an empty slice otherwise.
tool::wchars take_rest_of_text(range_iterator& it, const bookmark& p, const bookmark& end) {
  html::node* n = p.node.ptr();
  if (p.after || !n->is_text() || n->is_comment() || n == end.node.ptr()) return {};
  tool::wchars all = n->chars();
  if (p.pos < 0 || size_t(p.pos) >= all.length) return {};
  if (!it.skip_within_node(bookmark(n, int32_t(all.length) - 1, true))) return {};
  return tool::wchars(all.start + p.pos, all.length - size_t(p.pos));
}

// The HTML form of a range walk.
class html_range {
 public:
  explicit html_range(ostream& out) : out_(out) {}

  // Characters of a text or comment node, collected in runs of one kind.
  void character(html::node* n, char16_t c) {
    if (n != kind_of_) {
      kind_of_ = n;
      node_kind_ = n->is_comment() ? kind::comment : raw_parent(n) ? kind::raw : kind::plain;
    }
    kind k = node_kind_;
    if (k != kind_) flush();
    kind_ = k;
    if (c) run_.push(c);
  }

  // The characters of a text from one index to its end.
  void characters(html::node* n, tool::wchars chars) {
    character(n, 0);
    for (char16_t c : chars)
      if (c) run_.push(c);
  }

  // Writes the collected run: plain text escaped by the stream's flag, raw text as the writer
  // writes it, a comment whole (also when the range starts or ends inside it).
  void flush() {
    tool::wchars run = run_.as_slice();
    switch (kind_) {
      case kind::plain:
        if (run.length) out_.escape ? out_.write_escaped(run) : out_.write(run);
        break;
      case kind::raw:
        if (run.length) html::write_raw(run, out_);
        break;
      case kind::comment:
        html::write_comment(run, out_);
        break;
      case kind::none:
        break;
    }
    run_.clear();
    kind_ = kind::none;
  }

  void open(html::element* e) {
    flush();
    start_tag(e, out_);
    open_.push_back(e);
  }
  // An end tag only for an element this walk opened; the elements opened inside it close first.
  void close(html::element* e) {
    flush();
    for (size_t i = open_.size(); i-- > 0;) {
      if (open_[i] != e) continue;
      while (open_.size() > i) close_top();
      return;
    }
  }
  void close_top() {
    end_tag(open_.back(), out_);
    open_.pop_back();
  }
  // Closes every open element but `keep_open` (when it is the outermost).
  void close_all_but(html::element* keep_open) {
    flush();
    size_t floor = !open_.empty() && open_.front() == keep_open ? 1 : 0;
    while (open_.size() > floor) close_top();
  }
  void marker(const char* m) {
    flush();
    write_ascii(out_, m);
  }

 private:
  enum class kind { none, plain, raw, comment };
  static bool raw_parent(html::node* n) {
    html::element* p = n->parent();
    return p && tag::parse_flags_of(p->tag_id()) == tag::parse_raw_text;
  }

  ostream& out_;
  std::vector<html::element*> open_;  // held by the tree, which the walk does not change
  tool::array<char16_t> run_;
  kind kind_ = kind::none;
  const html::node* kind_of_ = nullptr;  // the node whose characters came last, and their kind
  kind node_kind_ = kind::none;
};

constexpr const char* start_marker = "<!--StartFragment-->";
constexpr const char* end_marker = "<!--EndFragment-->";

}  // namespace

html::element* element_or_parent(html::node* n) {
  if (!n) return nullptr;
  return n->is_element() ? static_cast<html::element*>(n) : n->parent();
}

void emit_ancestor_start_tags(html::element* e, html::element* stop, ostream& out) {
  for (html::element* at : chain_below(e, stop)) start_tag(at, out);
}

void emit_ancestor_end_tags(html::element* e, html::element* stop, ostream& out) {
  for (html::element* at = e; at && at != stop && !at->is_document(); at = at->parent()) end_tag(at, out);
}

void range_to_html(ostream& out, const bookmark& a, const bookmark& b, html::element* root) {
  bookmark start = a, end = b;
  if (!ends_in_one_tree(start, end)) return;
  disabled_chain_memo memo;  // the walk does not change the tree
  html::node* r = html::node::common_ancestor(start.node.ptr(), end.node.ptr());
  range_iterator it(start, end);
  html_range w(out);
  bookmark p;

  if (!r->is_element()) {
    if (root) w.marker(start_marker);
    while (it.next(p)) w.character(p.node.ptr(), it.last_char());
    if (root) w.marker(end_marker);
    w.flush();
    return;
  }

  auto* re = static_cast<html::element*>(r);
  const bool keep = root && re->is_inside(root, false);
  html::node* sn = start.node.ptr();
  html::element* es = element_or_parent(sn);
  // Opening: the common ancestor's tag when it is kept, the marker, and the elements the start
  // lies in below the common ancestor. An element the range starts at is opened by the walk.
  if (sn->is_at_start(start) && sn == r) {
    if (root) w.marker(start_marker);
  } else {
    if (keep) w.open(re);
    const bool at_start = sn->is_at_start(start);
    if (at_start && root) w.marker(start_marker);
    html::element* first = sn->is_element() && at_start ? es->parent() : es;
    for (html::element* e : chain_below(first, re)) w.open(e);
    if (!at_start && root) w.marker(start_marker);
  }

  while (it.next(p)) {
    html::node* n = p.node.ptr();
    char16_t c = it.last_char();
    if (!n->is_element()) {
      if (tool::wchars rest = take_rest_of_text(it, p, end); rest.length) {
        w.characters(n, rest);
        continue;
      }
      w.character(n, c);
      if (n->is_comment() && n->is_at_end(p)) w.flush();
      continue;
    }
    auto* e = static_cast<html::element*>(n);
    if (n->is_at_start(p))
      w.open(e);
    else if (n->is_at_end(p))
      w.close(e);
  }

  // Closing: the elements still open inside the common ancestor, the marker, the common ancestor.
  html::node* en = end.node.ptr();
  if (en->is_at_end(end)) {
    w.close_all_but(re);
    if (root) w.marker(end_marker);
  } else {
    if (root) w.marker(end_marker);
  }
  w.close_all_but(nullptr);
}

// ---- Plain text

namespace {

// Characters into the stream with white space collapsed or kept.
struct plain_text_sink {
  ostream& out;
  bool visible = true;
  bool collapse = true;
  bool last_space = true;
  size_t count = 0;

  tool::array<char16_t> buffer{};  // written to `out` by flush

  void write(char16_t c) { buffer.push(c); }
  void line_break() {
    buffer.push(u'\r');
    buffer.push(u'\n');
  }
  void flush() {
    if (buffer.size()) out.write(buffer.as_slice());
    buffer.clear();
  }

  void put(char16_t c) {
    ++count;
    if (!visible) return;
    if (!collapse) {
      last_space = false;
      if (c == u'\n')
        line_break();
      else
        write(c);
      return;
    }
    if (std::iswspace(wint_t(c))) {
      if (count == 1) {
        write(c);
      } else if (!last_space) {
        write(u' ');
      }
      last_space = true;
      return;
    }
    write(c);
    last_space = false;
  }
};

// Whether an element and each owner or parent above it up to a popup are visible (the element's
// is_visible_chain), remembered for every element passed: the walk does not change the tree.
class visible_chain_memo {
 public:
  bool visible(html::element* e, html::view* v) {
    up_.clear();
    bool result = true;
    for (html::element* x = e; x; x = x->owner_or_parent()) {
      if (auto f = known_.find(x); f != known_.end()) {
        result = f->second;
        break;
      }
      if (x->state & state_popup) {
        known_.emplace(x, true);
        break;
      }
      if (!x->is_visible(v)) {
        known_.emplace(x, false);
        result = false;
        break;
      }
      up_.push_back(x);
    }
    for (html::element* x : up_) known_.emplace(x, result);
    return result;
  }

 private:
  std::unordered_map<const html::element*, bool> known_;
  std::vector<html::element*> up_;
};

bool collapses(html::element* e, html::view* v) {
  html::style* s = e ? e->style(v, nullptr, 0) : nullptr;
  if (!s) return true;
  int32_t ws = s->white_space;
  return !is_set(ws) || ws == 0 || ws == 1;
}

}  // namespace

void range_to_text(html::view* v, ostream& out, const bookmark& a, const bookmark& b) {
  bookmark start = a, end = b;
  if (!ends_in_one_tree(start, end)) return;
  disabled_chain_memo memo;  // the walk does not change the tree
  visible_chain_memo visible;
  const bool saved_escape = out.escape;
  out.escape = false;
  plain_text_sink sink{out};
  sink.collapse = collapses(element_or_parent(start.node.ptr()), v);
  bool pending_break = false;

  range_iterator it(start, end);
  bookmark p;
  while (it.next(p)) {
    html::node* n = p.node.ptr();
    char16_t c = it.last_char();
    if (!n->is_element()) {
      tool::wchars rest = take_rest_of_text(it, p, end);
      if (!rest.length && n->is_text() && c) rest = tool::wchars(&c, 1);
      if (rest.length && n->is_text()) {
        if (pending_break) sink.line_break();
        for (char16_t ch : rest) sink.put(ch);
        pending_break = false;
      }
      continue;
    }
    auto* g = static_cast<html::element*>(n);
    if (n->is_at_start(p)) {
      sink.collapse = collapses(g, v);
      sink.visible = visible.visible(g, v);
      sink.last_space = true;
      if (g->is_br()) sink.line_break();
      if (g->control_kind_in(v) == 39) {
        tool::wstring alt = g->attributes.get(attribute_names::a_alt);
        for (char16_t ch : alt.view()) sink.put(ch);
      }
    } else if (n->is_at_end(p)) {
      if (pending_break) {
        sink.line_break();
        pending_break = false;
      }
      html::element* parent = g->parent();
      if (g->is_block_level(v)) {
        if (parent) sink.collapse = collapses(parent, v);
        sink.last_space = true;
        pending_break = sink.visible;
      }
      sink.visible = parent ? visible.visible(parent, v) : true;
    }
  }
  if (pending_break) sink.line_break();
  if (char16_t c = it.last_char()) sink.put(c);
  sink.flush();
  out.escape = saved_escape;
}

void cells_to_text(html::view* v, ostream& out, tool::handle<html::element> /*table*/, const element_list& cells) {
  for (size_t i = 0; i < cells.size(); ++i)
    if (html::element* cell = cells[i].ptr()) range_to_text(v, out, cell->start_position(), cell->end_position());
}  // the table handle, taken by value, is released here

}  // namespace html
