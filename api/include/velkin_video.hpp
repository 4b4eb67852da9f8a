// Video frames from a native producer (C++ only, header-only, over velkin_asset.h). An element
// with the behaviour "video" offers a destination to the behaviours of its element when it is
// made; "custom-video" offers itself again on event 213 and hands itself to script as its
// "renderingSite". A producer keeps a reference to the destination, calls start_streaming once per
// stream and then pushes whole frames or parts from any thread; it releases its reference when
// done. Asking a destination for either interface name below answers the same object.
#pragma once

#ifndef __cplusplus
#error "velkin_video.hpp is C++ only"
#endif

#include <cstdint>

#include "velkin_asset.h"

namespace Velkin {

// The two interface names a destination answers in asset_get_interface.
inline constexpr const char* video_destination_interface = "velkin.video.destination";
inline constexpr const char* fragmented_video_destination_interface = "velkin.video.fragmented_destination";

// Frame layouts for start_streaming; any other code copies 32-bit pixels unchanged.
enum video_color_space : int {
  COLOR_SPACE_YV12 = 1,    // planar 4:2:0: Y, then V, then U (even sizes only)
  COLOR_SPACE_IYUV = 2,    // planar 4:2:0: Y, then U, then V (even sizes only)
  COLOR_SPACE_NV12 = 3,    // Y, then interleaved U, V pairs (even sizes only)
  COLOR_SPACE_YUY2 = 4,    // packed 4:2:2: Y0 U Y1 V
  COLOR_SPACE_RGB24 = 5,   // bytes R, G, B a pixel
  COLOR_SPACE_RGB555 = 6,  // little-endian 16-bit words, 5 bits a colour
  COLOR_SPACE_RGB565 = 7,  // little-endian 16-bit words, 5-6-5 bits
  COLOR_SPACE_RGB32 = 8,   // bytes B, G, R, A, straight alpha
  COLOR_SPACE_BGR32 = 9,   // bytes R, G, B, A, straight alpha
};

namespace om {

// An interface over the asset record: the record's four operations forward to the virtuals below.
// T keeps the records of different interfaces apart.
template <typename T>
class counted_interface : public vom_asset_t {
 public:
  virtual int32_t asset_add_ref() = 0;
  virtual int32_t asset_release() = 0;
  // Non-zero with a new reference in *out for a name the object answers.
  virtual int32_t asset_get_interface(const char* name, void** out) = 0;
  virtual vom_passport_t* asset_get_passport() = 0;

  vom_asset_t* as_asset() { return this; }

 protected:
  counted_interface() : vom_asset_t{&forwarders} {}
  counted_interface(const counted_interface&) = delete;
  counted_interface& operator=(const counted_interface&) = delete;
  virtual ~counted_interface() = default;

 private:
  static counted_interface* of(vom_asset_t* a) { return static_cast<counted_interface*>(a); }
  static inline const vom_asset_class_t forwarders = {
      [](vom_asset_t* a) { return of(a)->asset_add_ref(); },
      [](vom_asset_t* a) { return of(a)->asset_release(); },
      [](vom_asset_t* a, const char* name, void** out) { return of(a)->asset_get_interface(name, out); },
      [](vom_asset_t* a) { return of(a)->asset_get_passport(); },
  };
};

}  // namespace om

// The producer's own controls, which the element's script calls ("videoPlay", "videoPosition",
// "audioVolume" ...) reach. Each get_ operation answers true when it filled its out value.
class video_source : public om::counted_interface<video_source> {
 public:
  virtual bool play() = 0;
  virtual void stop() = 0;
  virtual void unload() = 0;
  virtual bool get_is_ended(bool& ended) = 0;
  virtual bool get_position(double& seconds) = 0;
  virtual void set_position(double seconds) = 0;
  virtual bool get_duration(double& seconds) = 0;
  virtual bool get_volume(double& volume) = 0;
  virtual void set_volume(double volume) = 0;
  virtual bool get_balance(double& balance) = 0;
  virtual void set_balance(double balance) = 0;
};

// Where whole frames go. Every call may come from any thread.
class video_destination : public om::counted_interface<video_destination> {
 public:
  // True while the element still shows the video; frames are refused once it is gone.
  virtual bool is_alive() = 0;
  // A new stream of frames of the size and layout (video_color_space), with the producer's
  // optional controls (the destination keeps a reference). False for a size the layout cannot
  // take (zero or negative, odd for the planar kinds) or larger than the engine's picture budget.
  virtual bool start_streaming(int frame_width, int frame_height, int color_space,
                               video_source* source = nullptr) = 0;
  // Ends the stream; the element reports "ended" once.
  virtual bool stop_streaming() = 0;
  // A whole frame in the stream's layout; false while no stream runs, once the element is gone,
  // or when `size` is shorter than a frame of the layout.
  virtual bool render_frame(const uint8_t* data, uint32_t size) = 0;
};

// A destination that also takes rectangles of the frame.
class fragmented_video_destination : public video_destination {
 public:
  // A width x height image in the stream's layout placed at (x, y) of the frame; what lies outside
  // the frame is cut off. False as for render_frame, for an empty part, a part wholly outside the
  // frame, or an odd part size for the planar kinds.
  virtual bool render_frame_part(const uint8_t* data, uint32_t size, int x, int y, int width, int height) = 0;
};

}  // namespace Velkin
