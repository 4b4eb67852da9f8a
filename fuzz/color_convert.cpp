// Fuzz target: a colour-space code, a frame size, a part rectangle and frame bytes from the input,
// through a converter straight and through both render paths of a video destination. The frame
// bytes end at a page the process may not read, and the converter's destination ends at one it
// may not write, so any access past either faults. After each input: a whole frame was taken only
// when the bytes cover the layout, and the frame bitmap kept its size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_page.h"
#include "fuzz/input_reader.h"
#include "gool/color_space_converter.h"
#include "html/behaviors/media/video_ctl.h"

namespace {

// `size` bytes (or pixels) ending exactly where an inaccessible page begins.
struct guarded {
  uint8_t* base = nullptr;
  size_t mapped = 0;
  uint8_t* start = nullptr;
  explicit guarded(size_t size) {
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_t body = (size + page - 1) / page * page;
    mapped = body + page;
    void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) __builtin_trap();
    base = static_cast<uint8_t*>(m);
    mprotect(base + body, page, PROT_NONE);
    start = base + body - size;
  }
  ~guarded() { munmap(base, mapped); }
  guarded(const guarded&) = delete;
  guarded& operator=(const guarded&) = delete;
};

struct destination_host {
  fuzz_page::quiet_view* view = new fuzz_page::quiet_view();
  tool::handle<html::view> hold{view};
  tool::handle<html::document> doc = fuzz_page::parse(view, "<div></div>", 11);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static destination_host host;
  fuzz_input::reader in{data, size};
  int code = in.byte() % 12;
  int width = int(in.byte() % 70) - 2, height = int(in.byte() % 70) - 2;
  int px = int(int8_t(in.byte())), py = int(int8_t(in.byte()));
  int pw = int(in.byte() % 40) - 1, ph = int(in.byte() % 40) - 1;
  guarded frame(in.left);
  std::memcpy(frame.start, in.p, in.left);
  tool::bytes bytes(frame.start, in.left);

  // The converter alone, writing into exactly width x height pixels.
  if (width > 0 && height > 0) {
    size_t pixels = size_t(width) * size_t(height);
    guarded out(pixels * 4);
    auto converter = gool::make_color_space_converter(code, {width, height});
    bool converted = converter->convert(bytes, reinterpret_cast<gool::argb*>(out.start));
    if (converted && code >= 1 && code <= 4 && bytes.length < gool::color_space_frame_bytes(code, {width, height}))
      __builtin_trap();
  }

  // Both render paths of a destination on a live element.
  tool::handle<html::behavior::zero_video_ctl> video(new html::behavior::zero_video_ctl());
  video->attached(host.view, host.doc.ptr());
  if (video->start_streaming(width, height, code, nullptr)) {
    bool whole = video->render_frame(bytes.start, uint32_t(bytes.length));
    if (whole && bytes.length < gool::color_space_frame_bytes(code, {width, height})) __builtin_trap();
    video->render_frame_part(bytes.start, uint32_t(bytes.length), px, py, pw, ph);
    if (!video->frame || video->frame->width != width || video->frame->height != height) __builtin_trap();
    if (video->frame->pixel_count() != size_t(width) * size_t(height)) __builtin_trap();
    video->stop_streaming();
  }
  video->detached(host.view, host.doc.ptr());
  host.view->posted_events.clear();
  return 0;
}
