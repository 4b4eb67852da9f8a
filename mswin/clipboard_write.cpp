// Writing to the clipboard: text as CF_UNICODETEXT and CF_TEXT, CF_HTML, file lists as CF_HDROP,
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
  set(pal::CF_UNICODETEXT, pal::utf16_block(std::u16string_view(text.start, text.length)));
  tool::string ansi = tool::wide_to_ansi(text);
  set(pal::CF_TEXT, pal::narrow_block(std::string_view(ansi.c_str(), ansi.length())));
  return true;
}

bool set_text(tool::wchars text) {
  if (!open_clipboard()) return false;
  put_text(text);
  pal::close_clipboard();
  return true;
}

bool replace_text(tool::wchars text) {
  if (!open_clipboard()) return false;
  pal::empty_clipboard();
  put_text(text);
  pal::close_clipboard();
  return true;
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
        const tool::string& html = static_cast<html_item*>(it.ptr())->html;
        wrote |= put_cf_html(tool::bytes(reinterpret_cast<const tool::byte*>(html.c_str()), html.length()));
        break;
      }
      case cf_file: wrote |= put_files(static_cast<file_item*>(it.ptr())->files); break;
      case cf_picture:
        if (gool::image* picture = static_cast<image_item*>(it.ptr())->image.ptr()) wrote |= put_image(*picture);
        break;
      default: break;  // links and JSON are not written
    }
  }
  pal::close_clipboard();
  return wrote;
}
