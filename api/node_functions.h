// The node slots of the function table: counting, navigation over every child node, kinds, the
// characters of text and comment nodes, inserting, removing and creating nodes.
#pragma once

#include "velkin.h"

namespace api {

int32_t node_add_ref(HNODE hn);
int32_t node_release(HNODE hn);
int32_t node_from_element(HELEMENT he, HNODE* out);
int32_t node_to_element(HNODE hn, HELEMENT* out);
int32_t node_first_child(HNODE hn, HNODE* out);
int32_t node_last_child(HNODE hn, HNODE* out);
int32_t node_next_sibling(HNODE hn, HNODE* out);
int32_t node_prev_sibling(HNODE hn, HNODE* out);
int32_t node_parent(HNODE hn, HELEMENT* out);
int32_t node_nth_child(HNODE hn, uint32_t n, HNODE* out);
int32_t node_child_count(HNODE hn, uint32_t* count);
int32_t node_type(HNODE hn, uint32_t* type);
int32_t node_get_text(HNODE hn, LPCWSTR_RECEIVER rcv, void* param);
int32_t node_set_text(HNODE hn, const VWCHAR* text, uint32_t length);
int32_t node_insert(HNODE hn, uint32_t where, HNODE what);
int32_t node_remove(HNODE hn, uint32_t finalize);
int32_t create_text_node(const VWCHAR* text, uint32_t length, HNODE* out);
int32_t create_comment_node(const VWCHAR* text, uint32_t length, HNODE* out);

}  // namespace api
