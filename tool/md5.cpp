// MD5 over nettle; the digest context is wiped before it goes out of scope.
#include "tool/md5.h"

#include <nettle/md5.h>
#include <string.h>

namespace tool {

void md5(bytes data, byte digest[16]) {
  md5_ctx ctx;
  md5_init(&ctx);
  if (data.length) md5_update(&ctx, data.length, data.start);
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  // explicit_bzero is a call the optimiser may not remove as a dead store.
  explicit_bzero(&ctx, sizeof ctx);
}

string md5_hex(const byte digest[16]) {
  static constexpr char digits[] = "0123456789abcdef";
  char text[32];
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = digits[digest[i] >> 4];
    text[2 * i + 1] = digits[digest[i] & 15];
  }
  return string(text, 32);
}

}  // namespace tool
