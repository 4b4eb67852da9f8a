// The longhands that a shorthand property stands for when it is animated: the rows transitions and
// keyframe animations share ("background" its positions, gradient, image and colour; "border" the
// colour and width of each side; ...). Any other property stands for itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace html {

// Writes the property's animated longhands to `out` in table order and answers how many; a
// property that is no shorthand of the table answers itself alone.
size_t animated_longhands(uint32_t id, uint32_t (&out)[9]);

}  // namespace html
