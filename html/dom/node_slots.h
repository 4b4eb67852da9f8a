// The node operation table in slot order: X(result, name, (, parameters), (, arguments)). The
// reference-counting slots (release, add_ref, before_delete, final_release) and the destructor
// belong to the node object itself (tool::dual_resource); every other slot is here.
#pragma once

#define LX_NODE_SLOTS(X)                                                                          \
  X(const void*, type_tag, (), ())                                                                \
  X(bool, is_kind, (, const void* tag), (, tag))                                                  \
  X(bool, is_type_name, (, tool::chars name), (, name))                                           \
  X(tool::chars, type_name, (), ())                                                               \
  X(bool, is_of_type, (, tool::chars name, tool::resource*& out), (, name, out))                  \
  X(int, node_type, (), ())                                                                       \
  X(tool::string, node_name, (), ())                                                              \
  X(tool::wchars, chars, (), ())                                                                  \
  X(bool, set_chars, (, tool::wchars text, html::view* v), (, text, v))                           \
  X(tool::string, debug_name, (), ())                                                             \
  X(bool, contains, (, const html::node* n), (, n))                                               \
  X(bool, has_children, (), ())                                                                   \
  X(bool, is_equal_node, (, const html::node* other), (, other))                                  \
  X(bool, is_same_node, (, const html::node* other), (, other))                                   \
  X(tool::wstring, text, (), ())                                                                  \
  X(void, set_text, (, tool::wchars text, html::view* v), (, text, v))                            \
  X(bool, is_text, (), ())                                                                        \
  X(bool, is_element, (), ())                                                                     \
  X(bool, is_document, (), ())                                                                    \
  X(bool, is_space, (), ())                                                                       \
  X(bool, is_comment, (), ())                                                                     \
  X(bool, is_visible, (, html::view* v), (, v))                                                   \
  X(bool, is_inline, (, html::view* v), (, v))                                                    \
  X(bool, is_inline_box, (, html::view* v), (, v))                                                \
  X(gool::geom::rect_t<int>, box, (, html::view* v), (, v))                                       \
  X(bool, is_not_rendered, (, html::view* v), (, v))                                              \
  X(bool, is_collapsed, (, html::view* v), (, v))                                                 \
  X(html::view*, view, (), ())                                                                    \
  X(html::document*, document, (), ())                                                            \
  X(html::node*, first_child, (), ())                                                             \
  X(html::node*, last_child, (), ())                                                              \
  X(html::node*, next_sibling, (), ())                                                            \
  X(html::node*, previous_sibling, (), ())                                                        \
  X(html::document*, root_document, (), ())                                                       \
  X(html::style*, style, (, html::view* v), (, v))                                                \
  X(tool::wstring, lang, (), ())                                                                  \
  X(tool::wstring, theme, (), ())                                                                 \
  X(bool, set_marks, (, int index, uint16_t marks), (, index, marks))                             \
  X(uint16_t, marks, (, int index), (, index))                                                    \
  X(bool, has_mark, (, int index, tool::chars name), (, index, name))                             \
  X(void, append_text, (, html::text_buffer& out, unsigned flags, html::view* v), (, out, flags, v)) \
  X(void, append_text, (, html::text_buffer& out, html::view* v), (, out, v))                     \
  X(void, serialize, (, html::ostream& out, unsigned flags), (, out, flags))                      \
  X(tool::handle<html::node>, split, (, html::view* v, int index, bool force), (, v, index, force)) \
  X(int, merge_next, (, html::view* v), (, v))                                                    \
  X(void, attach, (, html::element* parent, int index), (, parent, index))                        \
  X(bool, is_connected, (), ())                                                                   \
  X(html::node*, find_by_uid, (, int uid), (, uid))                                               \
  X(tool::handle<html::node>, clone, (), ())                                                      \
  X(void, detach_from, (, html::element* parent), (, parent))                                     \
  X(void, keep_owner, (), ())                                                                     \
  X(html::element*, ancestor_where, (, html::view* v), (, v))                                     \
  X(html::element*, ancestor_where_owned, (, html::view* v), (, v))                               \
  X(html::element*, element, (), ())                                                              \
  X(html::element*, element_owned, (), ())                                                        \
  X(html::element*, owner_or_parent, (), ())                                                      \
  X(html::element*, block_container, (, bool through_owner), (, through_owner))                   \
  X(html::element*, block_level_ancestor, (, html::view* v), (, v))                               \
  X(html::element*, block_or_row_container, (, bool through_owner), (, through_owner))            \
  X(html::element*, text_block_container, (), ())                                                 \
  X(html::bookmark, position_in_parent, (, bool after), (, after))                                \
  X(html::bookmark, start_position, (), ())                                                       \
  X(html::bookmark, end_position, (), ())                                                         \
  X(bool, next_char, (, html::bookmark& pos, char16_t& c), (, pos, c))                            \
  X(bool, previous_char, (, html::bookmark& pos, char16_t& c), (, pos, c))                        \
  X(bool, is_caret_stop_forward, (, html::view* v, const html::bookmark& pos), (, v, pos))        \
  X(bool, is_caret_stop_backward, (, html::view* v, const html::bookmark& pos), (, v, pos))       \
  X(bool, is_at_start, (, const html::bookmark& pos), (, pos))                                    \
  X(bool, is_at_end, (, const html::bookmark& pos), (, pos))                                      \
  X(char16_t, char_at, (, const html::bookmark& pos), (, pos))                                    \
  X(char16_t, char_at_index, (, const html::bookmark& pos), (, pos))                              \
  X(html::bookmark, first_caret_position, (), ())                                                 \
  X(html::bookmark, last_caret_position, (), ())                                                  \
  X(bool, move_position, (, html::view* v, html::bookmark& pos, int unit, html::text_buffer* out), (, v, pos, unit, out)) \
  X(bool, is_inside, (, const html::node* n, bool include_self), (, n, include_self))             \
  X(bool, is_inside_owned, (, const html::node* n, bool include_self), (, n, include_self))       \
  X(bool, detach, (, bool keep_nothing, html::view* v), (, keep_nothing, v))                      \
  X(void, clamp_position, (, html::bookmark& pos), (, pos))                                       \
  X(void, normalize_position, (, html::bookmark& pos), (, pos))                                   \
  X(bool, visit_children, (, const html::node_predicate& pred), (, pred))                         \
  X(void, unbind, (, html::view* v), (, v))                                                       \
  X(bool, is_visible_or_popup, (, html::view* v), (, v))
