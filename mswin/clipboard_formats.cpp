// Which kinds the clipboard holds and reading all wanted kinds at once: the registered-format
// table, the format-to-kind map and `get`.
#include <atomic>
#include <vector>

#include "mswin/clipboard.h"
#include "mswin/clipboard_access.h"
#include "pal/window/clipboard.h"

namespace html::clipboard {

namespace {

uint32_t kind_of(uint32_t format) {
  if (format == pal::CF_TEXT || format == pal::CF_UNICODETEXT) return cf_text;
  if (format == pal::CF_HDROP) return cf_file;
  // The system lists CF_BITMAP for a CF_DIB too.
  if (format == pal::CF_BITMAP) return cf_picture;
  if (format == html_format()) return cf_html;
  if (format == registered_format(url_format_slot)) return cf_link;
  if (format == registered_format(json_format_slot)) return cf_json;
  return 0;
}

}  // namespace

uint32_t registered_format(registered slot) {
  static const char16_t* const names[registered_count] = {pal::html_format_name, pal::url_format_name,
                                                          pal::file_group_descriptor_name, pal::file_contents_name,
                                                          pal::json_format_name};
  static std::atomic<uint32_t> ids[registered_count];
  if (slot >= registered_count) return 0;
  uint32_t id = ids[slot].load(std::memory_order_acquire);
  if (!id) {
    id = pal::register_clipboard_format(names[slot]);
    ids[slot].store(id, std::memory_order_release);
  }
  return id;
}

int enum_formats(const std::function<bool(uint32_t kind)>& take) {
  html_format();
  if (available_formats() == 0 || !open_clipboard()) return 0;
  uint32_t taken = 0;
  for (uint32_t f = pal::enum_clipboard_formats(0); f; f = pal::enum_clipboard_formats(f)) {
    uint32_t kind = kind_of(f);
    if (!kind || (taken & kind)) continue;
    if (take(kind)) taken |= kind;
  }
  return pal::close_clipboard() ? 1 : 0;
}

tool::handle<data> get(uint32_t wanted) {
  std::vector<uint32_t> kinds;
  enum_formats([&](uint32_t kind) {
    if (wanted & kind) kinds.push_back(kind);
    return true;
  });
  tool::handle<data> out(new data());
  for (auto k = kinds.rbegin(); k != kinds.rend(); ++k) {
    switch (*k) {
      case cf_text: {
        tool::wstring text;
        get_text(text);
        out->set_item(new text_item(text.view()));
        break;
      }
      case cf_html: {
        tool::array<tool::byte> block;
        get_html(block);
        out->set_item(html_item_from_cf_html(block.as_slice()).ptr());
        break;
      }
      case cf_link: {
        tool::wstring url, caption;
        get_link(url, caption);
        // A link written without a caption has no descriptor: its caption stays empty.
        if (!available(registered_format(file_group_descriptor_slot))) caption.clear();
        out->set_item(new link_item(caption.view(), url.view()));
        break;
      }
      case cf_file: {
        tool::array<tool::wstring> files;
        if (get_files(files)) out->set_item(new file_item(files));
        break;
      }
      case cf_json: {
        tool::array<tool::byte> bytes;
        if (get_json(bytes))
          out->set_item(new json_item(tool::chars(reinterpret_cast<const char*>(bytes.head()), bytes.size())));
        break;
      }
      case cf_picture: {
        tool::handle<gool::image> picture;
        if (image_from_dib(picture)) out->set_item(new image_item(picture.ptr()));
        break;
      }
    }
  }
  return out;
}

}  // namespace html::clipboard
