// gool::animated_image: the frames of an animated GIF or APNG, composed onto one canvas per
// viewer (the element showing it), frame by frame, with the disposal each frame asked for.
#pragma once

#include <cstdint>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace gool {

class graphics;

class animated_image : public image {
 public:
  struct frame {
    int32_t x = 0, y = 0;  // position on the canvas
    // The disposal the previous frame asked for: 0 none given, 1 keep, 2 restore to background,
    // 3 restore to previous.
    int32_t dispose = 0;
    int32_t delay = 0;    // milliseconds
    int32_t replace = 0;  // 1 replaces the covered pixels, 0 blends over them
    tool::handle<image> img;
    uint8_t restored = 0;  // 1 once the area of this frame was restored to what it covered
  };

  struct playback {
    int32_t loops = 0;   // passes completed
    int32_t index = -1;  // current frame, -1 before the first
    const void* viewer = nullptr;
    tool::handle<bitmap> canvas;
    // What the canvas held under the current frame, kept when the next frame asks to restore it.
    tool::handle<bitmap> saved;
    geom::point_t<int> saved_at;
  };

  int32_t width = 0, height = 0;  // the canvas
  int32_t loop_count = 0;         // 0 repeats for ever, n stops after n passes

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override {
    return t == tag() || t == image::tag() ? this : nullptr;
  }

  void add_frame(image* img, int32_t delay, int32_t dispose, geom::point_t<int> at,
                 int32_t replace);
  size_t frame_count() const { return frames.size(); }
  const frame& frame_at(size_t i) const { return frames[i]; }

  // The viewer's playback; a new viewer gets one, advanced to frame 0.
  playback& state_for(const void* viewer);
  // Composes the next frame onto the playback's canvas.
  void advance(playback& pb);
  // Advances the viewer (at most once per frame) until frame n is current; its canvas or null.
  tool::handle<bitmap> frame_image(int n, const void* viewer);
  tool::handle<image> first_frame() const;
  // The canvas of the viewer's current frame.
  tool::handle<bitmap> frame_bitmap(graphics* surface, const void* viewer);

  // The viewer's next frame and how long it shows: 0 without frames or once the playback has
  // ended (its passes reached loop_count), 100000 for a single frame, else the frame's delay
  // capped at 100000 ms. A viewer without a playback gets one at frame 0; others advance a frame.
  int32_t next_frame_delay(const void* viewer);
  // Removes every playback of the viewer, last to first, with its canvas.
  void drop_state(const void* viewer);
  // Removes the playback at the index and answers it; the ones behind move down. An index with no
  // playback answers an empty record whose viewer is all ones.
  playback remove_state_at(size_t index);
  size_t state_count() const { return playbacks.size(); }

  bool is_animating(const void* viewer) override;
  geom::point_t<int> size() const override { return {width, height}; }
  void drop_caches() override;
  bool show_frame(int index, const void* viewer) override { return frame_image(index, viewer); }
  tool::handle<bitmap> to_bitmap(const void*, geom::point_t<int>) override { return nullptr; }

 private:
  tool::array<frame> frames;
  tool::array<playback> playbacks;
};

}  // namespace gool
