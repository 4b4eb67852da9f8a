// The system clipboard as html::clipboard::data: which kinds it holds, reading each kind into an
// item, writing items in the standard formats, and the CF_HTML block ("HTML Format"). Formats and
// blocks are the platform layer's (pal/window/clipboard.h), which maps them to desktop targets.
// Everything read is bounded by its block's size.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/image.h"
#include "html/view/clipboard_data.h"
#include "pal/window/clipboard_blocks.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {
class view;
class view_selection;
}  // namespace html

namespace html::clipboard {

// ---- Registered formats: one cached id per name, shared with drag and drop
enum registered : uint8_t { html_format_slot, url_format_slot, file_group_descriptor_slot, file_contents_slot,
                            json_format_slot, registered_count };
// The id of a registered format, registered on first use.
uint32_t registered_format(registered slot);
inline uint32_t html_format() { return registered_format(html_format_slot); }

// ---- Kinds
// Calls `take` with each kind the clipboard lists, in listing order; a kind is reported again by
// a later format only after `take` answered false for it. 0 when the clipboard is empty or
// cannot be opened, else the result of closing it.
int enum_formats(const std::function<bool(uint32_t kind)>& take);
// One item per kind present and wanted, in the reverse of the order the clipboard lists them.
tool::handle<data> get(uint32_t wanted);

// ---- Readers (each opens and closes the clipboard itself)
// CF_UNICODETEXT, else CF_TEXT; units below 32 other than tab, LF and CR become '?'.
bool get_text(tool::wstring& out);
// The stored CF_HTML block up to its NUL, with one NUL byte appended.
bool get_html(tool::array<tool::byte>& out);
// The URL and its caption (the descriptor's first name less ".url", else the URL's text); true
// when both are non-empty.
bool get_link(tool::wstring& url, tool::wstring& caption);
// The paths of CF_HDROP, whole and in order; false when it is absent.
bool get_files(tool::array<tool::wstring>& out);
// CF_DIB (else CF_BITMAP) as an image.
bool image_from_dib(tool::handle<gool::image>& out);
// A packed DIB as a bitmap with alpha: biSize 40 or more, one plane, 1 to 16,384 pixels a side,
// 1, 4 and 8 bits with their palette, 16 and 32 bits as RGB or bit fields, 24 bits; the pixels
// read only within the block. Null for anything else.
tool::handle<gool::image> image_from_packed_dib(tool::bytes block);

// ---- Writers: put_text and put_cf_html expect the clipboard open
bool put_text(tool::wchars text);
// Opens, put_text, closes.
bool set_text(tool::wchars text);
// Opens, empties, put_text, closes: the text replaces what the clipboard held. False, with the
// clipboard left as it was, when it cannot be opened.
bool replace_text(tool::wchars text);
// The bytes and one NUL byte under "HTML Format".
bool put_cf_html(tool::bytes html);
// The URL format, and a descriptor "<caption>.url" when the caption is not empty.
bool put_link(tool::wchars url, tool::wchars caption);
// The JSON bytes as they stand under the registered JSON format.
bool put_json(tool::chars json);
// The JSON format's bytes; false when it is absent.
bool get_json(tool::array<tool::byte>& out);
// Entries given as "file://" URLs lose the scheme and are percent-decoded; paths keep their '/'.
bool put_files(const tool::array<tool::wstring>& entries);
// The DROPFILES block of such entries (drag and drop offers the same).
pal::global_memory dropfiles_of(const tool::array<tool::wstring>& entries);
// CF_DIB and CF_BITMAP, each a packed top-down DIB of the picture.
bool put_image(gool::image& picture);

// ---- Selections of documents
// The text of a selection: the selected cells' texts for a cell selection, else the text between
// its ordered ends.
void selection_text(html::view* v, const html::view_selection& s, tool::array<char16_t>& out);
// The CF_HTML block of a selection: a text range under its document, or a table of the selected
// cells; empty for any other kind. The source URL is the document's, without credentials.
void selection_html(html::view* v, const html::view_selection& s, tool::array<tool::byte>& out);
// What a drag of the selection carries: a text item and, when the selection has one, the item of
// its CF_HTML block.
tool::handle<data> selection_data(html::view* v, const html::view_selection& s);
// Empties the clipboard and writes the selection's text and CF_HTML block in one open; false,
// with the clipboard left as it was, when it cannot be opened.
bool put_selection(html::view* v, const html::view_selection& s);

// ---- CF_HTML
// The block of a fragment: the 97-byte header with its four offsets, "SourceUrl:" + URL + CRLF,
// "<html>" + the fragment (wrapped in the markers unless it holds the start marker) + "</html>".
// Empty when a marker cannot be found or the block would pass 99,999,999 bytes.
void make_cf_html(tool::bytes fragment, tool::bytes source_url, tool::array<tool::byte>& out);
// The block of an item: its HTML part less its own "<html>" pair, with its URL as the source.
void cf_html_of(const html_item& item, tool::array<tool::byte>& out);
// The item of a block: the bytes from StartHTML to EndHTML (clamped to the block), or the whole
// block when StartHTML is not below EndHTML; the source URL from "SourceURL".
tool::handle<html_item> html_item_from_cf_html(tool::bytes block);
// The markup a block's offsets mark: its fragment, else its HTML part, else the block itself.
tool::bytes cf_html_fragment(tool::bytes block);

}  // namespace html::clipboard
