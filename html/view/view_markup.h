// Element content from markup: bytes or text parsed into, around or in place of an element, a
// fragment parsed into a new element, and elements the engine makes for itself.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/slice.h"

namespace html {

class element;
class view;

// Parses markup bytes at the position (0 replace the content, 1 insert first, 2 append, 3 replace
// the element, 4 before it, 5 after it; see view::parse_html_into). The bytes are 16-bit units in
// little-endian order when they begin FF FE, or when the first byte is not zero and the second is
// (an odd last byte is dropped); otherwise UTF-8. An empty base URL means the document's URL.
bool set_element_html(html::view* v, tool::handle<html::element>& e, tool::bytes markup, int position,
                      tool::chars base_url);
// The same for text.
bool set_element_html_w(html::view* v, tool::handle<html::element>& e, tool::wchars markup, int position,
                        tool::chars base_url);
// Parses UTF-8 markup in the document of the handle's element (else the view's root) into a new
// div: the handle receives the only node parsed, detached from the div, or else the div holding
// all of them. False, the handle untouched, without a document or when nothing was parsed.
bool element_from_html(html::view* v, tool::bytes markup, tool::handle<html::element>& io);

// A new element the engine generates: flag 0x4000 set and not yet placed (index -2). The tag ids
// 0xFFFFFFFE and 0xFFFFFFFF become 0.
tool::handle<html::element> create_anonymous_element(uint32_t tag);

}  // namespace html
