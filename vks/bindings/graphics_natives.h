// What the files of the Graphics class share: the receiver check, the number forms, and the
// shape natives that graphics_shapes.cpp defines for the table in graphics_class.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/geom.h"
#include "vks/runtime/value.h"

namespace gool {
class graphics;
}

namespace vks {

class VM;

// The surface of a Graphics receiver (error 6 for another `this`); null once released.
gool::graphics* graphics_surface(VM* vm, value self);
class gfx_ctl;
// The context of a Graphics receiver (error 6 for another `this`); null once released.
gfx_ctl* graphics_context(VM* vm, value self);
// A coordinate the surface can take: NaN as 0, the rest within ±10^7 pixels.
float drawable(double v);

// The coordinates of the call's arguments from `first` on: numbers add one each, Arrays are walked
// item by item (nested ones too, to a bounded depth), anything else is skipped.
void arg_doubles(VM* vm, int first, std::vector<double>& out);

// Where segment p1-p2 crosses segment p3-p4, each coordinate moved 0.5 away from zero; false when
// they do not cross or are collinear.
bool segment_intersection(gool::geom::point_t<double> p1, gool::geom::point_t<double> p2,
                          gool::geom::point_t<double> p3, gool::geom::point_t<double> p4,
                          gool::geom::point_t<double>& out);

value gfx_line(VM* vm, value self, value);
value gfx_connector(VM* vm, value self, value);
value gfx_triangle(VM* vm, value self, value);
value gfx_rectangle(VM* vm, value self, value);
value gfx_ellipse(VM* vm, value self, value);
value gfx_arc(VM* vm, value self, value);
value gfx_star(VM* vm, value self, value);
value gfx_polygon(VM* vm, value self, value);
value gfx_polyline(VM* vm, value self, value);
value gfx_draw_path(VM* vm, value self, value);
value gfx_draw_text(VM* vm, value self, value);
value gfx_push_layer(VM* vm, value self, value);
value gfx_pop_layer(VM* vm, value self, value);
value gfx_draw_image(VM* vm, value self, value);
value gfx_blend_image(VM* vm, value self, value);

// A destination coordinate of a composing call: a non-finite number or a non-number raises
// "<name> shall be a number"; finite ones saturate to the integer range the arithmetic keeps.
double saturated_coordinate(VM* vm, value v, const char* name);

}  // namespace vks
