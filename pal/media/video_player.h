// pal::media::video_player: a clip opened with libavformat, its first video stream decoded with
// libavcodec on a thread of its own and handed, packed and in presentation order, to a video_sink
// at the times of a presentation clock. The first audio stream is decoded on the same thread,
// resampled by libswresample to 32-bit float stereo and played through an audio layer device; its
// frames played are then the clock, else the monotonic clock is. The sink sees what a renderer in a media graph sees: one
// format change before the first frame and after every change of layout or size, the start and
// stop of streaming, the end of the stream.
//
// Names are opened through a protocol whitelist: "file" for local paths, "http,https,tcp,tls" for
// web addresses; anything else (pipes, concatenations, sub-files, descriptors) is refused before
// FFmpeg sees it.
//
// Threads: the player's calls run on one owner thread. A decoder thread reads, decodes and packs
// frames a few ahead; the streaming thread delivers them. The sink is called on the streaming
// thread (formats and frames) and on the owner thread (start and stop). `stop_streaming` and the
// destructor join both threads; a sink that waits for a lock the owner may hold while it
// joins must give up when `stopping()` turns true.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;

namespace pal::media {

// Layout codes handed to the sink, those of gool::color_space_converter: 0 the plain 32-bit
// copy (bytes B, G, R, A), 2 YUV420 (I420), 3 NV12, 4 YUY2, 5 RGB24 (bytes R, G, B), 6 RGB555,
// 7 RGB565.
struct video_format {
  int code = 0;
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  bool operator==(const video_format&) const = default;
};

// The bytes a packed frame of the format holds.
size_t packed_frame_bytes(const video_format& f);

class video_sink {
 public:
  virtual ~video_sink() = default;
  // A new layout or size; false refuses it (its frames are then not delivered).
  virtual bool set_media_type(const video_format& format) = 0;
  // One packed frame of the last accepted format.
  virtual bool render_sample(const uint8_t* data, size_t size) = 0;
  virtual void on_start_streaming() = 0;
  virtual void on_stop_streaming() = 0;
  // The last frame has been delivered.
  virtual void on_end_of_stream() = 0;
};

// The soundtrack's level: `volume` in hundredths of a decibel (−10000 ... 0) is the gain
// 10^(volume / 2000) on both channels; `balance` (−10000 ... 10000) attenuates the other channel
// by 10^(−|balance| / 2000): a positive balance the left one, a negative one the right one.
void apply_level(float* stereo, uint32_t frames, int32_t volume, int32_t balance);

// Media time: 100 ns units.
using media_time = int64_t;
inline constexpr media_time media_units_per_second = 10 * 1000 * 1000;
inline media_time to_media_time(double seconds) { return media_time(seconds * 10 * 1000 * 1000); }

// How a URL may be opened: its FFmpeg name and protocol whitelist, or refused (empty name).
struct open_name {
  std::string name;
  std::string whitelist;
};
// A local path opens as "file:" + path with the whitelist "file"; "http" and "https" URLs as
// their text with "http,https,tcp,tls"; any other scheme is refused.
open_name name_for(const std::string& url_or_path, bool is_local_path);

class video_player {
 public:
  explicit video_player(video_sink* sink);
  ~video_player();
  video_player(const video_player&) = delete;
  video_player& operator=(const video_player&) = delete;

  // Opens and probes the name (see name_for); false with a reason in `error`.
  bool open(const open_name& name);
  bool is_open() const { return format_ctx != nullptr; }
  std::string error;

  // Starts streaming from the current position (a new streaming thread); true when it runs.
  bool run();
  // Stops the streaming thread and joins it; the sink's on_stop_streaming when it was streaming.
  void stop_streaming();
  bool is_streaming() const { return streaming.load(); }
  bool stopping() const { return quit.load(); }
  bool end_of_stream() const { return ended.load(); }

  media_time duration() const { return total; }
  media_time position() const;
  // Seeks absolutely (clamped to 0 ... duration); the decoders are flushed and the clock restarts
  // at the target.
  void seek(media_time target);

  bool has_audio() const { return audio_stream >= 0; }
  // Frames of the soundtrack handed to the audio device since the last run (0 without sound).
  uint64_t audio_frames_played() const;
  // The soundtrack's level in hundredths of a decibel (−10000 ... 0) and its balance (−10000 ...
  // 10000): gain 10^(value / 2000), the balance that attenuation on the other channel.
  void set_volume(int32_t v) { volume.store(v); }
  int32_t get_volume() const { return volume.load(); }
  void set_balance(int32_t b) { balance.store(b); }
  int32_t get_balance() const { return balance.load(); }

  // Frames are delivered as soon as they are converted, without waiting for their times.
  void set_free_running(bool on) { free_running = on; }

  // One frame decoded and delivered on the calling thread (not while streaming): false at the
  // end of the stream or on a decoding error. The frame's time is in `last_time`.
  bool pump_one();

 private:
  struct state;
  bool decode_next(std::vector<uint8_t>& packed, video_format& format, media_time& time);
  void decode_audio();
  media_time clock_now() const;  // under clock_lock
  bool deliver(const std::vector<uint8_t>& packed, const video_format& format);
  void decode_loop();
  void present_loop();
  void end_threads();
  void close();

  video_sink* sink;
  AVFormatContext* format_ctx = nullptr;
  std::unique_ptr<state> st;
  int video_stream = -1;
  int audio_stream = -1;
  media_time total = 0;
  bool free_running = false;

  // Guards the demuxer and decoders between the streaming thread and seeks.
  std::mutex io;
  // The presentation clock: `base_time` is shown at `base_clock` (steady nanoseconds) while running.
  mutable std::mutex clock_lock;
  std::condition_variable wake;
  media_time base_time = 0;
  int64_t base_clock = 0;
  media_time skip_before = 0;  // frames before a seek target are decoded but not shown
  bool have_format = false;
  video_format sent_format;

  std::thread decoder_thread;  // decodes and packs frames ahead of the clock
  std::thread thread;          // the streaming thread: delivers them at their times
  std::atomic<bool> streaming{false};
  std::atomic<bool> quit{false};
  std::atomic<bool> ended{false};
  std::atomic<int32_t> volume{0};
  std::atomic<int32_t> balance{0};

 public:
  std::atomic<media_time> last_time{0};
};

}  // namespace pal::media
