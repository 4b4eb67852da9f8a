// Reading text, CF_HTML, links and file lists from the clipboard. Each reader opens the clipboard
// itself, closes it on every path, and reads a block only within its size.
#include <vector>

#include "mswin/clipboard.h"
#include "mswin/clipboard_access.h"
#include "pal/window/clipboard.h"
#include "tool/codepage.h"
#include "tool/url.h"

namespace html::clipboard {

namespace {

// Units below 32 other than tab, LF and CR become '?'.
template <typename Char>
void mask_controls(Char* text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (text[i] < 32 && text[i] != 9 && text[i] != 10 && text[i] != 13) text[i] = Char('?');
}

tool::wstring wide(const std::u16string& s) { return tool::wstring(s.data(), s.size()); }

}  // namespace

bool open_clipboard() {
  install_clipboard_codecs();
  return pal::open_clipboard();
}

bool available(uint32_t format) {
  install_clipboard_codecs();
  return pal::is_clipboard_format_available(format);
}

int available_formats() {
  install_clipboard_codecs();
  return pal::count_clipboard_formats();
}

bool get_text(tool::wstring& out) {
  if (available(pal::CF_UNICODETEXT)) {
    if (!open_clipboard()) return false;
    if (pal::global_memory block = pal::get_clipboard_data(pal::CF_UNICODETEXT)) {
      std::u16string text = pal::utf16_text_of(pal::bytes_of(block));
      mask_controls(text.data(), text.size());
      out = wide(text);
    }
    pal::close_clipboard();
    return true;
  }
  if (available(pal::CF_TEXT) && open_clipboard()) {
    if (pal::global_memory block = pal::get_clipboard_data(pal::CF_TEXT)) {
      std::string text(pal::narrow_text_of(pal::bytes_of(block)));
      mask_controls(reinterpret_cast<unsigned char*>(text.data()), text.size());
      out = tool::ansi_to_wide(tool::chars(text.data(), text.size()));
    }
    pal::close_clipboard();
    return true;
  }
  return false;
}

bool get_html(tool::array<tool::byte>& out) {
  if (!available(html_format()) || !open_clipboard()) return false;
  pal::global_memory block = pal::get_clipboard_data(html_format());
  if (block) {
    std::string_view text = pal::narrow_text_of(pal::bytes_of(block));
    out.clear();
    out.append(reinterpret_cast<const tool::byte*>(text.data()), text.size());
    out.push(0);
  }
  pal::close_clipboard();
  return block != nullptr;
}

bool get_link(tool::wstring& url, tool::wstring& caption) {
  bool has_link = false;
  enum_formats([&](uint32_t kind) {
    has_link |= kind == cf_link;
    return true;
  });
  if (!has_link || !open_clipboard()) return false;
  url = wide(pal::utf16_text_of(pal::bytes_of(pal::get_clipboard_data(registered_format(url_format_slot)))));
  caption = url;
  if (pal::global_memory descriptor = pal::get_clipboard_data(registered_format(file_group_descriptor_slot)))
    caption = wide(pal::first_descriptor_name(pal::bytes_of(descriptor)));
  if (caption.like(u"*.url")) caption = tool::wstring(caption.view().sub(0, caption.length() - 4));
  if (caption.is_empty()) caption = tool::url::path_to_url(url.view());
  pal::close_clipboard();
  return !url.is_empty() && !caption.is_empty();
}

bool get_json(tool::array<tool::byte>& out) {
  uint32_t format = registered_format(json_format_slot);
  if (!available(format) || !open_clipboard()) return false;
  pal::global_memory block = pal::get_clipboard_data(format);
  if (block) {
    out.clear();
    out.append(reinterpret_cast<const tool::byte*>(block->data()), block->size());
  }
  pal::close_clipboard();
  return block != nullptr;
}

bool get_files(tool::array<tool::wstring>& out) {
  if (!available(pal::CF_HDROP) || !open_clipboard()) return false;
  std::vector<std::u16string> entries;
  pal::global_memory block = pal::get_clipboard_data(pal::CF_HDROP);
  bool ok = block && pal::read_dropfiles(pal::bytes_of(block), entries);
  pal::close_clipboard();
  if (!ok) return false;
  out.clear();
  for (const std::u16string& e : entries) out.push(wide(e));
  return true;
}

}  // namespace html::clipboard
