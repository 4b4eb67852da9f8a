// The clip reader over libavformat and libavcodec: the whitelisted open, the decoding of the first
// video stream, frames packed out of FFmpeg's padded planes (or converted to BGRA by libswscale
// when the converters have no layout for them), the presentation clock, the decoder thread and
// the streaming thread.
#include "pal/media/video_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cctype>
#include <deque>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "pal/audio/device.h"
#include "pal/media/ffmpeg_library.h"

namespace pal::media {

namespace {

int64_t steady_now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string av_text(int code) {
  char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
  ffmpeg()->av_strerror(code, buffer, sizeof buffer);
  return buffer;
}

bool even(int w, int h) { return w % 2 == 0 && h % 2 == 0; }

// The layout code FFmpeg's pixel format travels in, or -1 when it goes through libswscale.
int code_of(int pixel_format, int w, int h) {
  switch (pixel_format) {
    case AV_PIX_FMT_YUV420P: return even(w, h) ? 2 : -1;
    case AV_PIX_FMT_NV12: return even(w, h) ? 3 : -1;
    case AV_PIX_FMT_YUYV422: return w % 2 == 0 ? 4 : -1;
    case AV_PIX_FMT_RGB24: return 5;
    case AV_PIX_FMT_RGB555LE: return 6;
    case AV_PIX_FMT_RGB565LE: return 7;
    case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_BGR0: return 0;
    default: return -1;
  }
}

int bits_of(int code) {
  switch (code) {
    case 2:
    case 3: return 12;
    case 4:
    case 6:
    case 7: return 16;
    case 5: return 24;
    default: return 32;
  }
}

// Frames larger than this are refused: no clip asks the engine for gigabytes.
constexpr int max_side = 16384;

// Every demuxer but those whose files name other files to read (playlists, concatenations,
// manifests, numbered picture series): a clip is read from the one place its URL names.
const std::string& readable_formats() {
  static const std::string list = [] {
    static const char* const naming_others[] = {"concat", "hls", "dash", "imf", "image2", "image2pipe", "sdp",
                                                "rtsp", "rtp"};
    std::string out;
    void* at = nullptr;
    while (const AVInputFormat* f = ffmpeg()->av_demuxer_iterate(&at)) {
      bool refused = false;
      for (const char* n : naming_others) refused = refused || std::strcmp(f->name, n) == 0;
      if (refused) continue;
      if (!out.empty()) out += ',';
      out += f->name;
    }
    return out;
  }();
  return list;
}

}  // namespace

size_t packed_frame_bytes(const video_format& f) {
  if (f.width <= 0 || f.height <= 0) return 0;
  size_t pixels = size_t(f.width) * size_t(f.height);
  switch (f.code) {
    case 2:
    case 3: return pixels + 2 * (size_t(f.width / 2) * size_t(f.height / 2));
    case 4:
    case 6:
    case 7: return pixels * 2;
    case 5: return pixels * 3;
    default: return pixels * 4;
  }
}

open_name name_for(const std::string& text, bool is_local_path) {
  if (is_local_path) {
    if (text.empty()) return {};
    // The "file:" prefix keeps FFmpeg from reading a protocol name out of the path.
    return {"file:" + text, "file"};
  }
  size_t colon = text.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = text.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return {};
  return {text, "http,https,tcp,tls"};
}

void apply_level(float* stereo, uint32_t frames, int32_t volume, int32_t balance) {
  float gain = float(std::pow(10.0, double(std::clamp(volume, -10000, 0)) / 2000.0));
  float left = gain, right = gain;
  balance = std::clamp(balance, -10000, 10000);
  if (balance > 0) left *= float(std::pow(10.0, -double(balance) / 2000.0));
  if (balance < 0) right *= float(std::pow(10.0, double(balance) / 2000.0));
  for (uint32_t i = 0; i < frames; ++i) {
    stereo[2 * i] *= left;
    stereo[2 * i + 1] *= right;
  }
}

struct video_player::state {
  AVCodecContext* decoder = nullptr;
  // The soundtrack: its decoder, the resampler to float stereo at the stream's rate, the
  // samples waiting for the device and the device while streaming.
  AVCodecContext* audio_decoder = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* audio_frame = nullptr;
  uint32_t audio_rate = 0;
  std::mutex audio_lock;
  std::deque<float> waiting;  // interleaved stereo
  std::unique_ptr<pal::audio::device> device;
  uint64_t played_at_base = 0;
  // Frames decoded and packed ahead of the clock (a few), or the end of the stream; what a stop
  // interrupts stays for the next run.
  struct decoded {
    std::vector<uint8_t> packed;
    video_format format;
    media_time time = 0;
    uint64_t seeks = 0;
    bool end = false;
  };
  static constexpr size_t ahead = 3;
  std::mutex queue_lock;
  std::condition_variable queue_changed;
  std::deque<decoded> queue;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  bool draining = false;
  media_time start = 0;    // the stream's first time, in its time base
  AVRational time_base{1, 1};
  media_time next_time = 0;  // the guess for a frame without a time
  std::atomic<uint64_t> seeks{0};  // counts seeks, so a frame decoded before one is not shown

