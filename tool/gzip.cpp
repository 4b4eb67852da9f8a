// gunzip and deflate_or_inflate over zlib.
#include "tool/gzip.h"

#include <zlib.h>

#include <climits>
#include <cstring>

namespace tool {

namespace {

constexpr int zlib_window_bits = 15;
constexpr int gzip_window_bits = 31;
constexpr size_t chunk = 1024;

// zlib counts in uInt: hands the next part of the input over when the stream has used the last.
void feed(z_stream& zs, bytes& rest) {
  if (zs.avail_in || !rest.length) return;
  size_t n = rest.length < UINT_MAX ? rest.length : UINT_MAX;
  zs.next_in = const_cast<Bytef*>(rest.start);
  zs.avail_in = uInt(n);
  rest.advance(n);
}

bool input_left(const z_stream& zs, const bytes& rest) { return zs.avail_in || rest.length; }

}  // namespace

bool gunzip(bytes in, array<byte>& out) {
  out.clear();
  if (in.empty()) return true;
  array<byte> buf;
  if (!buf.try_size(ptrdiff_t(in.length))) return false;
  const size_t growth = in.length / 2 ? in.length / 2 : 1;

  z_stream zs{};
  if (inflateInit2(&zs, gzip_window_bits) != Z_OK) return false;
  bytes rest = in;
  size_t used = 0;
  bool out_of_memory = false;
  int r = Z_OK;
  while (r == Z_OK) {
    if (used == buf.size() && !buf.try_size(ptrdiff_t(buf.size() + growth))) {
      out_of_memory = true;
      break;
    }
    feed(zs, rest);
    size_t room = buf.size() - used;
    zs.next_out = buf.head() + used;
    zs.avail_out = uInt(room < UINT_MAX ? room : UINT_MAX);
    uInt before = zs.avail_out;
    r = inflate(&zs, Z_SYNC_FLUSH);
    used += before - zs.avail_out;
    // A part of the input handed over in full leaves Z_BUF_ERROR while more is waiting.
    if (r == Z_BUF_ERROR && !zs.avail_in && rest.length) r = Z_OK;
  }
  if (inflateEnd(&zs) != Z_OK || out_of_memory) return false;
  buf.try_size(ptrdiff_t(used));
  out = std::move(buf);
  return true;
}

bool deflate_or_inflate(bool compress, bytes in, array<byte>& out, bool zlib_framing,
                        size_t limit) {
  const int bits = zlib_framing ? zlib_window_bits : gzip_window_bits;
  z_stream zs{};
  int r = compress ? deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bits, 8,
                                  Z_DEFAULT_STRATEGY)
                   : inflateInit2(&zs, bits);
  if (r != Z_OK) return false;

  byte buf[chunk];
  bytes rest = in;
  bool out_of_memory = false;
  bool over_limit = false;
  // One call into a fresh chunk; whatever it produced is appended to out.
  auto step = [&](int flush) {
    feed(zs, rest);
    zs.next_out = buf;
    zs.avail_out = uInt(chunk);
    int res = compress ? deflate(&zs, flush) : inflate(&zs, flush);
    size_t have = chunk - zs.avail_out;
    size_t room = out.size() < limit ? limit - out.size() : 0;
    if (have > room) {
      have = room;
      over_limit = true;
      res = Z_BUF_ERROR;
    }
    if (have) {
      size_t old = out.size();
      if (!out.try_size(ptrdiff_t(old + have))) {
        out_of_memory = true;
        return Z_MEM_ERROR;
      }
      std::memcpy(out.head() + old, buf, have);
    }
    return res;
  };

  r = Z_OK;
  while (r == Z_OK && input_left(zs, rest)) r = step(Z_NO_FLUSH);
  if (r == Z_OK)
    do r = step(Z_FINISH);
    while (r == Z_OK);
  if (compress)
    deflateEnd(&zs);
  else
    inflateEnd(&zs);
  return r == Z_STREAM_END && !out_of_memory && !over_limit;
}

}  // namespace tool
