// Unique identifiers from the kernel's random source.
#include "tool/unique_id.h"

#include <errno.h>
#include <sys/random.h>

#include <cstring>
#include <random>

namespace tool {

void random_bytes(unsigned char* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = getrandom(out + got, n - got, 0);
    if (r > 0) {
      got += size_t(r);
    } else if (r < 0 && errno != EINTR) {
      // No getrandom: the C++ library's source serves the rest.
      std::random_device device;
      for (; got < n; ++got) out[got] = static_cast<unsigned char>(device());
    }
  }
}

string unique_id() {
  unsigned char bytes[16];
  random_bytes(bytes, sizeof bytes);
  static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char text[4 * 7];
  size_t n = 0;
  for (int w = 0; w < 4; ++w) {
    uint32_t v;
    memcpy(&v, bytes + 4 * w, 4);
    char tmp[7];
    size_t k = 0;
    do {
      tmp[k++] = digits[v % 36];
      v /= 36;
    } while (v);
    while (k) text[n++] = tmp[--k];
  }
  return string(text, n);
}

}  // namespace tool
