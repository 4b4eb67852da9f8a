// The Graphics class: the script face of a drawing surface, handed to paint handlers and Image
// painters and valid only during that call. vks::gfx_ctl is the context behind one object; its
// release pops the layers the script left open and cuts the object from the surface, so a kept
// Graphics value draws nothing.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace gool {
class graphics;
}
namespace html {
class element;
}

namespace vks {

class xvm;

// The drawing context of one Graphics object: the surface and the painted element (or none)
// held, the surface's layer depth at creation, and the object pinned until release.
class gfx_ctl {
 public:
  gfx_ctl(xvm* vm, gool::graphics* surface, html::element* e);
  // Releases when the caller has not (a painter that threw).
  ~gfx_ctl();
  gfx_ctl(const gfx_ctl&) = delete;
  gfx_ctl& operator=(const gfx_ctl&) = delete;

  // Pops the layers pushed since creation, clears the object's native pointer, releases the
  // surface and the element and unpins the object. Saved states are not unwound.
  void release();
  // The Graphics object; undefined after release.
  value object() const { return script_object.get(); }
  gool::graphics* surface() const { return target.ptr(); }
  html::element* element() const { return painted.ptr(); }
  // The surface's layer depth when the context was made; pops never go below it.
  int base_depth() const { return depth; }

 private:
  tool::handle<gool::graphics> target;
  tool::handle<html::element> painted;
  int depth = 0;
  pinned_value script_object;
};

// Defines the class in the machine's current namespace (after States, before Image).
void register_graphics_class(xvm* vm);

}  // namespace vks