  ~state() {
    device.reset();
    ffmpeg()->swr_free(&resampler);
    ffmpeg()->av_frame_free(&audio_frame);
    ffmpeg()->avcodec_free_context(&audio_decoder);
    ffmpeg()->sws_freeContext(scaler);
    ffmpeg()->av_packet_free(&packet);
    ffmpeg()->av_frame_free(&frame);
    ffmpeg()->avcodec_free_context(&decoder);
  }
};

video_player::video_player(video_sink* s) : sink(s) {}

video_player::~video_player() {
  end_threads();
  close();
}

void video_player::close() {
  st.reset();
  if (format_ctx) ffmpeg()->avformat_close_input(&format_ctx);
  video_stream = audio_stream = -1;
}

bool video_player::open(const open_name& name) {
  stop_streaming();
  close();
  error.clear();
  if (name.name.empty()) {
    error = "refused: only local files and http(s) addresses are opened";
    return false;
  }
  // Everything below, and every call of a clip opened here, goes through the libraries it opens.
  if (!ffmpeg()) {
    error = "the FFmpeg libraries cannot be opened";
    return false;
  }
  AVDictionary* options = nullptr;
  ffmpeg()->av_dict_set(&options, "protocol_whitelist", name.whitelist.c_str(), 0);
  ffmpeg()->av_dict_set(&options, "format_whitelist", readable_formats().c_str(), 0);
  int r = ffmpeg()->avformat_open_input(&format_ctx, name.name.c_str(), nullptr, &options);
  ffmpeg()->av_dict_free(&options);
  if (r < 0) {
    error = av_text(r);
    format_ctx = nullptr;
    return false;
  }
  if ((r = ffmpeg()->avformat_find_stream_info(format_ctx, nullptr)) < 0) {
    error = av_text(r);
    close();
    return false;
  }
  for (unsigned i = 0; i < format_ctx->nb_streams; ++i) {
    AVMediaType type = format_ctx->streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && video_stream < 0) video_stream = int(i);
    if (type == AVMEDIA_TYPE_AUDIO && audio_stream < 0) audio_stream = int(i);
  }
  if (video_stream < 0) {
    error = "no video stream";
    close();
    return false;
  }
  AVStream* stream = format_ctx->streams[video_stream];
  const AVCodec* codec = ffmpeg()->avcodec_find_decoder(stream->codecpar->codec_id);
  st = std::make_unique<state>();
  st->decoder = codec ? ffmpeg()->avcodec_alloc_context3(codec) : nullptr;
  if (!st->decoder || ffmpeg()->avcodec_parameters_to_context(st->decoder, stream->codecpar) < 0 ||
      ffmpeg()->avcodec_open2(st->decoder, codec, nullptr) < 0) {
    error = "no decoder for the video stream";
    close();
    return false;
  }
  st->frame = ffmpeg()->av_frame_alloc();
  st->packet = ffmpeg()->av_packet_alloc();
  if (audio_stream >= 0) {
    // A soundtrack that cannot be decoded leaves a silent clip.
    AVCodecParameters* a = format_ctx->streams[audio_stream]->codecpar;
    const AVCodec* sound = ffmpeg()->avcodec_find_decoder(a->codec_id);
    st->audio_decoder = sound ? ffmpeg()->avcodec_alloc_context3(sound) : nullptr;
    bool ok = st->audio_decoder && ffmpeg()->avcodec_parameters_to_context(st->audio_decoder, a) >= 0 &&
              ffmpeg()->avcodec_open2(st->audio_decoder, sound, nullptr) >= 0 && st->audio_decoder->sample_rate > 0 &&
              st->audio_decoder->sample_rate <= 384000 && st->audio_decoder->ch_layout.nb_channels > 0;
    if (ok) {
      AVChannelLayout in = {};
      if (st->audio_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ffmpeg()->av_channel_layout_default(&in, st->audio_decoder->ch_layout.nb_channels);
      else
        ffmpeg()->av_channel_layout_copy(&in, &st->audio_decoder->ch_layout);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      ok = ffmpeg()->swr_alloc_set_opts2(&st->resampler, &stereo, AV_SAMPLE_FMT_FLT, st->audio_decoder->sample_rate, &in,
                               st->audio_decoder->sample_fmt, st->audio_decoder->sample_rate, 0, nullptr) >= 0 &&
           ffmpeg()->swr_init(st->resampler) >= 0;
      ffmpeg()->av_channel_layout_uninit(&in);
    }
    if (ok) {
      st->audio_rate = uint32_t(st->audio_decoder->sample_rate);
      st->audio_frame = ffmpeg()->av_frame_alloc();
    } else {
      ffmpeg()->swr_free(&st->resampler);
      ffmpeg()->avcodec_free_context(&st->audio_decoder);
      audio_stream = -1;
    }
  }
  st->time_base = stream->time_base;
  st->start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;

  if (format_ctx->duration != AV_NOPTS_VALUE && format_ctx->duration > 0)
    total = ffmpeg()->av_rescale_q(format_ctx->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, int(media_units_per_second)});
  else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    total = ffmpeg()->av_rescale_q(stream->duration, stream->time_base, AVRational{1, int(media_units_per_second)});
  else
    total = 0;

