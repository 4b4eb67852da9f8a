// Readers of image references and of the shorthands that fill a whole image layer, a border side,
// the outline or the list style from one declaration.
#pragma once

#include <cstdint>

#include "html/css/gradient.h"
#include "html/css/image_ref.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

class document;
class style;

// The none marker clears the reference; a URL string, url() with one argument, text of the form
// "url(...)", or image-map() with a map name and an optional cell name takes the document's
// reference. False, with the reference unchanged, for anything else (or without a document).
bool parse_image_value(html::document* d, image_ref& ref, const tool::value& v);
// background: resets the layer, then reads images, attachments, gradients, up to four colours,
// positions and repeat words until a value fits none. Four colours (top-left, top-right,
// bottom-right, bottom-left) in two equal pairs make a vertical or horizontal gradient.
void parse_background(html::document* d, style& s, tool::slice<tool::value> values);
// The gradient of four corner colour words (top-left, top-right, bottom-right, bottom-left): top
// to bottom when the top pair and the bottom pair are each equal, else left to right when the left
// pair and the right pair are; null when neither.
tool::handle<gradient> corner_gradient(const uint64_t (&c)[4]);
// foreground: as background, every colour replacing the layer colour.
void parse_foreground(html::document* d, style& s, tool::slice<tool::value> values);
// One border side (0 left, 1 top, 2 right, 3 bottom): style, width and colour in any order.
void parse_border_side(style& s, int side, tool::slice<tool::value> values);
// border: side 0 read, then copied to the other three.
void parse_border(style& s, tool::slice<tool::value> values);
// outline: style, colour, the first length the width and later ones the offset.
void parse_outline(style& s, tool::slice<tool::value> values);
// list-style: none, an image, a position keyword and a type keyword.
void parse_list_style(html::document* d, style& s, tool::slice<tool::value> values);

}  // namespace html
