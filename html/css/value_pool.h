// The process-wide pool of style values: equal values (content property texts, say) share one
// stored copy.
#pragma once

#include "tool/value.h"

namespace html {

// The pooled value equal to v, v itself being pooled when none is equal. Thread-safe.
tool::value value_pool_intern(const tool::value& v);

}  // namespace html
