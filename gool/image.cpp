// The image base: format names, backend records on both lists, the data URL.
#include "gool/image.h"

#include "tool/base64.h"
#include "tool/stream.h"

namespace gool {

tool::chars image_format_mime_type(int32_t format) {
  switch (format) {
    case format_png: return "image/png";
    case format_jpeg: return "image/jpeg";
    case format_gif: return "image/gif";
    case format_bgra: return "image/bmp";
    case format_svg: return "image/svg";
    case format_ico: return "image/vnd.microsoft.icon";
    case format_webp: return "image/webp";
    default: return tool::chars();
  }
}

const void* image::tag() {
  static const char t = 0;
  return &t;
}

image::~image() { image::drop_caches(); }

cache_record* image::backend_cache_for(cache_owner* surface) {
  for (cache_record* r = records; r; r = r->next_of_image)
    if (r->surface == surface) return r;
  auto* r = new cache_record();
  r->surface = surface;
  r->img = this;
  r->next_of_surface = surface->records;
  surface->records = r;
  r->next_of_image = records;
  records = r;
  return r;
}

namespace {
// Takes the record out of the list that starts at head and runs through `next`.
void unlink(cache_record*& head, cache_record* r, cache_record* cache_record::*next) {
  for (cache_record** at = &head; *at; at = &((*at)->*next))
    if (*at == r) {
      *at = r->*next;
      return;
    }
}
}  // namespace

void image::drop_caches() {
  cache_record* r = records;
  records = nullptr;
  while (r) {
    cache_record* next = r->next_of_image;
    unlink(r->surface->records, r, &cache_record::next_of_surface);
    delete r;  // releases the backend object
    r = next;
  }
}

void cache_owner::release_records() {
  cache_record* r = records;
  records = nullptr;
  while (r) {
    cache_record* next = r->next_of_surface;
    unlink(r->img->records, r, &cache_record::next_of_image);
    delete r;
    r = next;
  }
}

tool::string image::to_data_url() {
  tool::bytes data = source_bytes();  // may encode the pixels and set the format
  if (data.empty() || format == format_platform) return {};
  tool::chars mime = image_format_mime_type(format);
  tool::array<char> text;
  tool::mem_stream_o<char> out(text);
  tool::chars head = "data:";
  tool::chars tail = ";base64,";
  out.write(head.start, head.length);
  out.write(mime.start, mime.length);
  out.write(tail.start, tail.length);
  if (!tool::base64_encode(data, out)) return {};
  return tool::string(text.head(), text.size());
}

}  // namespace gool
