// gool::image: the base of every picture the engine shows, reference counted, with the URL it was
// loaded from, its format code, the encoded bytes it was decoded from, and the backend records
// of the surfaces that drew it.
#pragma once

#include <cstdint>

#include "gool/argb.h"
#include "gool/cache_record.h"
#include "gool/geom.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html {
class element;
}

namespace gool {

class bitmap;
class graphics;
class image_filter;
class svg_host;
struct expansion_params;

// Format codes: how an image was decoded.
enum image_format : int32_t {
  format_platform = 0,  // the platform decoder (JPEG and anything else it knows)
  format_png = 1,       // PNG and APNG
  format_jpeg = 2,
  format_gif = 3,
  format_bgra = 4,  // raw "BGRA" block
  format_svg = 5,
  format_ico = 6,
  format_webp = 7,
};

// The MIME type of a format code; empty for 0 and unknown codes.
tool::chars image_format_mime_type(int32_t format);

class image : public tool::resource_x<image> {
 public:
  int32_t format = format_platform;
  tool::string url;
  tool::array<tool::byte> source;  // the encoded bytes, empty when none were kept

  image() = default;
  ~image() override;

  // Each image class has a unique tag; an image answers its own and the image tag.
  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override { return t == tag() ? this : nullptr; }

  virtual tool::handle<image> make_blank(geom::point_t<int> /*size*/) { return nullptr; }
  virtual bool is_valid() const { return true; }
  virtual bool has_alpha() const { return false; }
  virtual bool is_animating(const void* /*viewer*/) { return false; }
  virtual bool reserved_flag() const { return false; }
  // The part of a composite picture with that id; plain pictures answer themselves.
  virtual tool::handle<image> fragment(tool::wchars /*id*/) { return this; }
  virtual tool::handle<bitmap> to_bitmap(const void* viewer, geom::point_t<int> size) = 0;
  // Draws the source part into the destination through the surface's render_image; nothing when
  // either rectangle is empty. Images that are not raster pictures draw themselves.
  virtual void draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source,
                    uint8_t opacity);
  virtual void draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source,
                           uint8_t opacity);
  // Nine-part drawing through the surface's draw_image_expanded.
  virtual void draw_expanded(graphics& g, geom::rect_t<int> area, const expansion_params& params,
                             geom::rect_t<int> source);
  // True with the premultiplied colour when every pixel of the rectangle is that colour.
  virtual bool solid_color(geom::rect_t<int> /*area*/, argb& /*out*/) { return false; }
  virtual geom::point_t<int> size_for(const html::element* /*e*/) { return size(); }
  virtual geom::point_t<int> size() const { return {}; }
  // Releases every backend record of this image.
  virtual void drop_caches();
  virtual void fill(argb /*straight_colour*/) {}
  virtual bool show_frame(int /*index*/, const void* /*viewer*/) { return false; }
  virtual bool is_bitmap() const { return false; }
  virtual bool is_vector() const { return false; }
  // The picture with a transformation chain applied; pictures without pixels answer themselves.
  virtual tool::handle<image> filtered(image_filter* /*chain*/) { return this; }
  virtual tool::handle<image> mirrored() { return this; }
  virtual tool::handle<image> transposed() { return this; }
  virtual uint32_t generation() const { return 0; }
  virtual tool::bytes source_bytes() { return source.as_slice(); }
  // "data:<mime>;base64,<bytes>" of the source bytes; empty without bytes or without a format.
  virtual tool::string to_data_url();

  // Decodes encoded bytes with the first reader that accepts them, then turns a bitmap upright by
  // its JPEG orientation; the result carries the URL and the reader's format code. Null for 4
  // bytes or fewer and for bytes no reader accepts. Only the SVG reader uses the host.
  static tool::handle<image> create_from_bytes(tool::bytes data, tool::chars url,
                                               svg_host* host = nullptr);
  // As create_from_bytes, keeping the array as the image's source bytes on success.
  static tool::handle<image> create_from_data(const tool::array<tool::byte>& data, tool::chars url,
                                              svg_host* host = nullptr);

  // The record of this surface, made and put at the head of both lists when there is none.
  cache_record* backend_cache_for(cache_owner* surface);
  cache_record* first_record() const { return records; }

 private:
  friend class cache_owner;
  cache_record* records = nullptr;
};

}  // namespace gool