  base_time = 0;
  skip_before = 0;
  ended.store(false);
  have_format = false;
  // The connection: the stream's declared layout is the first format the sink sees.
  int w = stream->codecpar->width, h = stream->codecpar->height;
  if (w > 0 && h > 0 && w <= max_side && h <= max_side) {
    int code = code_of(stream->codecpar->format, w, h);
    video_format f{code < 0 ? 0 : code, w, h, bits_of(code < 0 ? 0 : code)};
    have_format = true;
    sent_format = f;
    if (!sink->set_media_type(f)) {
      error = "the renderer refused the video format";
      close();
      return false;
    }
  }
  return true;
}

bool video_player::decode_next(std::vector<uint8_t>& packed, video_format& format, media_time& time) {
  if (!st) return false;
  AVFrame* frame = st->frame;
  for (;;) {
    int r = ffmpeg()->avcodec_receive_frame(st->decoder, frame);
    if (r == 0) break;
    if (r != AVERROR(EAGAIN)) return false;
    if (st->draining) return false;
    r = ffmpeg()->av_read_frame(format_ctx, st->packet);
    if (r < 0) {
      st->draining = true;
      ffmpeg()->avcodec_send_packet(st->decoder, nullptr);
      continue;
    }
    if (st->packet->stream_index == video_stream) ffmpeg()->avcodec_send_packet(st->decoder, st->packet);
    if (st->packet->stream_index == audio_stream && st->device) decode_audio();
    ffmpeg()->av_packet_unref(st->packet);
  }

  int w = frame->width, h = frame->height;
  if (w <= 0 || h <= 0 || w > max_side || h > max_side) {
    ffmpeg()->av_frame_unref(frame);
    return false;
  }
  int64_t pts = frame->best_effort_timestamp;
  if (pts != AV_NOPTS_VALUE)
    time = ffmpeg()->av_rescale_q(pts - st->start, st->time_base, AVRational{1, int(media_units_per_second)});
  else
    time = st->next_time;
  int64_t step = frame->pkt_duration > 0
                     ? ffmpeg()->av_rescale_q(frame->pkt_duration, st->time_base, AVRational{1, int(media_units_per_second)})
                     : media_units_per_second / 25;
  st->next_time = time + step;

  int code = code_of(frame->format, w, h);
  format = {code < 0 ? 0 : code, w, h, bits_of(code < 0 ? 0 : code)};
  packed.resize(packed_frame_bytes(format));
  uint8_t* out = packed.data();
  if (code < 0) {
    // Anything the converters have no layout for becomes BGRA.
    st->scaler = ffmpeg()->sws_getCachedContext(st->scaler, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!st->scaler) {
      ffmpeg()->av_frame_unref(frame);
      return false;
    }
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    ffmpeg()->sws_scale(st->scaler, frame->data, frame->linesize, 0, h, planes, strides);
  } else {
    // Rows are copied out of the padded line sizes into packed planes.
    auto rows = [&](int plane, size_t row_bytes, int count) {
      const uint8_t* from = frame->data[plane];
      for (int y = 0; y < count; ++y, from += frame->linesize[plane], out += row_bytes)
        std::memcpy(out, from, row_bytes);
    };
    switch (code) {
      case 2:
        rows(0, size_t(w), h);
        rows(1, size_t(w / 2), h / 2);
        rows(2, size_t(w / 2), h / 2);
        break;
      case 3:
        rows(0, size_t(w), h);
        rows(1, size_t(w / 2) * 2, h / 2);
        break;
      case 4:
      case 6:
      case 7: rows(0, size_t(w) * 2, h); break;
      case 5: rows(0, size_t(w) * 3, h); break;
      default:
        rows(0, size_t(w) * 4, h);
        // BGR0's fourth byte is padding: the picture is opaque.
        if (frame->format == AV_PIX_FMT_BGR0)
          for (size_t i = 3; i < packed.size(); i += 4) packed[i] = 0xFF;
        break;
    }
  }
  ffmpeg()->av_frame_unref(frame);
  return true;
}

