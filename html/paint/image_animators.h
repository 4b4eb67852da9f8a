// Image animators: an element's animated background or foreground image played at its frame
// delays. Each element showing an animated image has its own playback inside the image; its
// animator moves that playback on and ends when the element stops showing the image, is hidden
// from view, or pins a frame with its frame property.
#pragma once

#include <cstdint>

#include "gool/animated_image.h"
#include "html/paint/animation.h"
#include "tool/handle.h"

namespace html {

class image_animator : public animation {
 public:
  // A derived animator answers its own type and this one's.
  static const void* tag();
  virtual bool is_type(const void* t) const { return t == tag(); }

  const char* name() const override { return "image"; }
  bool stop_when_hidden(html::view*, html::element*) override { return false; }
  // Takes the element's current image and steps at once.
  int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override;
  // 0 (the end) when the element is not shown or shows another image, and when a frame is pinned
  // (that frame is shown); else the delay of the next frame, with the element refreshed.
  int32_t step(html::view* v, html::element* e, int32_t now) override;
  // The element's playback is dropped from the image.
  void stop(html::view* v, html::element* e) override;
  // Asks for a timer tick in 16 ms; draws nothing itself.
  bool draw(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> at) override;

  // Replaces the image played, releasing a different one.
  void set_image(gool::animated_image* img) { image = img; }
  tool::handle<gool::animated_image> image;

 protected:
  // The image the element shows in the animator's layer (null when it shows none or a still one),
  // and the layer's frame setting (unset and inherit read as 0).
  virtual gool::animated_image* shown_image(html::view* v, html::element* e) = 0;
  virtual int32_t frame_setting(html::view* v, html::element* e) = 0;
};

class fore_image_animator final : public image_animator {
 public:
  static const void* tag();
  bool is_type(const void* t) const override { return t == tag() || image_animator::is_type(t); }
  tool::chars type_name() const override { return tool::chars("fore_image_animator"); }

 protected:
  gool::animated_image* shown_image(html::view* v, html::element* e) override;
  int32_t frame_setting(html::view* v, html::element* e) override;
};

class back_image_animator final : public image_animator {
 public:
  static const void* tag();
  bool is_type(const void* t) const override { return t == tag() || image_animator::is_type(t); }
  tool::chars type_name() const override { return tool::chars("back_image_animator"); }

 protected:
  gool::animated_image* shown_image(html::view* v, html::element* e) override;
  int32_t frame_setting(html::view* v, html::element* e) override;
};

// The first animation of the element's chain whose type test accepts the tag, or null.
image_animator* find_image_animator(html::element* e, const void* tag);

}  // namespace html
