// html::forwarded_object: an object a view passes calls on to (a code, a rectangle and a value),
// answering whether it took the call; print views may answer from their page layout first.
#pragma once

#include "gool/geom.h"
#include "tool/resource.h"
#include "tool/value.h"

namespace html {

class forwarded_object : public tool::resource {
 public:
  virtual bool on_forwarded(int code, const gool::geom::rect_t<int>& rc, const tool::value& val) = 0;
};

}  // namespace html
