// Services of the computed style for other subsystems: its set properties one by one and as a
// script value, the used corner radii of a border box in pixels with their fitting to the box,
// and the merge of one background or foreground layer into another.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/string.h"
#include "tool/value.h"

namespace html {

class style;
struct image_layer;
class length_view;
class length_element;

// Calls the visitor with the name and value of every property 0 to 247 that reads as defined.
void each_property(const style& s, const std::function<void(const tool::string& name, const tool::value& v)>& visit);

// A map from property name to value; the values of the !important companion (when given) are
// wrapped in "!important" calls and replace the plain entries of their properties.
tool::value style_to_value(const style& s, const style* important = nullptr);

// One corner's radii in pixels.
struct corner_radius {
  int32_t x = 0;
  int32_t y = 0;
};

namespace corner_radii {
// Scales all eight radii by the one factor that makes the most overfull edge fit (ratios in
// single precision, results truncated); radii that fit stay as they are.
void fit(corner_radius (&radii)[4], int32_t width, int32_t height);
}  // namespace corner_radii

// The radii of the top-left, top-right, bottom-right and bottom-left corners for a box: each set
// x radius against the width, and its y radius against the height only where x is not 0; radii
// not set leave `radii` as it was. When some y is not 0 the radii are fitted and the answer is true.
bool used_corner_radii(const style& s, length_view* view, length_element* element, corner_radius (&radii)[4],
                       int32_t width, int32_t height);

// Copies what is set in the source layer into the destination: the image, the positions, repeat
// and attachment, the transformation chain (appended after the destination's when either layer
// asks for appending, else replacing it), the sizes, clip and frame. Appending builds a new chain
// of copies: chains other styles hold never change.
void merge_image_layer(image_layer& destination, const image_layer& source);

}  // namespace html
