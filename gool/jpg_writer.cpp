// The JPEG writer over libjpeg: RGB rows un-premultiplied from the bitmap (alpha dropped) at the
// caller's quality. libjpeg reports errors through our handler, which jumps back here so that a
// failed save answers 0 and the process runs on; the output array is changed only on success.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <csetjmp>
#include <memory>
#include <vector>

#include "gool/bitmap.h"
#include "gool/image_writer.h"

namespace gool {

namespace {

struct error_jump {
  jpeg_error_mgr base;
  jmp_buf back;
};

void jump_back(j_common_ptr info) { longjmp(reinterpret_cast<error_jump*>(info->err)->back, 1); }
void no_message(j_common_ptr) {}

// Pieces of the file go through a 256-byte buffer into a vector of our own.
struct destination {
  jpeg_destination_mgr base;
  std::vector<tool::byte>* file;
  JOCTET buffer[256];
};

void start_destination(j_compress_ptr c) {
  auto* d = reinterpret_cast<destination*>(c->dest);
  d->base.next_output_byte = d->buffer;
  d->base.free_in_buffer = sizeof d->buffer;
}
boolean empty_buffer(j_compress_ptr c) {
  auto* d = reinterpret_cast<destination*>(c->dest);
  d->file->insert(d->file->end(), d->buffer, d->buffer + sizeof d->buffer);
  start_destination(c);
  return TRUE;
}
void end_destination(j_compress_ptr c) {
  auto* d = reinterpret_cast<destination*>(c->dest);
  d->file->insert(d->file->end(), d->buffer, d->buffer + (sizeof d->buffer - d->base.free_in_buffer));
}

struct encode_state {
  pixel_view_t view;
  int quality = 0;
  std::vector<tool::byte> row;
  std::vector<tool::byte> file;
  error_jump errors;
  destination dest;
  jpeg_compress_struct info;
};

// Nothing with a destructor lives here: libjpeg may jump out of any call.
bool encode(encode_state& s) {
  s.info.err = jpeg_std_error(&s.errors.base);
  s.errors.base.error_exit = jump_back;
  s.errors.base.output_message = no_message;
  if (setjmp(s.errors.back)) {
    jpeg_destroy_compress(&s.info);
    return false;
  }
  jpeg_create_compress(&s.info);
  s.dest.base.init_destination = start_destination;
  s.dest.base.empty_output_buffer = empty_buffer;
  s.dest.base.term_destination = end_destination;
  s.dest.file = &s.file;
  s.info.dest = &s.dest.base;
  s.info.image_width = JDIMENSION(s.view.width);
  s.info.image_height = JDIMENSION(s.view.height);
  s.info.input_components = 3;
  s.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&s.info);
  jpeg_set_quality(&s.info, s.quality, TRUE);
  jpeg_start_compress(&s.info, TRUE);
  for (int y = 0; y < s.view.height; ++y) {
    const argb* line = s.view.pixels + size_t(y) * size_t(s.view.width);
    for (int x = 0; x < s.view.width; ++x) {
      argb p = unpremultiply(line[x]);
      s.row[size_t(x) * 3] = tool::byte(pixel_red(p));
      s.row[size_t(x) * 3 + 1] = tool::byte(pixel_green(p));
      s.row[size_t(x) * 3 + 2] = tool::byte(pixel_blue(p));
    }
    JSAMPROW rows[1] = {s.row.data()};
    jpeg_write_scanlines(&s.info, rows, 1);
  }
  jpeg_finish_compress(&s.info);
  jpeg_destroy_compress(&s.info);
  return true;
}

}  // namespace

size_t jpg_writer::write(image& picture, int quality) {
  if (!picture.is_valid()) return 0;
  tool::handle<bitmap> b = picture.to_bitmap(nullptr, picture.size());
  if (!b || !b->is_valid()) return 0;
  auto s = std::make_unique<encode_state>();
  s->view = b->pixel_view();
  if (!s->view.pixels) return 0;
  s->quality = quality;
  s->row.assign(size_t(s->view.width) * 3, 0);
  if (!encode(*s)) return 0;
  out.append(s->file.data(), s->file.size());
  return out.size();
}

}  // namespace gool
