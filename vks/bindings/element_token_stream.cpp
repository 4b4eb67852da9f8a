// The element token stream and the two tokenizers over it. Reading a text node takes its marks
// away (colouring starts from clean text) and lays its block out again.
#include "vks/bindings/element_token_stream.h"

#include <algorithm>

#include "html/dom/element.h"
#include "html/dom/node.h"
#include "html/layout/text_marks.h"

namespace vks {

// ---- The stream

element_token_stream::element_token_stream(html::element* root) : root_(root) {}

bool element_token_stream::lies_under_root(html::node* n) const {
  // Up the parent links, each node one of its parent's children: a removed node keeps a weak
  // link to its old document, which is no parent.
  for (html::node* at = n; at != root_.ptr(); ) {
    html::element* parent = at->parent();
    if (!parent || at->node_index() < 0 || at->node_index() >= parent->child_count() ||
        parent->child(at->node_index()) != at)
      return false;
    at = parent;
  }
  return true;
}

// The next node under the root in document order after n (the root's first child for null).
html::node* element_token_stream::next_node(html::node* n) const {
  if (!n) return root_->first_child();
  if (html::node* child = n->first_child()) return child;
  for (html::node* at = n; at && at != root_.ptr(); at = at->parent())
    if (html::node* sibling = at->next_sibling()) return sibling;
  return nullptr;
}

bool element_token_stream::next_text() {
  if (!root_) return false;
  if (current_ && !lies_under_root(current_)) return false;
  html::node* n = current_.ptr();
  do {
    n = next_node(n);
  } while (n && !n->is_text());
  if (!n) return false;
  previous_ = current_;
  previous_length_ = buffer_.size();
  current_ = n;
  tool::wchars chars = n->chars();
  buffer_.clear();
  buffer_.append(chars.start, chars.length);
  html::clear_text_marks(root_->view(), n);
  return true;
}

char16_t element_token_stream::get_char() {
  if (read_at_ >= buffer_.size()) {
    if (ended_ || !next_text()) {
      ended_ = true;
      // The read position stays after the last node's text, where the text ended.
      return 0;
    }
    read_at_ = 0;
    ++lines_;
    return '\n';
  }
  const size_t left = buffer_.size() - read_at_;
  if (island_end.length() && left >= island_end.length() &&
      tool::wchars(buffer_.head() + read_at_, island_end.length()) == island_end.view())
    return island_end_char;
  char16_t c = buffer_[read_at_++];
  if (c == '\n') ++lines_;
  return c;
}

html::bookmark element_token_stream::position(int correction) const {
  if (!current_) return html::bookmark();
  const int64_t at = int64_t(read_at_) + correction;
  // The line feed before a node stands where the previous node's text ends (or, for the first
  // node, at its start): no position lies before a node's first character.
  if (at < 0) {
    if (previous_ && lies_under_root(previous_))
      return html::bookmark(previous_, int32_t(std::min(previous_length_, previous_->chars().length)), false);
    return html::bookmark(current_, 0, false);
  }
  return html::bookmark(current_, int32_t(std::min<int64_t>(at, int64_t(buffer_.size()))), false);
}

html::element* element_token_stream::current_element() const { return current_ ? current_->parent() : nullptr; }

// ---- Tokenizers

xtokenizer::xtokenizer(element_token_stream* s, xtokenizer* p) : stream(s), parent(p) {}

xtokenizer_markup::xtokenizer_markup(element_token_stream* s, xtokenizer* p)
    : xtokenizer(s, p), in(*s), scanner(&in) {
  scanner.on_token_start = [this](int correction) { mark_token_start(correction); };
}

int xtokenizer_markup::token() {
  // A token the scanner marks no start for (text) begins with the character held, or the next.
  mark_token_start(scanner.has_lookahead() ? -1 : 0);
  int code = scanner.next();
  mark_token_end(scanner.has_lookahead() ? -1 : 0);
  return code;
}

xtokenizer_source::xtokenizer_source(element_token_stream* s, xtokenizer* p, bool style)
    : xtokenizer(s, p), in(*s), scanner(in, style) {
  scanner.token_start = [this](int correction) { mark_token_start(correction); };
}

int xtokenizer_source::token() {
  int kind = scanner.next_token();
  mark_token_end(scanner.has_pending() ? -1 : 0);
  // The island's end is answered, not read: the token is empty, where the end text begins.
  if (kind == tool::source_scanner::tok_end_of_island) start = end;
  return kind;
}

}  // namespace vks
