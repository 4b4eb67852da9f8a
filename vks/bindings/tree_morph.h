// The morph engine: brings a live element into the shape of a description or of another element
// while touching only what differs, so the state of kept nodes (focus, scroll positions,
// behaviours, script objects) survives. Every change is first offered to the morph options.
//
// Invariants: the script's description is never changed (children are read through the
// engine's own copy); a call into script that moves, removes or inserts nodes ends the
// reconciliation of the element whose children changed, keeping what was applied; no node outside
// the morph's root is patched; more than 1,000 levels raise error 31 "description too deep".
#pragma once

#include "tool/handle.h"
#include "tool/string.h"
#include "vks/runtime/value.h"

namespace html {
class element;
class morph_options;
class node;
}  // namespace html

namespace vks {

class xvm;

// One morph: the options asked before each change, the element the morph was called on, and the
// nesting of the element levels being reconciled.
struct morph_context {
  morph_context(xvm* vm, html::morph_options& options, html::element* root);
  xvm* vm;
  html::morph_options& options;
  tool::handle<html::element> root;
  int depth = 0;
};

// ---- Description to element
// The node that now stands for the description: the element itself, or the node built in its
// place (already put there when the replacement was accepted).
tool::handle<html::node> morph_from_description(morph_context& c, html::element* e, value description);
// The same node when it was patched (or the force flag is set), else a new node for the caller
// to put in its place; none without a description.
tool::handle<html::node> morph_node_from_description(morph_context& c, value description,
                                                     tool::handle<html::node> n, bool force);
void morph_children_from_description(morph_context& c, value description, html::element* e);
void morph_content_from_description(morph_context& c, value description, html::node* n);
// A Tuple needs an element with its tag id and key, any other description a text node with its
// characters.
bool node_matches_description(morph_context& c, value description, html::node* n);

// ---- Element to element (the source's nodes move into the target: the source is consumed)
tool::handle<html::node> morph_element(morph_context& c, html::element* target, html::element* source);
// The target when it was patched, else the source node, to be put in the target's place.
tool::handle<html::node> morph_node(morph_context& c, tool::handle<html::node> source, tool::handle<html::node> target,
                                    bool force);
void morph_children(morph_context& c, html::element* target, html::element* source);
void morph_content(morph_context& c, html::node* source, html::node* target);
// The same node type; texts with equal characters; elements with equal tags and, when the
// source has a key, the same key in the target.
bool nodes_match(html::node* target, html::node* source);
// Deep equality of two subtrees (types, tags, keys, characters).
bool nodes_equal(html::node* a, html::node* b);

}  // namespace vks
