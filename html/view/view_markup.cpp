// Element content from markup bytes and text, and engine-made elements.
#include "html/view/view_markup.h"

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "tool/array.h"
#include "tool/string.h"
#include "tool/utf8.h"

namespace html {

namespace {

html::document* document_for(html::view* v, html::element* e) {
  if (e) {
    if (e->is_document()) return static_cast<html::document*>(e);
    if (html::document* d = e->document()) return d;
  }
  html::element* root = v ? v->root_element.ptr() : nullptr;
  return root && root->is_document() ? static_cast<html::document*>(root) : nullptr;
}

bool is_utf16(tool::bytes b) {
  if (b.length >= 2 && b[0] == 0xFF && b[1] == 0xFE) return true;
  return b.length >= 2 && b[0] != 0 && b[1] == 0;
}

// Little-endian 16-bit units (after an FF FE mark) as UTF-8; lone surrogates become U+FFFD.
tool::array<tool::byte> utf16_to_utf8(tool::bytes b) {
  size_t start = b.length >= 2 && b[0] == 0xFF && b[1] == 0xFE ? 2 : 0;
  tool::array<char16_t> units;
  for (size_t i = start; i + 1 < b.length; i += 2) units.push(char16_t(b[i] | b[i + 1] << 8));
  tool::string utf8 = tool::to_utf8(tool::wchars(units.begin(), units.size()));
  return tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(utf8.c_str()), utf8.length());
}

tool::string base_for(html::document* d, tool::chars base_url) {
  if (base_url.length) return tool::string(base_url);
  return d->url_.to_string();
}

bool parse_utf8(html::view* v, html::document* d, tool::handle<html::element>& e, tool::bytes utf8, int position,
                tool::chars base_url) {
  tool::string base = base_for(d, base_url);
  html::istream in(utf8, base.view());
  if (utf8.length) in.set_utf8();
  return v->parse_html_into(in, d, e, position, int32_t(0x80000000u));
}

}  // namespace

bool set_element_html(html::view* v, tool::handle<html::element>& e, tool::bytes markup, int position,
                      tool::chars base_url) {
  html::document* d = v ? document_for(v, e.ptr()) : nullptr;
  if (!d) return false;
  if (is_utf16(markup)) {
    tool::array<tool::byte> utf8 = utf16_to_utf8(markup);
    return parse_utf8(v, d, e, tool::bytes(utf8.begin(), utf8.size()), position, base_url);
  }
  return parse_utf8(v, d, e, markup, position, base_url);
}

bool set_element_html_w(html::view* v, tool::handle<html::element>& e, tool::wchars markup, int position,
                        tool::chars base_url) {
  html::document* d = v ? document_for(v, e.ptr()) : nullptr;
  if (!d) return false;
  tool::string utf8 = tool::to_utf8(markup);
  return parse_utf8(v, d, e, tool::bytes(reinterpret_cast<const tool::byte*>(utf8.c_str()), utf8.length()),
                    position, base_url);
}

bool element_from_html(html::view* v, tool::bytes markup, tool::handle<html::element>& io) {
  html::document* d = v ? document_for(v, io.ptr()) : nullptr;
  if (!d) return false;
  tool::handle<html::element> div(new html::element(uint32_t(tag::t_div)));
  tool::handle<html::element> target = div;
  if (!parse_utf8(v, d, target, markup, 2, tool::chars())) return false;
  if (div->child_count() == 0) return false;
  if (div->child_count() == 1) {
    html::node* only = div->child(0);
    if (only->is_element()) {
      tool::handle<html::element> single(static_cast<html::element*>(only));
      single->detach(false, v);
      io = single;
      return true;
    }
  }
  io = div;
  return true;
}

tool::handle<html::element> create_anonymous_element(uint32_t tag) {
  if (tag >= 0xFFFFFFFEu) tag = 0;
  tool::handle<html::element> e(new html::element(tag));
  e->flags |= flag_generated;
  e->set_node_index(-2);
  return e;
}

}  // namespace html
