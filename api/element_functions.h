// The element slots of the function table that hand out and take element handles: navigation,
// content, attributes, inline style, states, selector queries, markup insertion and the tree
// changes (create, clone, insert, detach, delete, sort, swap). Every slot holds the elements it
// is given for the call; handles it hands out carry no reference, except new elements and
// clones, which carry one external reference for the host.
#pragma once

#include "velkin.h"

namespace api {

// ---- Handles, navigation, content, attributes, style and states (element_functions.cpp)
int32_t element_use(HELEMENT he);
int32_t element_unuse(HELEMENT he);
int32_t get_root_element(HWINDOW hwnd, HELEMENT* out);
int32_t get_focus_element(HWINDOW hwnd, HELEMENT* out);
int32_t find_element(HWINDOW hwnd, POINT pt, HELEMENT* out);
int32_t get_child_count(HELEMENT he, uint32_t* count);
int32_t get_nth_child(HELEMENT he, uint32_t n, HELEMENT* out);
int32_t get_parent_element(HELEMENT he, HELEMENT* out);
int32_t get_element_html(HELEMENT he, uint32_t outer, LPCBYTE_RECEIVER rcv, void* param);
int32_t get_element_text(HELEMENT he, LPCWSTR_RECEIVER rcv, void* param);
int32_t set_element_text(HELEMENT he, const VWCHAR* text, uint32_t length);
int32_t get_attribute_count(HELEMENT he, uint32_t* count);
int32_t get_nth_attribute_name(HELEMENT he, uint32_t n, LPCSTR_RECEIVER rcv, void* param);
int32_t get_nth_attribute_value(HELEMENT he, uint32_t n, LPCWSTR_RECEIVER rcv, void* param);
int32_t get_attribute_by_name(HELEMENT he, const char* name, LPCWSTR_RECEIVER rcv, void* param);
int32_t set_attribute_by_name(HELEMENT he, const char* name, const VWCHAR* value);
int32_t clear_attributes(HELEMENT he);
int32_t get_element_index(HELEMENT he, uint32_t* index);
int32_t get_element_type(HELEMENT he, const char** type);
int32_t get_element_type_cb(HELEMENT he, LPCSTR_RECEIVER rcv, void* param);
int32_t get_style_attribute(HELEMENT he, const char* name, LPCWSTR_RECEIVER rcv, void* param);
int32_t set_style_attribute(HELEMENT he, const char* name, const VWCHAR* value);
int32_t get_element_uid(HELEMENT he, uint32_t* uid);
int32_t get_element_by_uid(HWINDOW hwnd, uint32_t uid, HELEMENT* out);
int32_t get_element_state(HELEMENT he, uint32_t* state);
int32_t set_element_state(HELEMENT he, uint32_t bits_to_set, uint32_t bits_to_clear, uint32_t update);
int32_t get_highlighted_element(HWINDOW hwnd, HELEMENT* out);
int32_t set_highlighted_element(HWINDOW hwnd, HELEMENT he);

// ---- Queries, markup, URLs and tree changes (element_tree_functions.cpp)
int32_t combine_url(HELEMENT he, VWCHAR* buffer, uint32_t length);
int32_t select_elements(HELEMENT he, const char* css, SELECT_CALLBACK cb, void* param);
int32_t select_elements_w(HELEMENT he, const VWCHAR* css, SELECT_CALLBACK cb, void* param);
int32_t select_parent(HELEMENT he, const char* selector, uint32_t depth, HELEMENT* out);
int32_t select_parent_w(HELEMENT he, const VWCHAR* selector, uint32_t depth, HELEMENT* out);
int32_t set_element_html(HELEMENT he, const uint8_t* html, uint32_t length, uint32_t where);
int32_t create_element(const char* tag, const VWCHAR* text, HELEMENT* out);
int32_t clone_element(HELEMENT he, HELEMENT* out);
int32_t insert_element(HELEMENT he, HELEMENT parent, uint32_t index);
int32_t detach_element(HELEMENT he);
int32_t delete_element(HELEMENT he);
int32_t sort_elements(HELEMENT he, uint32_t first, uint32_t end, ELEMENT_COMPARATOR cmp, void* param);
int32_t swap_elements(HELEMENT a, HELEMENT b);

}  // namespace api