// The packet's sound, resampled and queued for the device (at most two seconds wait).
void video_player::decode_audio() {
  if (ffmpeg()->avcodec_send_packet(st->audio_decoder, st->packet) < 0) return;
  std::vector<float> out;
  while (ffmpeg()->avcodec_receive_frame(st->audio_decoder, st->audio_frame) == 0) {
    int room = ffmpeg()->swr_get_out_samples(st->resampler, st->audio_frame->nb_samples);
    if (room > 0) {
      out.resize(size_t(room) * 2);
      uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
      int made = ffmpeg()->swr_convert(st->resampler, planes, room, const_cast<const uint8_t**>(st->audio_frame->extended_data),
                             st->audio_frame->nb_samples);
      if (made > 0) {
        std::lock_guard<std::mutex> held(st->audio_lock);
        st->waiting.insert(st->waiting.end(), out.begin(), out.begin() + ptrdiff_t(made) * 2);
        size_t limit = size_t(st->audio_rate) * 2 * 2;
        if (st->waiting.size() > limit) st->waiting.erase(st->waiting.begin(), st->waiting.end() - ptrdiff_t(limit));
      }
    }
    ffmpeg()->av_frame_unref(st->audio_frame);
  }
}

uint64_t video_player::audio_frames_played() const {
  return st && st->device ? st->device->frames_played() : 0;
}

