// The process-wide pool of style values, made on first use.
#include "html/css/value_pool.h"

#include "tool/pool.h"

namespace html {

tool::value value_pool_intern(const tool::value& v) {
  static tool::pool<tool::value> values(36);
  return values.intern(v);
}

}  // namespace html
