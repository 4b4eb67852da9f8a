// Composing animation frames: disposal of the previous frame's area, replace or blend, a clean
// canvas at the start of every pass, and passes counted at the wrap.
#include "gool/animated_image.h"

#include <algorithm>

namespace gool {

namespace {
tool::handle<bitmap> frame_pixels(const animated_image::frame& f) {
  return f.img ? f.img->to_bitmap(nullptr, f.img->size()) : nullptr;
}

geom::rect_t<int> frame_area(const animated_image::frame& f) {
  return geom::rect_t<int>({f.x, f.y}, f.img ? f.img->size() : geom::point_t<int>());
}
}  // namespace

const void* animated_image::tag() {
  static const char t = 0;
  return &t;
}

void animated_image::add_frame(image* img, int32_t delay, int32_t dispose, geom::point_t<int> at,
                               int32_t replace) {
  frame f;
  f.x = at.x;
  f.y = at.y;
  f.dispose = dispose;
  f.delay = delay;
  f.replace = replace;
  f.img = img;
  frames.push(f);
}

animated_image::playback& animated_image::state_for(const void* viewer) {
  for (size_t i = playbacks.size(); i-- > 0;)
    if (playbacks[i].viewer == viewer) return playbacks[i];
  playback pb;
  pb.viewer = viewer;
  size_t i = playbacks.push(pb);
  advance(playbacks[i]);
  return playbacks[i];
}

void animated_image::advance(playback& pb) {
  int32_t count = int32_t(frames.size());
  int32_t index = pb.index + 1;
  bool wrapped = index >= count && pb.index >= 0;
  if (index >= count) index = 0;
  pb.index = index;
  if (wrapped) ++pb.loops;

  tool::handle<bitmap> canvas = pb.canvas;
  if (!canvas) {
    canvas = new bitmap({width, height}, true, true);
  } else if (wrapped) {
    // Every pass starts from a clear canvas, as the first one did.
    canvas->fill(0);
    pb.saved = nullptr;
  }
  if (count == 0) {
    pb.canvas = canvas;
    return;
  }
  frame& f = frames[size_t(index)];

  if (index != 0) {
    frame& p = frames[size_t(index - 1)];
    geom::rect_t<int> area = frame_area(p) & geom::rect_t<int>(0, 0, width - 1, height - 1);
    if (f.dispose == 2 && !area.empty()) {
      for (int y = area.top; y <= area.bottom; ++y)
        std::fill_n(canvas->row(y) + area.left, area.width(), argb(0));
      canvas->bump_generation();
    } else if (f.dispose == 3 && pb.saved) {
      canvas->copy_rect(*pb.saved, pb.saved_at, {0, 0, pb.saved->width - 1, pb.saved->height - 1});
      p.restored = 1;
    }
  }
  pb.saved = nullptr;

  // Keep what this frame covers when the next frame asks to restore it.
  if (index + 1 < count && frames[size_t(index + 1)].dispose == 3) {
    geom::rect_t<int> area = frame_area(f) & geom::rect_t<int>(0, 0, width - 1, height - 1);
    if (!area.empty()) {
      pb.saved = new bitmap(area.size(), true, true);
      pb.saved->copy_rect(*canvas, {0, 0}, area);
      pb.saved_at = area.origin();
    }
  }

  if (tool::handle<bitmap> pixels = frame_pixels(f)) {
    geom::rect_t<int> from(0, 0, pixels->width - 1, pixels->height - 1);
    if (f.replace == 1 || index == 0)
      canvas->copy_rect(*pixels, {f.x, f.y}, from);
    else
      canvas->blend_rect(*pixels, {f.x, f.y}, from);
  }
  pb.canvas = canvas;
}

tool::handle<bitmap> animated_image::frame_image(int n, const void* viewer) {
  playback& pb = state_for(viewer);
  for (size_t k = 0; k < frames.size() && pb.index != n; ++k) advance(pb);
  return pb.canvas;
}

tool::handle<image> animated_image::first_frame() const {
  return frames.size() ? frames[0].img : nullptr;
}

tool::handle<bitmap> animated_image::frame_bitmap(graphics*, const void* viewer) {
  return state_for(viewer).canvas;
}

int32_t animated_image::next_frame_delay(const void* viewer) {
  constexpr int32_t longest = 100000;
  if (frames.size() == 0) return 0;
  bool known = false;
  for (const playback& pb : playbacks) known = known || pb.viewer == viewer;
  playback& pb = state_for(viewer);
  if (known) advance(pb);
  if (loop_count > 0 && pb.loops >= loop_count) return 0;
  if (pb.index < 0 || size_t(pb.index) >= frames.size()) return 0;
  if (frames.size() == 1) return longest;
  return std::clamp(frames[size_t(pb.index)].delay, 0, longest);
}

void animated_image::drop_state(const void* viewer) {
  for (size_t i = playbacks.size(); i-- > 0;)
    if (playbacks[i].viewer == viewer) remove_state_at(i);
}

animated_image::playback animated_image::remove_state_at(size_t index) {
  playback out;
  if (index >= playbacks.size()) {
    out.viewer = reinterpret_cast<const void*>(~uintptr_t(0));
    return out;
  }
  out = playbacks[index];
  playbacks.remove(index);
  return out;
}

bool animated_image::is_animating(const void* viewer) {
  if (loop_count == 0) return true;
  return frames.size() > 1 && state_for(viewer).loops < loop_count;
}

void animated_image::drop_caches() {
  image::drop_caches();
  for (playback& pb : playbacks)
    if (pb.canvas) pb.canvas->drop_caches();
}

}  // namespace gool
