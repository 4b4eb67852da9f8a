// The document's own operation table in slot order, after the block additions:
// X(result, name, (, parameters), (, arguments)).
#pragma once

#define LX_DOCUMENT_SLOTS(X)                                                                      \
  X(void, attach_view, (, html::view* v), (, v))                                                  \
  X(void, set_url, (, const tool::url& u), (, u))                                                 \
  X(const tool::url&, url, (), ())                                                                \
  X(const tool::url&, base_url, (), ())                                                           \
  X(void, set_base_url, (, const tool::url& u), (, u))                                            \
  X(bool, has_large_body, (), ())                                                                 \
  X(html::doc_style_bag*, style_bag, (), ())                                                      \
  X(void, on_style_element, (, html::view* v, html::element* e), (, v, e))                        \
  X(bool, load_style_sheet, (, html::view* v, tool::chars url, tool::wchars media), (, v, url, media)) \
  X(bool, add_style_sheet, (, html::view* v, html::element* e, tool::wchars text), (, v, e, text)) \
  X(html::image_ref, image, (, tool::string& url), (, url))                                       \
  X(void, release_image, (, html::image_ref& ref), (, ref))                                        \
  X(bool, define_image_map, (, tool::wchars name, tool::resource* map), (, name, map))            \
  X(html::image_ref, image_map_cell, (, tool::wchars name, tool::wchars cell), (, name, cell))    \
  X(tool::handle<gool::cursor>, cursor, (, html::view* v, tool::chars url, const gool::geom::point_t<int>* hot_spot), (, v, url, hot_spot)) \
  X(void, on_image_arrived, (, html::view* v, html::request* rq), (, v, rq))                      \
  X(void, on_sheet_arrived, (, html::view* v, html::request* rq), (, v, rq))                      \
  X(void, on_cursor_arrived, (, html::view* v, html::request* rq), (, v, rq))                     \
  X(bool, is_attached_root, (), ())                                                               \
  X(bool, is_synthetic_root, (), ())
