// html::behavior::lottie_ctl ("lottie"): plays a JSON vector animation in its element. The JSON is
// loaded through the view, parsed and rasterised by rlottie; each frame becomes the element's
// foreground image. Steps run on the view's animation timer at the animation's frame rate scaled
// by `speed`, rendering the next frame on rlottie's workers while the current one shows. Script
// drives it through the passport "lottie"; "param" children and `update` override colours,
// opacities and transforms of the animation's parts.
#pragma once

#include <rlottie_capi.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gool/bitmap.h"
#include "html/paint/animation.h"
#include "html/view/ctl.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html::behavior {

// Owns an rlottie animation: destroying it waits for its render in flight.
struct lottie_animation_deleter {
  void operator()(Lottie_Animation* a) const { lottie_animation_destroy(a); }
};

class lottie_ctl : public html::ctl {
 public:
  // An animation rlottie parses is refused with more frames than this, or with a rate whose frame
  // time does not fit 31 bits: the frame cache and the delays stay bounded.
  static constexpr size_t max_frames = 1u << 20;
  // Frames are rendered only while render_width × render_height stays within this many pixels.
  static constexpr int64_t max_render_pixels = int64_t(1) << 24;

  // The animation face: the view steps the player through it.
  class animator : public html::animation {
   public:
    explicit animator(lottie_ctl* owner) : player(owner) {}
    tool::chars type_name() const override { return tool::chars("html::behavior::lottie_ctl::animator"); }
    const char* name() const override { return "lottie"; }
    int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override;
    int32_t step(html::view* v, html::element* e, int32_t now) override;
    void stop(html::view* v, html::element* e) override;
    gool::image* foreground_image() override;
    lottie_ctl* player;  // cleared when the player goes first
  };

  lottie_ctl();
  ~lottie_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::lottie_ctl"); }
  tool::chars name() const override { return tool::chars("lottie"); }
  int control_kind() override { return 39; }
  bool is_control() const override { return false; }

  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_size(html::view* v, html::element* e) override;
  void on_attribute_change(html::view* v, html::element* e, int attribute_id) override;
  gool::image* foreground_image(html::view*, html::element*) override { return frame.ptr(); }
  vom_passport_t* asset_get_passport() override;

  // ---- What script and the element call
  // Starts loading the URL as it is: false when it is the URL loaded already, else what the
  // view's loader answers. An empty URL drops the picture and stops.
  bool load(tool::chars url_text);
  // The bytes of an animation arrived from `final_url`; one rlottie cannot read, or one without
  // frames or frame rate, changes nothing. Answers whether it was taken.
  bool take_animation(tool::bytes data, tool::chars final_url);
  // Plays the segment [from, to): integers are frames, floats positions 0..1, anything else the
  // animation's ends. False without an animation or while playing already.
  bool play(const tool::value& from, const tool::value& to);
  // Stops playing: false when nothing played; true without an element.
  bool stop();
  // Shows frame n (modulo the frame count) rendered at once; false without an animation.
  bool show_frame(int32_t n);
  // "frame" and "position" writes: stop, then show.
  bool set_frame(int32_t n);
  bool set_position(double p);
  // Sets an override of a property for the key path: false for an unknown name or a value of
  // the wrong kind.
  bool update(tool::chars path, tool::wchars property, const tool::value& v);
  // The frame at a position, the position taken within 0..1.
  int32_t frame_at_position(double p);
  // [name, start frame, end frame] per marker, in file order.
  tool::value markers() const;

  // ---- The steps
  // Advances one frame: false when playing should end.
  bool advance();
  // One animation step: the delay to the next, 0 to end.
  int32_t step_once(html::view* v);
  // max(16, frame_time / max(speed, 0.001)) in ms.
  int32_t step_delay() const;
  // The render size from the natural size, the box and foreground-width; resets the cache when
  // it changes.
  void compute_render_size();
  // Empties the cache, then gives it frame_count slots while looping.
  void reset_cache();
  // Waits for the asynchronous render in flight, if any.
  void settle();

  html::view* view = nullptr;
  html::element* element = nullptr;
  tool::string url;
  bool loop = false;
  bool autoplay = false;
  float speed = 1.0f;
  bool playing = false;
  bool forward = true;
  int32_t current_frame = 0;
  int32_t frame_count = 0;
  int32_t segment_start = 0;
  int32_t segment_end = 0;
  uint32_t frame_time = 0;
  uint32_t duration_ms = 0;
  int32_t render_width = 0;
  int32_t render_height = 0;
  std::unique_ptr<Lottie_Animation, lottie_animation_deleter> animation;
  // The animation's asynchronous render into next_frame has been asked for and not waited for:
  // rlottie keeps its future, the flush waits for it once.
  bool render_pending = false;
  tool::handle<gool::bitmap> frame;
  tool::handle<gool::bitmap> next_frame;
  tool::array<tool::handle<gool::bitmap>> frame_cache;
  tool::handle<animator> face;

 private:
  // A blank frame bitmap of the render size, or null when that size is empty or too large.
  tool::handle<gool::bitmap> make_frame() const;
  void post_loop_event();
  void apply_params();
  void refresh();
};

// rlottie's image hooks: the bytes decoded by the engine's readers into a copy of the bitmap's
// premultiplied 32-bit pixels allocated with malloc (components 0), or null; and its release.
unsigned char* lottie_load_image(const char* bytes, size_t length, int* width, int* height, int* components);
void lottie_free_image(unsigned char* buffer);

// Sets the maker of "lottie".
void register_lottie_maker();

}  // namespace html::behavior