media_time video_player::clock_now() const {
  if (st && st->device) {
    uint64_t played = st->device->frames_played() - st->played_at_base;
    return base_time + media_time(played * uint64_t(media_units_per_second) / st->audio_rate);
  }
  return base_time + (steady_now() - base_clock) / 100;
}

bool video_player::deliver(const std::vector<uint8_t>& packed, const video_format& format) {
  if (!have_format || !(format == sent_format)) {
    have_format = true;
    sent_format = format;
    if (!sink->set_media_type(format)) return false;
  }
  return sink->render_sample(packed.data(), packed.size());
}

bool video_player::pump_one() {
  if (!st || streaming.load()) return false;
  std::vector<uint8_t> packed;
  video_format f;
  media_time t = 0;
  std::lock_guard<std::mutex> held(io);
  bool queued = false;
  {
    // Frames a stop left decoded come first.
    std::lock_guard<std::mutex> q(st->queue_lock);
    while (!st->queue.empty() && !queued) {
      state::decoded d = std::move(st->queue.front());
      st->queue.pop_front();
      if (d.end) return false;
      if (d.seeks != st->seeks.load() || d.time < skip_before) continue;
      packed.swap(d.packed);
      f = d.format;
      t = d.time;
      queued = true;
    }
  }
  if (!queued) do {
      if (!decode_next(packed, f, t)) return false;
    } while (t < skip_before);
  last_time = t;
  deliver(packed, f);
  return true;
}

media_time video_player::position() const {
  std::lock_guard<std::mutex> held(clock_lock);
  media_time at = streaming.load() && !quit.load() ? clock_now() : base_time;
  if (total > 0 && at > total) at = total;
  return at;
}

void video_player::end_threads() {
  quit.store(true);
  {
    std::lock_guard<std::mutex> held(clock_lock);
    wake.notify_all();
  }
  if (st) {
    std::lock_guard<std::mutex> held(st->queue_lock);
    st->queue_changed.notify_all();
  }
  if (decoder_thread.joinable()) decoder_thread.join();
  if (thread.joinable()) thread.join();
}

bool video_player::run() {
  if (!st) return false;
  if (streaming.load()) return true;
  end_threads();
  quit.store(false);
  if (audio_stream >= 0 && !st->device) {
    // The soundtrack's device; without one the clip plays silent on the monotonic clock.
    pal::audio::device_config c;
    c.format = pal::audio::sample_format::f32;
    c.channels = 2;
    c.sample_rate = st->audio_rate;
    c.on_data = [this](void* output, uint32_t frames) {
      float* out = static_cast<float*>(output);
      {
        std::lock_guard<std::mutex> held(st->audio_lock);
        size_t n = std::min(st->waiting.size(), size_t(frames) * 2);
        std::copy(st->waiting.begin(), st->waiting.begin() + ptrdiff_t(n), out);
        st->waiting.erase(st->waiting.begin(), st->waiting.begin() + ptrdiff_t(n));
      }
      apply_level(out, frames, volume.load(), balance.load());
    };
    std::unique_ptr<pal::audio::device> d = pal::audio::device::open(c);
    std::lock_guard<std::mutex> held(clock_lock);
    st->device = std::move(d);
    st->played_at_base = 0;
  }
  {
    std::lock_guard<std::mutex> held(clock_lock);
    base_clock = steady_now();
  }
  if (st->device && !st->device->start()) {
    std::lock_guard<std::mutex> held(clock_lock);
    st->device.reset();
  }
  streaming.store(true);
  sink->on_start_streaming();
  decoder_thread = std::thread([this] { decode_loop(); });
  thread = std::thread([this] { present_loop(); });
  return true;
}

void video_player::stop_streaming() {
  media_time at = position();
  end_threads();
  std::unique_ptr<pal::audio::device> device;
  {
    std::lock_guard<std::mutex> held(clock_lock);
    base_time = at;
    if (st) device = std::move(st->device);
  }
  device.reset();  // a device runs once: the next run opens another
  if (st) {
    std::lock_guard<std::mutex> held(st->audio_lock);
    st->waiting.clear();
  }
  if (streaming.exchange(false)) sink->on_stop_streaming();
}

