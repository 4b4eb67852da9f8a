// Sounds over libsndfile's virtual I/O: a file and a memory block are both read through the same
// four callbacks, so the two opens share one path. libsndfile recognises a sound by its content;
// a kind is "tried" by checking the recognised container against it, in the caller's order.
#include "pal/audio/decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace pal::audio {

// Bytes the decoder reads: a file of its own or the caller's memory.
struct decoder::source {
  std::FILE* file = nullptr;
  const uint8_t* data = nullptr;
  sf_count_t size = 0;
  sf_count_t position = 0;

  ~source() {
    if (file) std::fclose(file);
  }
};

namespace {

using source = decoder::source;

sf_count_t source_length(void* user) { return static_cast<source*>(user)->size; }

sf_count_t source_seek(sf_count_t offset, int whence, void* user) {
  auto& s = *static_cast<source*>(user);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s.position : s.size;
  sf_count_t target = base + offset;
  if (target < 0) return -1;
  if (s.file && std::fseek(s.file, static_cast<long>(target), SEEK_SET) != 0) return -1;
  s.position = target;
  return s.position;
}

sf_count_t source_read(void* out, sf_count_t count, void* user) {
  auto& s = *static_cast<source*>(user);
  if (count <= 0) return 0;
  sf_count_t got = 0;
  if (s.file) {
    got = static_cast<sf_count_t>(std::fread(out, 1, static_cast<size_t>(count), s.file));
  } else {
    got = std::clamp<sf_count_t>(s.size - s.position, 0, count);
    if (got > 0) std::memcpy(out, s.data + s.position, static_cast<size_t>(got));
  }
  s.position += got;
  return got;
}

sf_count_t source_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t source_tell(void* user) { return static_cast<source*>(user)->position; }

SF_VIRTUAL_IO source_io = {source_length, source_seek, source_read, source_write, source_tell};

bool container_is(int major, sound_kind kind) {
  switch (kind) {
    case sound_kind::wav: return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
    case sound_kind::flac: return major == SF_FORMAT_FLAC;
    case sound_kind::mp3: return major == SF_FORMAT_MPEG;
  }
  return false;
}

// Upper bounds a device can be opened with; a header claiming more is not a sound we play.
constexpr int max_channels = 32;
constexpr int max_sample_rate = 768000;

std::string lower_extension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

std::unique_ptr<decoder> decoder::open_from(std::unique_ptr<source> from, const sound_kind* order, size_t count) {
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&source_io, SFM_READ, &info, from.get());
  if (!file) return nullptr;
  int major = info.format & SF_FORMAT_TYPEMASK;
  const sound_kind* match = std::find_if(order, order + count, [&](sound_kind k) { return container_is(major, k); });
  if (match == order + count || info.channels <= 0 || info.channels > max_channels || info.samplerate <= 0 ||
      info.samplerate > max_sample_rate) {
    sf_close(file);
    return nullptr;
  }
  std::unique_ptr<decoder> made(new decoder());
  made->source_ = std::move(from);
  made->file_ = file;
  made->channels_ = static_cast<uint32_t>(info.channels);
  made->sample_rate_ = static_cast<uint32_t>(info.samplerate);
  made->length_frames_ = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
  made->kind_ = *match;
  return made;
}

std::unique_ptr<decoder> decoder::open_file(const std::string& path) {
  auto from = std::make_unique<source>();
  from->file = std::fopen(path.c_str(), "rb");
  if (!from->file) return nullptr;
  if (std::fseek(from->file, 0, SEEK_END) != 0) return nullptr;
  from->size = std::ftell(from->file);
  if (from->size < 0 || std::fseek(from->file, 0, SEEK_SET) != 0) return nullptr;
  // The extension's kind first, then the others in their usual order.
  sound_kind order[3] = {sound_kind::wav, sound_kind::flac, sound_kind::mp3};
  std::string ext = lower_extension(path);
  sound_kind first = ext == "flac" ? sound_kind::flac : ext == "mp3" ? sound_kind::mp3 : sound_kind::wav;
  std::stable_partition(order, order + 3, [&](sound_kind k) { return k == first; });
  return open_from(std::move(from), order, 3);
}

std::unique_ptr<decoder> decoder::open_memory(const void* data, size_t size) {
  if (!data || size == 0) return nullptr;
  auto from = std::make_unique<source>();
  from->data = static_cast<const uint8_t*>(data);
  from->size = static_cast<sf_count_t>(size);
  static const sound_kind every_kind[3] = {sound_kind::wav, sound_kind::flac, sound_kind::mp3};
  return open_from(std::move(from), every_kind, 3);
}

decoder::~decoder() {
  if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

uint64_t decoder::read(float* output, uint64_t frames) {
  if (frames == 0) return 0;
  sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(file_), output, static_cast<sf_count_t>(frames));
  return got > 0 ? static_cast<uint64_t>(got) : 0;
}

bool decoder::seek(uint64_t frame) {
  return sf_seek(static_cast<SNDFILE*>(file_), static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}

}  // namespace pal::audio
