// Fuzz target: the decoding entry with every reader (a recording SVG host, the platform decoder
// through a stand-in application); animated results are advanced through every frame, and each
// result is saved as PNG and decoded again to the same size.
#include <cstddef>
#include <cstdint>

#include "gool/animated_image.h"
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/image.h"
#include "gool/image_limits.h"
#include "gool/image_writer.h"
#include "gool/path_image.h"
#include "gool/svg_host.h"
#include "pal/image_decoder.h"
#include "tool/debug_output.h"

namespace {

struct recording_host : gool::svg_host {
  size_t calls = 0;
  tool::handle<gool::image> load_svg(tool::bytes, tool::chars) override {
    ++calls;
    return nullptr;
  }
};

struct decoder_app : gool::application {
  tool::handle<pal::image_decoder> decoder{new pal::image_decoder()};
  tool::resource* imaging_factory() override { return decoder.ptr(); }
};

gool::application* fuzz_app() {
  static tool::handle<decoder_app> app(new decoder_app());
  return app.ptr();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (gool::set_image_pixel_limit(1 << 22),
                             gool::path_image::default_application = fuzz_app,
                             tool::set_debug_output({}), true);
  (void)ready;
  recording_host host;
  tool::handle<gool::image> img = gool::image::create_from_bytes(tool::bytes(data, size), "fuzz.svg", &host);
  if (!img) return 0;
  if (img->is_bitmap()) {
    auto& b = static_cast<gool::bitmap&>(*img);
    if (!b.is_valid() || b.width <= 0 || b.height <= 0) __builtin_trap();
    tool::array<tool::byte> png;
    if (gool::save_image(b, png, gool::format_png, 0) == 0) __builtin_trap();
    tool::handle<gool::image> again = gool::image::create_from_bytes(png.as_slice(), "again");
    if (!again || again->size() != b.size()) __builtin_trap();
  } else if (auto* anim = static_cast<gool::animated_image*>(img->interface_of(gool::animated_image::tag()))) {
    int viewer = 0;
    for (size_t i = 0; i < anim->frame_count(); ++i) {
      tool::handle<gool::bitmap> canvas = anim->frame_image(int(i), &viewer);
      if (!canvas || canvas->size() != anim->size()) __builtin_trap();
    }
  }
  return 0;
}
