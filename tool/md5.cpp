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

}  // namespace tool
