// The FFmpeg libraries opened on first use instead of linked: a program that plays no clip never
// maps them, and they with what they pull in are half the shared libraries a program would load
// at start (tens of milliseconds and megabytes before its first window). Each function the player
// calls is named once in the list below.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace pal::media {

#define LX_FFMPEG_FUNCTIONS(X)                                                                     \
  X(avutil, av_strerror)                                                                           \
  X(avutil, av_dict_set)                                                                           \
  X(avutil, av_dict_free)                                                                          \
  X(avutil, av_frame_alloc)                                                                        \
  X(avutil, av_frame_free)                                                                         \
  X(avutil, av_frame_unref)                                                                        \
  X(avutil, av_rescale_q)                                                                          \
  X(avutil, av_channel_layout_default)                                                             \
  X(avutil, av_channel_layout_copy)                                                                \
  X(avutil, av_channel_layout_uninit)                                                              \
  X(avcodec, av_packet_alloc)                                                                      \
  X(avcodec, av_packet_free)                                                                       \
  X(avcodec, av_packet_unref)                                                                      \
  X(avcodec, avcodec_find_decoder)                                                                 \
  X(avcodec, avcodec_alloc_context3)                                                               \
  X(avcodec, avcodec_free_context)                                                                 \
  X(avcodec, avcodec_parameters_to_context)                                                        \
  X(avcodec, avcodec_open2)                                                                        \
  X(avcodec, avcodec_send_packet)                                                                  \
  X(avcodec, avcodec_receive_frame)                                                                \
  X(avcodec, avcodec_flush_buffers)                                                                \
  X(avformat, av_demuxer_iterate)                                                                  \
  X(avformat, av_read_frame)                                                                       \
  X(avformat, avformat_open_input)                                                                 \
  X(avformat, avformat_find_stream_info)                                                           \
  X(avformat, avformat_close_input)                                                                \
  X(avformat, avformat_seek_file)                                                                  \
  X(swscale, sws_getCachedContext)                                                                 \
  X(swscale, sws_scale)                                                                            \
  X(swscale, sws_freeContext)                                                                      \
  X(swresample, swr_alloc_set_opts2)                                                               \
  X(swresample, swr_init)                                                                          \
  X(swresample, swr_free)                                                                          \
  X(swresample, swr_convert)                                                                       \
  X(swresample, swr_get_out_samples)

struct ffmpeg_functions {
#define LX_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  LX_FFMPEG_FUNCTIONS(LX_FFMPEG_POINTER)
#undef LX_FFMPEG_POINTER
};

// The functions, the five libraries opened (by the major versions the player was built against)
// on the first call, from any thread; null, then and afterwards, when one cannot be opened or
// lacks a function.
const ffmpeg_functions* ffmpeg();

}  // namespace pal::media
