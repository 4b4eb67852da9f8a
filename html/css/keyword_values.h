// Readers of the properties whose values are mainly keywords or small numbers: font variant,
// text decoration, float, image attachment, page breaks, drag and drop, the popup position, the
// cursor and the mirroring map. Keyword texts compare exactly, with case. Each answers whether it
// recognised the value; a false answer leaves its targets as they were, except where a reader
// says that items before the failing one stay applied.
#pragma once

#include <cstdint>

#include "gool/cursor.h"
#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

class document;

// font-variant: each item a ligatures keyword (0 clears the word, others are OR-ed into a set
// word) or a caps keyword; other items are skipped. True when at least one item counted.
bool parse_font_variant(int32_t& ligatures, int32_t& caps, tool::slice<tool::value> values);

// text-decoration: line and style keywords, "currentcolor" or a colour, else a thickness length.
// An item that is none of these stops the parse with false (earlier items stay applied). A style
// without a line sets line 1 (underline).
bool parse_text_decoration(int32_t& line, int32_t& style, gool::color_v& color, length_value& thickness,
                           tool::slice<tool::value> values);

// float: none gives the "none" keyword value, the inherit marker is kept, the names left and right
// give their keyword values and other names fail; any other value (a quoted text included) is
// stored as it is.
bool parse_float(tool::value& target, const tool::value& v);

// background-attachment and foreground-attachment: "scroll" 0, "fixed" 1, "local" 2.
bool parse_attachment(int32_t& target, const tool::value& v);

// page-break-*: a percentage as its whole percent clamped to 0..100, "auto" -1, "always" 0,
// "avoid" 100.
bool parse_page_break(int32_t& target, const tool::value& v);

// draggable: none 0, inherit, "only-copy" 1, "only-move" 2, "copy-move" 3.
bool parse_draggable(int32_t& target, const tool::value& v);

// drop: inherit, "insert" 0, "recycle" 1, "append" 2, "prepend" 3, "replace" 4.
bool parse_drop(int32_t& target, const tool::value& v);

// popup-position: one value (none 0 and inherit into both points, a position keyword into the
// second only) or two keywords (first and second). Keypad layout: 7 8 9 / 4 5 6 / 1 2 3.
bool parse_popup_position(int32_t& first, int32_t& second, tool::slice<tool::value> values);
// A popup-position keyword ("inherit" included); false for other text.
bool popup_position_keyword(tool::wchars text, int32_t& out);

// cursor: a URL with a hot spot (three values), inherit, a URL, none (stock 16), a cursor
// object, or a keyword of the stock cursors. URLs load through the document's cursor slot.
bool parse_cursor(html::document* doc, tool::handle<gool::cursor>& target, tool::slice<tool::value> values);
// The stock cursor index of a cursor keyword; -1 for other text.
int cursor_keyword(tool::wchars text);

// mapping: the markers and the names "left-to-right" and "top-to-right" set every group of the
// word; a call named after a mode sets the named groups of a fresh word and stores it. True when
// every item was recognised; an item that is not stops the parse.
bool parse_mapping(uint32_t& word, tool::slice<tool::value> values);

}  // namespace html
