// Opening the FFmpeg libraries on first use.
#include "pal/media/ffmpeg_library.h"

#include <dlfcn.h>

#include <string>

namespace pal::media {

namespace {

// "libNAME.so.MAJOR": the library of the ABI the headers describe, whatever else is installed.
void* open_library(const char* name, int major) {
  const std::string file = std::string("lib") + name + ".so." + std::to_string(major);
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

const ffmpeg_functions* load() {
  static ffmpeg_functions f;
  void* avutil = open_library("avutil", LIBAVUTIL_VERSION_MAJOR);
  void* avcodec = open_library("avcodec", LIBAVCODEC_VERSION_MAJOR);
  void* avformat = open_library("avformat", LIBAVFORMAT_VERSION_MAJOR);
  void* swscale = open_library("swscale", LIBSWSCALE_VERSION_MAJOR);
  void* swresample = open_library("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
  if (!avutil || !avcodec || !avformat || !swscale || !swresample) return nullptr;
#define LX_FFMPEG_RESOLVE(library, name)                                   \
  f.name = reinterpret_cast<decltype(f.name)>(dlsym(library, #name)); \
  if (!f.name) return nullptr;
  LX_FFMPEG_FUNCTIONS(LX_FFMPEG_RESOLVE)
#undef LX_FFMPEG_RESOLVE
  return &f;  // the libraries stay open for the life of the process
}

}  // namespace

const ffmpeg_functions* ffmpeg() {
  static const ffmpeg_functions* loaded = load();  // once, whichever thread asks first
  return loaded;
}

}  // namespace pal::media
