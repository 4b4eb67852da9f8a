// A document selection on the clipboard: its text (the cells' texts for a cell selection) and its
// CF_HTML block (a range under its document, or a table of the selected cells), written in one
// open after emptying the clipboard, or carried as items by a drag. The source URL goes without user name and password: the
// block is read by any program.
#include <utility>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/range_writer.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/layout/selection_ctx.h"
#include "mswin/clipboard.h"
#include "mswin/clipboard_access.h"
#include "pal/window/clipboard.h"

namespace html::clipboard {

namespace {

// The selection's ends in document order.
std::pair<html::bookmark, html::bookmark> ordered_ends(const html::view_selection& s) {
  const html::bookmark& a = s.range.anchor;
  const html::bookmark& c = s.range.caret;
  if (a.is_live() && c.is_live() && c < a) return {c, a};
  return {a, c};
}

// A cell selection's cells, in the order the selection listed them; null for any other.
const html::selection_ctx* cell_selection(html::view* v, const html::view_selection& s) {
  auto* ctx = dynamic_cast<const html::selection_ctx*>(&s);
  return ctx && s.kind(v) == html::view_selection::kind_cells ? ctx : nullptr;
}

html::document* document_of(const html::bookmark& b) {
  if (!b.is_live()) return nullptr;
  html::node* n = b.node.ptr();
  html::element* e = n->is_element() ? static_cast<html::element*>(n) : n->parent();
  if (e && e->is_document()) return static_cast<html::document*>(e);
  return e ? e->owner_document() : nullptr;
}

tool::string shareable_url(html::document* d) {
  if (!d) return tool::string();
  tool::url u = d->url_;
  u.user_name = tool::string();
  u.password = tool::string();
  return u.to_string();
}

// The outermost of the inline elements that hold the whole range (the range lies inside its
// common ancestor's parent, which is the first of them), below the paragraph; null when there is
// none.
html::element* outer_inline_span(html::node* common) {
  html::element* top = nullptr;
  for (html::element* e = common ? common->parent() : nullptr; e && !e->is_document(); e = e->parent()) {
    if (html::tag::type_of(e->tag_id()) != html::tag::type_inline) break;
    top = e;
  }
  return top;
}

}  // namespace

void selection_text(html::view* v, const html::view_selection& s, tool::array<char16_t>& out) {
  html::ostream_w text;
  if (const html::selection_ctx* cells = cell_selection(v, s)) {
    html::cells_to_text(v, text, cells->table, cells->selected);
  } else {
    auto [start, end] = ordered_ends(s);
    html::range_to_text(v, text, start, end);
  }
  out.swap(text.data);
}

void selection_html(html::view* v, const html::view_selection& s, tool::array<tool::byte>& out) {
  out.clear();
  html::ostream_8 fragment;
  auto [start, end] = ordered_ends(s);
  html::document* d = document_of(start);
  if (const html::selection_ctx* cells = cell_selection(v, s)) {
    html::cells_to_html(cells->table, fragment, cells->selected);
    d = cells->table ? cells->table->owner_document() : d;
  } else if (s.kind(v) == html::view_selection::kind_text && d) {
    // A part of a bold word stays bold where it goes: the inline elements the range lies in wrap
    // the written range, as the common ancestor's own tags do.
    html::node* common = start.is_live() && end.is_live() ? html::node::common_ancestor(start.node.ptr(), end.node.ptr()) : nullptr;
    html::element* outer = outer_inline_span(common);
    if (outer) html::emit_ancestor_start_tags(common->parent(), outer->parent(), fragment);
    html::range_to_html(fragment, start, end, d);
    if (outer) html::emit_ancestor_end_tags(common->parent(), outer->parent(), fragment);
  } else {
    return;
  }
  if (fragment.data.is_empty()) return;
  tool::string url = shareable_url(d);
  make_cf_html(fragment.data.as_slice(), tool::bytes(reinterpret_cast<const tool::byte*>(url.c_str()), url.length()), out);
}

tool::handle<data> selection_data(html::view* v, const html::view_selection& s) {
  tool::array<char16_t> text;
  tool::array<tool::byte> html;
  selection_text(v, s, text);
  selection_html(v, s, html);
  tool::handle<data> out(new data());
  out->set_item(new text_item(text.as_slice()));
  if (!html.is_empty())
    if (tool::handle<html_item> item = html_item_from_cf_html(html.as_slice())) out->set_item(item.ptr());
  return out;
}

bool put_selection(html::view* v, const html::view_selection& s) {
  tool::array<char16_t> text;
  tool::array<tool::byte> html;
  selection_text(v, s, text);
  selection_html(v, s, html);
  if (!open_clipboard()) return false;
  pal::empty_clipboard();
  put_text(text.as_slice());
  if (!html.is_empty()) put_cf_html(html.as_slice());
  pal::close_clipboard();
  return true;
}

}  // namespace html::clipboard