void video_player::seek(media_time target) {
  if (!st) return;
  if (target < 0) target = 0;
  if (total > 0 && target > total) target = total;
  {
    std::lock_guard<std::mutex> held(io);
    int64_t ts = ffmpeg()->av_rescale_q(target, AVRational{1, int(media_units_per_second)}, AVRational{1, AV_TIME_BASE});
    if (format_ctx->start_time != AV_NOPTS_VALUE) ts += format_ctx->start_time;
    ffmpeg()->avformat_seek_file(format_ctx, -1, INT64_MIN, ts, ts, 0);
    ffmpeg()->avcodec_flush_buffers(st->decoder);
    if (st->audio_decoder) ffmpeg()->avcodec_flush_buffers(st->audio_decoder);
    {
      std::lock_guard<std::mutex> sound(st->audio_lock);
      st->waiting.clear();
    }
    st->draining = false;
    st->next_time = target;
    ++st->seeks;
    ended.store(false);
  }
  {
    std::lock_guard<std::mutex> held(st->queue_lock);
    st->queue.clear();
    st->queue_changed.notify_all();
  }
  std::lock_guard<std::mutex> held(clock_lock);
  base_time = target;
  base_clock = steady_now();
  if (st->device) st->played_at_base = st->device->frames_played();
  // A frame up to a millisecond early still counts as the target's frame.
  skip_before = target - media_units_per_second / 1000;
  wake.notify_all();
}

// The decoder thread: frames decoded and packed ahead of the presentation, a few at most.
void video_player::decode_loop() {
  while (!quit.load()) {
    state::decoded d;
    {
      std::lock_guard<std::mutex> held(io);
      d.seeks = st->seeks.load();
      d.end = !decode_next(d.packed, d.format, d.time);
    }
    bool end = d.end;
    {
      std::unique_lock<std::mutex> held(st->queue_lock);
      if (d.seeks != st->seeks.load()) continue;  // decoded before a seek
      st->queue_changed.wait(held, [&] { return quit.load() || st->queue.size() < state::ahead; });
      // Queued even when stopping: the next run shows it.
      st->queue.push_back(std::move(d));
      st->queue_changed.notify_all();
    }
    if (end) return;
  }
}

// The streaming thread: each frame at its time on the clock, then the end of the stream.
void video_player::present_loop() {
  while (!quit.load()) {
    state::decoded d;
    {
      std::unique_lock<std::mutex> held(st->queue_lock);
      st->queue_changed.wait(held, [&] { return quit.load() || !st->queue.empty(); });
      if (quit.load()) return;
      d = std::move(st->queue.front());
      st->queue.pop_front();
      st->queue_changed.notify_all();
    }
    if (d.seeks != st->seeks.load()) continue;
    if (d.end) {
      ended.store(true);
      sink->on_end_of_stream();
      return;
    }
    {
      std::unique_lock<std::mutex> held(clock_lock);
      if (d.time < skip_before) continue;
      if (!free_running) {
        // Wait for the frame's time; a seek meanwhile makes the frame stale.
        for (;;) {
          if (quit.load() || d.seeks != st->seeks.load()) break;
          media_time now = clock_now();
          if (now >= d.time) break;
          // The audio clock moves by itself: look again at least every 5 ms.
          wake.wait_for(held, std::chrono::nanoseconds(std::min<media_time>((d.time - now) * 100, 5000000)));
        }
      }
    }
    if (d.seeks != st->seeks.load()) continue;
    if (quit.load()) {
      // Interrupted: the frame is the next run's first.
      std::lock_guard<std::mutex> held(st->queue_lock);
      if (d.seeks == st->seeks.load()) st->queue.push_front(std::move(d));
      return;
    }
    // Delivered without the player's locks: the sink may wait for a lock whose holder seeks.
    last_time = d.time;
    deliver(d.packed, d.format);
  }
}

}  // namespace pal::media
