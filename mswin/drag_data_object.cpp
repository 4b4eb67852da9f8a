// The data object of a drag this process starts: the format list in item order and GetData's
// layouts. Every block is a fresh copy; a block that cannot be had is E_OUTOFMEMORY.
#include "mswin/drag_data_object.h"

#include <string>

#include "gool/image_writer.h"
#include "mswin/application.h"
#include "mswin/clipboard.h"
#include "tool/codepage.h"

namespace html {

namespace {

using namespace html::clipboard;

pal::format_record record(uint32_t format) { return pal::format_record{format}; }

std::u16string_view units(const tool::wstring& s) { return std::u16string_view(s.c_str(), s.length()); }

// A filled block, or E_OUTOFMEMORY.
pal::hresult answer(pal::global_memory block, pal::global_memory& out) {
  out = std::move(block);
  return out ? pal::S_OK : pal::E_OUTOFMEMORY;
}

// The name the descriptor gives: the image's URL (ANSI text), "image.png" for an image without
// one, else a captioned link's caption with ".url"; empty when the data has neither.
std::u16string descriptor_name(const data& d) {
  if (image_item* image = d.get_image_item()) {
    const tool::string& url = image->image ? image->image->url : tool::string();
    if (url.is_empty()) return u"image.png";
    return std::u16string(units(tool::ansi_to_wide(url.view())));
  }
  if (link_item* link = d.get_link_item(); link && !link->caption.is_empty())
    return std::u16string(units(link->caption)) + u".url";
  return {};
}

// The image as a PNG file: its own pixels when it is a bitmap, else drawn into one first.
pal::global_memory png_of(gool::image& picture) {
  tool::array<tool::byte> bytes;
  if (!gool::png_writer(bytes).write(picture, 0)) {
    pal::global_memory dib = mswin::application::make_dib(picture);
    tool::handle<gool::image> drawn = dib ? image_from_packed_dib(tool::bytes(dib->data(), dib->size())) : nullptr;
    bytes.clear();
    if (!drawn || !gool::png_writer(bytes).write(*drawn, 0)) return nullptr;
  }
  return pal::global_copy(pal::block_bytes(bytes.head(), bytes.size()));
}

}  // namespace

drag_data_object::drag_data_object(html::clipboard::data* d) : data(d) {
  if (!d) return;
  for (const tool::handle<item>& it : d->items) {
    switch (it->kind) {
      case cf_text:
        offered.push_back(record(pal::CF_TEXT));
        offered.push_back(record(pal::CF_UNICODETEXT));
        break;
      case cf_html: offered.push_back(record(html_format())); break;
      case cf_link:
        offered.push_back(record(registered_format(url_format_slot)));
        if (!static_cast<link_item*>(it.ptr())->caption.is_empty())
          offered.push_back(record(registered_format(file_group_descriptor_slot)));
        break;
      case cf_json: offered.push_back(record(registered_format(json_format_slot))); break;
      case cf_file: offered.push_back(record(pal::CF_HDROP)); break;
      case cf_picture:
        offered.push_back(record(registered_format(file_group_descriptor_slot)));
        offered.push_back(record(registered_format(file_contents_slot)));
        break;
      default: break;
    }
  }
}

uint32_t drag_data_object::release() {
  uint32_t left = --references;
  if (!left) delete this;
  return left;
}

pal::hresult drag_data_object::query_get_data(const pal::format_record& asked) {
  for (const pal::format_record& r : offered)
    if (pal::record_matches(r, asked)) return pal::S_OK;
  return pal::S_FALSE;
}

pal::hresult drag_data_object::get_data(const pal::format_record& asked, pal::global_memory& out) {
  out = nullptr;
  if (query_get_data(asked) != pal::S_OK || !data) return pal::DV_E_FORMATETC;
  const uint32_t f = asked.format;
  if (f == html_format()) {
    html_item* h = data->get_html_item();
    if (!h) return pal::DV_E_FORMATETC;
    tool::array<tool::byte> block;
    cf_html_of(*h, block);
    if (block.is_empty()) return pal::DV_E_FORMATETC;
    return answer(pal::narrow_block(std::string_view(reinterpret_cast<const char*>(block.head()), block.size())), out);
  }
  if (f == pal::CF_TEXT || f == pal::CF_UNICODETEXT) {
    text_item* t = data->get_text_item();
    if (!t) return pal::DV_E_FORMATETC;
    if (f == pal::CF_UNICODETEXT) return answer(pal::utf16_block(units(t->text)), out);
    tool::string ansi = tool::wide_to_ansi(t->text.view());
    return answer(pal::narrow_block(std::string_view(ansi.c_str(), ansi.length())), out);
  }
  if (f == registered_format(json_format_slot)) {
    json_item* j = data->get_json_item();
    if (!j) return pal::DV_E_FORMATETC;
    return answer(pal::global_copy(pal::block_bytes(reinterpret_cast<const uint8_t*>(j->text.c_str()), j->text.length())), out);
  }
  if (f == registered_format(url_format_slot)) {
    link_item* l = data->get_link_item();
    if (!l) return pal::DV_E_FORMATETC;
    return answer(pal::utf16_block(units(l->url)), out);
  }
  if (f == registered_format(file_group_descriptor_slot)) {
    std::u16string name = descriptor_name(*data);
    if (name.empty()) return pal::DV_E_FORMATETC;
    return answer(pal::make_file_group_descriptor(name), out);
  }
  if (f == registered_format(file_contents_slot)) {
    image_item* image = data->get_image_item();
    if (!image || !image->image) return pal::DV_E_FORMATETC;
    return answer(png_of(*image->image), out);
  }
  if (f == pal::CF_HDROP) {
    file_item* files = data->get_file_item();
    if (!files) return pal::DV_E_FORMATETC;
    return answer(dropfiles_of(files->files), out);
  }
  return pal::DV_E_FORMATETC;
}

pal::hresult drag_data_object::enum_formats(uint32_t direction, std::vector<pal::format_record>& out) {
  out.clear();
  if (direction != pal::DATADIR_GET) return pal::E_NOTIMPL;
  out = offered;
  return pal::S_OK;
}

pal::hresult drag_data_object::get_canonical_format(const pal::format_record& in, pal::format_record& out) {
  out = in;
  return pal::DATA_S_SAMEFORMATETC;
}

}  // namespace html
