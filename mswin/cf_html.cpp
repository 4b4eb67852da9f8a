// The CF_HTML block ("HTML Format"): built from a fragment with its four eight-digit offsets, and
// read back into an html item. A block is text: it ends at its first NUL or at its end, and every
// offset read from it is held to that length, however many digits it has.
#include <algorithm>
#include <cstring>

#include "mswin/clipboard.h"

namespace html::clipboard {

namespace {

constexpr char header[] =
    "Version:1.0\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\nEndFragment:00000000\r\n";
constexpr size_t header_size = sizeof(header) - 1;  // 97
constexpr char start_marker[] = "<!--StartFragment-->";
constexpr char end_marker[] = "<!--EndFragment-->";
constexpr size_t largest_offset = 99999999;  // what eight digits can say

void append(tool::array<tool::byte>& out, tool::chars text) {
  out.append(reinterpret_cast<const tool::byte*>(text.start), text.length);
}

tool::bytes as_bytes(tool::chars text) { return tool::bytes(reinterpret_cast<const tool::byte*>(text.start), text.length); }

ptrdiff_t find(tool::bytes hay, const char* needle, size_t from) {
  if (from > hay.length) return -1;
  ptrdiff_t at = hay.sub(from).index_of(as_bytes(tool::chars(needle)));
  return at < 0 ? -1 : at + ptrdiff_t(from);
}

// Writes the value as exactly eight digits over the zeros after `key`.
void write_offset(tool::array<tool::byte>& block, const char* key, size_t value) {
  ptrdiff_t at = find(block.as_slice(), key, 0) + ptrdiff_t(std::strlen(key));
  for (int i = 7; i >= 0; --i, value /= 10) block[size_t(at + i)] = tool::byte('0' + value % 10);
}

// A decimal value held to 0..limit: digits after optional blanks and a sign; a minus gives 0.
size_t offset_value(tool::bytes v, size_t limit) {
  size_t i = 0;
  while (i < v.length && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool negative = i < v.length && v[i] == '-';
  if (i < v.length && (v[i] == '-' || v[i] == '+')) ++i;
  size_t value = 0;
  for (; i < v.length && v[i] >= '0' && v[i] <= '9'; ++i) value = std::min(limit, value * 10 + (v[i] - '0'));
  return negative ? 0 : value;
}

bool key_is(tool::bytes key, const char* name) {
  size_t n = std::strlen(name);
  if (key.length != n) return false;
  for (size_t i = 0; i < n; ++i) {
    tool::byte c = key[i];
    if (c >= 'A' && c <= 'Z') c = tool::byte(c + 32);
    if (c != tool::byte(name[i])) return false;
  }
  return true;
}

}  // namespace

void make_cf_html(tool::bytes fragment, tool::bytes source_url, tool::array<tool::byte>& out) {
  out.clear();
  tool::array<tool::byte> block;
  append(block, tool::chars(header, header_size));
  append(block, "SourceUrl:");
  block.append(source_url);
  append(block, "\r\n");
  size_t start_html = block.size();
  append(block, "<html>");
  bool marked = fragment.index_of(as_bytes(tool::chars(start_marker))) >= 0;
  if (!marked) append(block, start_marker);
  block.append(fragment);
  if (!marked) append(block, end_marker);
  append(block, "</html>");
  if (block.size() > largest_offset) return;
  // The markers are looked for in the HTML part: a source URL holding one does not count.
  ptrdiff_t start_fragment = find(block.as_slice(), start_marker, start_html);
  ptrdiff_t end_fragment = find(block.as_slice(), end_marker, start_html);
  if (start_fragment < 0 || end_fragment < 0) return;
  write_offset(block, "StartHTML:", start_html);
  write_offset(block, "EndHTML:", block.size());
  write_offset(block, "StartFragment:", size_t(start_fragment));
  write_offset(block, "EndFragment:", size_t(end_fragment));
  out.swap(block);
}

void cf_html_of(const html_item& item, tool::array<tool::byte>& out) {
  tool::bytes html(reinterpret_cast<const tool::byte*>(item.html.c_str()), item.html.length());
  // The item holds the HTML part whole: its own "<html>" pair is the one the block adds.
  const tool::bytes open = as_bytes(tool::chars("<html>")), close = as_bytes(tool::chars("</html>"));
  if (html.length >= open.length + close.length && html.sub(0, open.length) == open &&
      html.sub(html.length - close.length) == close)
    html = html.sub(open.length, html.length - open.length - close.length);
  make_cf_html(html, tool::bytes(reinterpret_cast<const tool::byte*>(item.url.c_str()), item.url.length()), out);
}

namespace {

// The header of a block: its offsets (0 when absent) and source URL; `block` loses what follows a
// NUL byte.
struct cf_html_header {
  size_t start_html = 0, end_html = 0, start_fragment = 0, end_fragment = 0;
  tool::bytes url;
};

cf_html_header read_header(tool::bytes& block) {
  cf_html_header h;
  const void* nul = block.length ? std::memchr(block.start, 0, block.length) : nullptr;
  if (nul) block.length = size_t(static_cast<const tool::byte*>(nul) - block.start);
  const size_t n = block.length;
  size_t pos = 0;
  while (pos < n) {
    if (h.start_html && pos >= h.start_html) break;
    while (pos < n && block[pos] <= 0x20) ++pos;
    if (pos >= n) break;
    size_t key_start = pos;
    while (pos < n && block[pos] != ':') ++pos;
    tool::bytes key = block.sub(key_start, pos - key_start);
    if (pos >= n) break;
    ++pos;  // ':'
    size_t value_start = pos;
    while (pos < n && block[pos] >= 0x20) ++pos;
    tool::bytes value = block.sub(value_start, pos - value_start);
    if (pos < n) ++pos;  // the byte that ended the value
    if (key_is(key, "starthtml")) h.start_html = offset_value(value, n);
    else if (key_is(key, "endhtml")) h.end_html = offset_value(value, n);
    else if (key_is(key, "startfragment")) h.start_fragment = offset_value(value, n);
    else if (key_is(key, "endfragment")) h.end_fragment = offset_value(value, n);
    else if (key_is(key, "sourceurl")) h.url = value;
  }
  return h;
}

}  // namespace

tool::handle<html_item> html_item_from_cf_html(tool::bytes block) {
  tool::handle<html_item> item(new html_item());
  cf_html_header h = read_header(block);
  // The fragment offsets are not needed: the item holds the whole HTML part.
  item->url = tool::string(reinterpret_cast<const char*>(h.url.start), h.url.length);
  tool::bytes html = h.start_html < h.end_html ? block.sub(h.start_html, h.end_html - h.start_html) : block;
  item->html = tool::string(reinterpret_cast<const char*>(html.start), html.length);
  return item;
}

tool::bytes cf_html_fragment(tool::bytes block) {
  cf_html_header h = read_header(block);
  if (h.start_fragment < h.end_fragment) {
    // The offset may name the start marker itself (as this writer's does) or the byte after it.
    tool::bytes fragment = block.sub(h.start_fragment, h.end_fragment - h.start_fragment);
    const tool::bytes marker = as_bytes(tool::chars(start_marker));
    if (fragment.length >= marker.length && fragment.sub(0, marker.length) == marker)
      fragment = fragment.sub(marker.length);
    return fragment;
  }
  if (h.start_html < h.end_html) return block.sub(h.start_html, h.end_html - h.start_html);
  return block;
}

}  // namespace html::clipboard
