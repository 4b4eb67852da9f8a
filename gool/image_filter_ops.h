// The pixel work of the image transformation filters, on a bitmap's premultiplied pixels in place.
// Recolouring steps take each pixel to straight colour (unpremultiply), change it, and write it
// back as c * A / 255. None of them locks the pixels or changes the generation: they run on a
// fresh copy that no one else sees yet (bitmap::filtered).
#pragma once

#include "gool/argb.h"

namespace gool {

class bitmap;

namespace filter_ops {

void flip_x(bitmap& b);  // every row reversed
void flip_y(bitmap& b);  // the row order reversed
// Alpha becomes A * a >> 8 with a = (int)(clamped o * 255); nothing when a is 255. Sets the
// bitmap's alpha flag.
void opacity(bitmap& b, float o);
// The straight colour's HSV saturation, or hue in degrees, replaced.
void saturation(bitmap& b, float s);
void hue(bitmap& b, float degrees);
// Tints by the colour (B, G, R in its low bytes; its alpha is not used) over the pixel's luminance.
void colorize(bitmap& b, argb colour);
// Grey pixels take the colour of a 256-step ramp through the five colours (black to c[0] to ...
// c[4]) at their luminance; strongly coloured pixels keep theirs.
void color_schema(bitmap& b, const argb (&colours)[5]);
// The five colours made from one: its hue and saturation at five values between its own and full.
void color_schema(bitmap& b, argb colour);
void color_schema_ramp(const argb (&colours)[5], argb (&ramp)[256]);
// Contrast and brightness 0-1 (0.5 leaves them), then gamma (1 leaves it).
void contrast_brightness_gamma(bitmap& b, float contrast, float brightness, float gamma);

}  // namespace filter_ops
}  // namespace gool
