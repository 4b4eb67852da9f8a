// The tree morph the rich-text editor's merges run, reached through a seam: the script layer
// installs its morph at start-up, and a view without a script machine (or a process without the
// script layer) gets the plain morph below. Both bring the target's children into the shape of
// the source's, consuming the source, and offer every change to the options first.
#pragma once

#include <memory>

namespace html {
class element;
class morph_options;
class node;
class view;
}  // namespace html

namespace html::behavior {

class action;
class richtext_ctl;

// Morphs the target's children into the source's; false when this morph cannot run here (the
// caller falls back to the plain one).
using tree_morpher = bool (*)(html::view* v, html::morph_options& options, html::element* target,
                              html::element* source);
void set_tree_morpher(tree_morpher m);
tree_morpher installed_tree_morpher();

// The installed morph, else the plain one.
void morph_children_of(html::view* v, html::morph_options& options, html::element* target, html::element* source);

// The plain morph: children paired by place; texts and elements of equal tags are kept and
// patched, a run of target children before one equal to the next source child is removed, other
// source children are inserted; the target's children left over are removed.
void plain_morph_children(html::view* v, html::morph_options& options, html::element* target, html::element* source);

// The options a merge morphs with: every change recorded into the action (applied when
// recorded) through the editor's editing context.
std::unique_ptr<html::morph_options> recording_morph_options(html::view* v, action* act, richtext_ctl& ctl);

// Deep equality of two subtrees: node kinds, tags, attributes and characters.
bool same_subtree(html::node* a, html::node* b);

}  // namespace html::behavior
