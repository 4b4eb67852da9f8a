// html::airborne_ctx: what the view keeps for an element it took out of the flow: where it stands
// and how it is drawn, beside the requested size that layout reads through the element's
// out-of-flow context (the base). The view's airborne list owns it; the element points at it while
// it is airborne.
#pragma once

#include <cstdint>

#include "html/dom/airborn_ctx.h"
#include "tool/resource.h"

namespace html {

class airborne_ctx : public tool::resource, public html::airborn_ctx {
 public:
  tool::chars type_name() const override { return tool::chars("html::airborne_ctx"); }
  // 0 drawn inside the view, 1 in an attached window, 2 in a detached window.
  int32_t mode = 0;
  // The requested position: view client coordinates for modes 0 and 1, the screen for mode 2.
  int32_t x = 0;
  int32_t y = 0;
  // A hidden element is neither painted nor hit.
  bool hidden = false;
};

}  // namespace html
