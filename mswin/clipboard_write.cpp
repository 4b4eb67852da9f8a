// Writing to the clipboard: text as CF_UNICODETEXT and CF_TEXT, CF_HTML, file lists as CF_HDROP,
// links as the URL format (with a descriptor naming the caption), JSON under its registered format,
// and a data object's items in list order. A format whose block cannot be allocated is skipped;
// the others are still written.
#include <vector>

#include "mswin/clipboard.h"
#include "mswin/clipboard_access.h"
#include "pal/window/clipboard.h"
#include "tool/codepage.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/wildcard.h"

namespace html::clipboard {

namespace {

bool set(uint32_t format, pal::global_memory block) { return block && pal::set_clipboard_data(format, std::move(block)); }

}  // namespace

bool put_text(tool::wchars text) {
  bool wrote = set(pal::CF_UNICODETEXT, pal::utf16_block(std::u16string_view(text.start, text.length)));
  tool::string ansi = tool::wide_to_ansi(text);
  set(pal::CF_TEXT, pal::narrow_block(std::string_view(ansi.c_str(), ansi.length())));
  return wrote;
}

bool set_text(tool::wchars text) {
  if (!open_clipboard()) return false;
  bool wrote = put_text(text);
  pal::close_clipboard();
  return wrote;
}

bool put_link(tool::wchars url, tool::wchars caption) {
  if (!set(registered_format(url_format_slot), pal::utf16_block(std::u16string_view(url.start, url.length)))) return false;
  if (caption.length)
    set(registered_format(file_group_descriptor_slot),
        pal::make_file_group_descriptor(std::u16string(caption.start, caption.length) + u".url"));
  return true;
}

bool replace_text(tool::wchars text) {
  if (!open_clipboard()) return false;
  pal::empty_clipboard();
  bool wrote = put_text(text);
  pal::close_clipboard();
  return wrote;
}

bool put_json(tool::chars json) {
  return set(registered_format(json_format_slot),
             pal::global_copy(pal::block_bytes(reinterpret_cast<const uint8_t*>(json.start), json.length)));
}

bool put_cf_html(tool::bytes html) {
  return set(html_format(), pal::narrow_block(std::string_view(reinterpret_cast<const char*>(html.start), html.length)));
}

pal::global_memory dropfiles_of(const tool::array<tool::wstring>& entries) {
  std::vector<std::u16string> list;
  for (const tool::wstring& e : entries) {
    tool::wstring path = e;
    // A "file://" URL is the URL text of a path (the drop target's form): its rest, decoded.
    if (tool::like(e.view(), u"file://*")) path = e.length() < 8 ? tool::wstring() : tool::url::unescape(tool::to_utf8(e.view().sub(7)).view());
    // An empty entry would end the list for its readers: it is left out.
    if (!path.is_empty()) list.emplace_back(path.c_str(), path.length());
  }
  return pal::make_dropfiles(list);
}

bool put_files(const tool::array<tool::wstring>& entries) { return set(pal::CF_HDROP, dropfiles_of(entries)); }

}  // namespace html::clipboard

bool html::clipboard::data::put() const {
  if (!open_clipboard()) return false;
  bool wrote = false;
  for (const tool::handle<item>& it : items) {
    switch (it->kind) {
      case cf_text: wrote |= put_text(static_cast<text_item*>(it.ptr())->text.view()); break;
      case cf_html: {
        tool::array<tool::byte> block;
        cf_html_of(*static_cast<html_item*>(it.ptr()), block);
        if (!block.is_empty()) wrote |= put_cf_html(block.as_slice());
        break;
      }
      case cf_file: wrote |= put_files(static_cast<file_item*>(it.ptr())->files); break;
      case cf_picture:
        if (gool::image* picture = static_cast<image_item*>(it.ptr())->image.ptr()) wrote |= put_image(*picture);
        break;
      case cf_link: {
        auto* link = static_cast<link_item*>(it.ptr());
        wrote |= put_link(link->url.view(), link->caption.view());
        break;
      }
      case cf_json: wrote |= put_json(static_cast<json_item*>(it.ptr())->text.view()); break;
      default: break;
    }
  }
  pal::close_clipboard();
  return wrote;
}
