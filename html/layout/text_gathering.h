// Gathering a paragraph's text for its analysis: the walk over the paragraph's inline nodes
// (html::collect_element_runs) hands each piece of text with its node to a node sink; the
// emitters append a piece to the paragraph's flat UTF-16 text in the paragraph's white-space mode
// — collapsing (normal, nowrap) or preserving (pre, pre-wrap) — and report each stretch they
// appended to a run sink.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/array.h"
#include "tool/slice.h"

namespace html {

class element;
class node;

namespace tflow {
class run_reader;
}

// One piece of the paragraph: its characters, their mark sets (empty when none) and its node. An
// atomic inline element comes as one NUL character with the element as node.
using node_sink = std::function<void(tool::wchars text, tool::slice<uint16_t> marks, node* n)>;
// One stretch of output: its node, where it starts in the output, its units, where it starts in
// the node's own text, and its mark set.
using run_sink =
    std::function<void(node* n, int32_t start, int32_t count, int32_t source, uint16_t marks)>;

// Walks `nodes` (the element's inline children, in order) and feeds the sink. The element's
// white-space and text-transform come through the reader (runs keyed by the element).
void collect_element_runs(const tflow::run_reader& reader, element* e, tool::slice<node*> nodes,
                          const node_sink& sink);

// Appends the collapsed form of one piece: runs of white space (html::is_space_char) with one
// mark set become one space (none at the start of the output), other characters are copied. A backslash becomes U+00A5 under a
// language beginning with "ja" and U+20A9 under "ko" (compared as written: tags in their
// canonical lower case).
void emit_collapsed_text(node* n, tool::wchars text, tool::slice<uint16_t> marks,
                         tool::array<char16_t>& output, const run_sink& runs, tool::wchars language);

// Appends one piece with white space kept; CR, LF and CR LF each become one LF, which ends a
// stretch. The backslash rule is the collapsing one's.
void emit_preserved_text(node* n, tool::wchars text, tool::slice<uint16_t> marks,
                         tool::array<char16_t>& output, const run_sink& runs, tool::wchars language);

}  // namespace html
