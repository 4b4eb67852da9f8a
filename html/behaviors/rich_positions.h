// Position steps and backward node walks the editors share: moving a position by a number of
// one-character steps, counting the steps between two positions, the end-normalised copy of a
// position, and walking the nodes of a subtree backward in document order.
#pragma once

#include "html/dom/bookmark.h"

namespace html::behavior {

// Takes `count` forward steps (count ≤ 0: -count backward steps) with the node's one-character
// step; false for a position that is not live, or at the first step that does not reach a live
// position. True when the final position is live.
bool move_by(html::bookmark& pos, int count);
// Forward steps from the earlier of the two to the later one, negative when `a` lies after `b`;
// when a step fails or passes the later position, the count reached so far.
int steps_between(const html::bookmark& a, const html::bookmark& b);
// A copy with the node's end rule applied (a text index at or past its end reads as after the
// last character; an empty text as 0); other positions are copied as they stand.
html::bookmark normalized_copy(const html::bookmark& pos);

// The previous sibling of the node, else of its parent, its grandparent and so on below the root;
// null when the root is reached or a node has no parent.
html::node* prev_sibling_or_ancestor_sibling(html::node* n, const html::node* root);
// The node reached by following last children down (the node itself when it has none).
html::node* last_descendant(html::node* n);
// The node before in document order inside the root: the previous sibling's last descendant,
// else the parent; never the root itself.
html::node* prev_node_before(html::node* n, const html::node* root);
// The node after in document order inside the root: the first child, else the next node outside
// the node's subtree.
html::node* next_node_after(html::node* n, html::node* root);

}  // namespace html::behavior
