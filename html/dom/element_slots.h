// The element's own operation table in slot order, after the node's: X(result, name,
// (, parameters), (, arguments)). Unnamed slots of the table are left out.
#pragma once

// Sizes are points (width, height); colours are 64-bit colour words.
#define LX_ELEMENT_SLOTS(X)                                                                       \
  /* owner document, popup owner, type and kind tests, display and visibility queries */          \
  X(html::document*, owner_document, (), ())                                                      \
  X(html::element*, popup_owner, (, html::view* v), (, v))                                        \
  X(bool, set_popup_owner, (, html::element* owner), (, owner))                                   \
  X(tool::handle<html::element>, clone_element, (, bool deep, bool with_attributes), (, deep, with_attributes)) \
  X(tool::handle<html::element>, copy_element, (, bool deep, bool with_attributes), (, deep, with_attributes)) \
  X(tool::wstring, selector_text, (), ())                                                         \
  X(bool, is_svg_root, (), ())                                                                    \
  X(bool, is_in_svg, (), ())                                                                      \
  X(bool, is_table_box, (), ())                                                                   \
  X(bool, is_table_row, (), ())                                                                   \
  X(bool, is_table_cell, (), ())                                                                  \
  X(bool, is_br, (), ())                                                                          \
  X(bool, is_body, (), ())                                                                        \
  X(int, pseudo_kind, (), ())                                                                     \
  X(bool, is_atomic, (, html::view* v), (, v))                                                    \
  X(bool, is_block, (), ())                                                                       \
  X(bool, is_text_block, (), ())                                                                  \
  X(bool, is_block_container, (), ())                                                             \
  X(bool, is_inline_level, (, html::view* v), (, v))                                              \
  X(bool, is_inline_box_in_view, (), ())                                                          \
  X(bool, is_in_text_block, (), ())                                                               \
  X(bool, is_block_level, (, html::view* v), (, v))                                               \
  X(bool, is_block_box, (, html::view* v), (, v))                                                 \
  X(bool, is_row_like, (, html::view* v), (, v))                                                  \
  X(bool, is_table, (, html::view* v), (, v))                                                     \
  X(bool, is_inline_table, (, html::view* v), (, v))                                              \
  X(bool, is_table_cell_display, (, html::view* v), (, v))                                        \
  X(bool, attribute_affects_style, (, int attribute_id, bool& heavy), (, attribute_id, heavy))    \
  X(bool, is_painted, (, html::view* v), (, v))                                                   \
  X(bool, is_displayed, (, html::view* v), (, v))                                                 \
  X(bool, is_visible_chain, (, html::view* v, html::element* stop), (, v, stop))                  \
  X(bool, is_painted_chain, (, html::view* v, html::element* stop), (, v, stop))                  \
  X(bool, is_displayed_chain, (, html::view* v, html::element* stop), (, v, stop))                \
  X(bool, is_absolute, (, html::view* v), (, v))                                                  \
  X(bool, is_relative, (, html::view* v), (, v))                                                  \
  X(bool, is_fixed, (, html::view* v), (, v))                                                     \
  X(bool, is_popup, (), ())                                                                       \
  X(bool, is_out_of_flow, (, html::view* v), (, v))                                               \
  X(bool, is_positioned, (, html::view* v), (, v))                                                \
  X(bool, is_anchored_by_insets, (, html::view* v), (, v))                                        \
  X(int, float_side, (, html::view* v), (, v))                                                    \
  X(int, horizontal_flex_units, (, html::view* v), (, v))                                         \
  X(int, vertical_flex_units, (, html::view* v), (, v))                                           \
  X(bool, is_bfc_root, (, html::view* v), (, v))                                                  \
  /* children, searches and visiting */                                                           \
  X(html::node*, first_significant_child, (), ())                                                 \
  X(html::node*, last_significant_child, (), ())                                                  \
  X(html::element*, first_element_child, (), ())                                                  \
  X(html::element*, last_element_child, (), ())                                                   \
  X(html::element*, next_element_sibling, (), ())                                                 \
  X(html::element*, previous_element_sibling, (), ())                                             \
  X(html::element*, element_after, (, const html::node* child), (, child))                        \
  X(html::element*, element_before, (, const html::node* child), (, child))                       \
  X(html::element*, element_before_child, (, const html::node* child), (, child))                 \
  X(html::element*, element_by_id, (, tool::wchars id), (, id))                                   \
  X(html::element*, find_by_id, (, tool::wchars id, bool include_self, bool skip_documents), (, id, include_self, skip_documents)) \
  X(html::element*, find_by_tag, (, int tag, bool include_self, bool skip_documents), (, tag, include_self, skip_documents)) \
  X(html::element*, find_nearest_for, (, tool::wchars value), (, value))                          \
  X(html::element*, find_nearest_by_id, (, tool::wchars value, bool also_name), (, value, also_name)) \
  X(bool, visit_layout_children_reverse, (, const html::element_predicate& pred), (, pred))       \
  X(bool, visit_layout_children, (, const html::element_predicate& pred), (, pred))               \
  X(bool, visit_nodes, (, const html::node_predicate& pred), (, pred))                            \
  X(html::element*, first_visited, (), ())                                                        \
  X(html::element*, first_visited_reverse, (), ())                                                \
  X(html::element*, next_visited, (), ())                                                         \
  X(html::element*, previous_visited, (), ())                                                     \
  X(html::bookmark, first_caret_stop, (, html::view* v), (, v))                                   \
  X(html::bookmark, last_caret_stop, (, html::view* v), (, v))                                    \
  X(int, element_child_count, (), ())                                                             \
  X(html::element*, nth_element_child, (, int n), (, n))                                          \
  X(bool, is_inside_layout, (, html::view* v, const html::node* n, bool include_self), (, v, n, include_self)) \
  X(html::element*, layout_root, (, html::view* v), (, v))                                        \
  X(html::element*, bfc_ancestor_or_self, (, html::view* v), (, v))                               \
  X(html::element*, owning_table, (), ())                                                         \
  X(html::element*, table_cell_ancestor, (), ())                                                  \
  /* tree changes, text and markup content, serialization, attribute hooks */                     \
  X(bool, append, (, html::node* n, html::view* v), (, n, v))                                     \
  X(bool, append_nodes, (, html::node_list& list, html::view* v), (, list, v))                    \
  X(bool, insert, (, int index, html::node* n, html::view* v), (, index, n, v))                   \
  X(bool, insert_nodes, (, int index, html::node_list& list, html::view* v), (, index, list, v))  \
  X(void, remove_range, (, int start, int end, html::view* v), (, start, end, v))                 \
  X(void, remove_child, (, html::node* child), (, child))                                         \
  X(bool, replace_child, (, html::node* old_child, html::node* n, html::view* v), (, old_child, n, v)) \
  X(void, children_changed, (, html::view* v, int kind, bool notify), (, v, kind, notify))        \
  X(void, clear_children, (, html::view* v), (, v))                                               \
  X(tool::wstring, inner_text, (, html::view* v), (, v))                                          \
  X(void, replace_with_text, (, tool::wchars text, html::view* v), (, text, v))                   \
  X(void, set_inner_text, (, html::view* v, tool::wchars text), (, v, text))                      \
  X(bool, set_inner_html, (, html::view* v, tool::bytes markup), (, v, markup))                   \
  X(void, emit_start_tag, (, html::ostream& out, unsigned flags), (, out, flags))                 \
  X(void, emit_end_tag, (, html::ostream& out, unsigned flags), (, out, flags))                   \
  X(void, emit_children, (, html::ostream& out, unsigned flags), (, out, flags))                  \
  X(bool, on_attribute_set, (, html::view* v, int attribute_id, tool::wchars value), (, v, attribute_id, value)) \
  X(bool, on_attribute_removed, (, html::view* v, int attribute_id, tool::wchars old_value), (, v, attribute_id, old_value)) \
  X(void, lang_changed, (, html::view* v), (, v))                                                 \
  X(void, theme_changed, (, html::view* v), (, v))                                                \
  /* state chains, focus, style provider and style operations, cascade steps */                   \
  X(bool, is_disabled_chain, (), ())                                                              \
  X(bool, is_readonly_chain, (), ())                                                              \
  X(bool, has_classes, (, tool::wchars a, tool::wchars b), (, a, b))                              \
  X(bool, has_class, (, tool::wchars name), (, name))                                             \
  X(bool, is_empty, (), ())                                                                       \
  X(void, init_state_from_attributes, (), ())                                                     \
  X(int, tab_index, (), ())                                                                       \
  X(bool, is_focusable, (, html::view* v), (, v))                                                 \
  X(html::style*, used_style_now, (), ())                                                         \
  X(html::style*, used_style, (, html::view* v, html::document* d, int flag), (, v, d, flag))     \
  X(html::style_provider*, style_provider, (), ())                                                \
  X(html::style*, parent_style, (, html::view* v), (, v))                                         \
  X(void, reset_style, (), ())                                                                    \
  X(void, restyle, (, html::view* v), (, v))                                                      \
  X(void, reset_style_and_view_state, (, html::view* v), (, v))                                   \
  X(void, notify_removed, (, html::view* v, bool all), (, v, all))                                \
  X(void, style_descendants, (, html::view* v), (, v))                                            \
  X(void, restyle_now, (, html::view* v), (, v))                                                  \
  X(void, style_changed, (, html::view* v), (, v))                                                \
  X(bool, attribute_styles, (, html::view* v, html::document* d, tool::handle<html::style_prop_list>& out), (, v, d, out)) \
  X(html::style*, ensure_style, (, html::view* v, html::document* d, bool notify, bool force), (, v, d, notify, force)) \
  X(html::style*, apply_runtime_style, (, html::view* v, html::document* d, bool notify), (, v, d, notify)) \
  X(void, edit_runtime_style, (, html::view* v, html::document* d, const html::runtime_style_edit& edit, bool existing_only), (, v, d, edit, existing_only)) \
  X(html::style*, shared_sibling_style, (, html::view* v), (, v))                                 \
  X(html::style*, collect_styles, (, html::view* v, html::document* d, html::cascade_ctx& ctx), (, v, d, ctx)) \
  X(void, compute_style, (, html::view* v, html::document* d), (, v, d))                          \
  X(bool, pseudo_element_style, (, html::view* v, uint32_t pseudo_bits, tool::handle<html::style>& out), (, v, pseudo_bits, out)) \
  X(void, on_style_changed, (, html::view* v, html::document* d), (, v, d))                       \
  X(void, adjust_style, (, html::view* v, html::document* d, html::style* s), (, v, d, s))        \
  /* control kind and accessibility */                                                           \
  X(int, control_kind, (), ())                                                                    \
  X(int, control_kind_in, (, html::view* v), (, v))                                               \
  X(html::element*, accessible_navigate, (, int direction, html::element* start), (, direction, start)) \
  X(bool, accessible_name, (, html::view* v, tool::wstring& out), (, v, out))                      \
  X(bool, accessible_description, (, html::view* v, tool::wstring& out), (, v, out))               \
  X(bool, accessible_value, (, html::view* v, tool::wstring& out), (, v, out))                     \
  X(bool, accessible_present, (, html::view* v), (, v))                                           \
  X(bool, accessible_children, (, html::node_list& out), (, out))                                 \
  X(html::element*, accessible_focus, (, html::view* v), (, v))                                   \
  X(bool, is_accessible_object, (, html::view* v), (, v))                                         \
  X(uint64_t, accessible_state, (, html::view* v), (, v))                                         \
  X(html::element*, accessible_hit_test, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(bool, accessible_do_default, (, html::view* v), (, v))                                        \
  X(tool::wstring, aria_live, (), ())                                                             \
  /* layout kind, layout reset and restyling */                                                   \
  X(int, layout_kind, (), ())                                                                     \
  X(void, reset_layout, (, html::view* v), (, v))                                                 \
  X(void, restyle_heavy, (, html::view* v, bool flag), (, v, flag))                               \
  X(void, layout_data_reset, (, html::view* v), (, v))                                            \
  X(void, reset_floats, (, bool descendants), (, descendants))                                    \
  X(void, style_changed_in, (, html::view* v), (, v))                                             \
  X(void, layout_changed_in, (, html::view* v), (, v))                                            \
  X(bool, is_laid_out, (, html::view* v), (, v))                                                  \
  X(bool, has_width, (), ())                                                                      \
  X(bool, has_height, (), ())                                                                     \
  X(bool, place_leading_float, (, html::view* v, html::element* float_owner), (, v, float_owner)) \
  X(void, apply_style_bindings, (, html::view* v), (, v))                                         \
  /* position and size, coordinates, scrolling */                                                 \
  X(gool::geom::point_t<int>, position, (), ())                                                   \
  X(gool::geom::point_t<int>, size, (), ())                                                        \
  X(gool::geom::point_t<int>, content_size, (), ())                                                \
  X(void, set_position, (, gool::geom::point_t<int> pt), (, pt))                                  \
  X(void, set_x, (, int x), (, x))                                                                \
  X(void, set_y, (, int y), (, y))                                                                \
  X(void, set_border_origin, (, html::view* v, gool::geom::point_t<int>& pt), (, v, pt))          \
  X(void, move_by, (, html::view* v, gool::geom::point_t<int>& pt, bool collapsed), (, v, pt, collapsed)) \
  X(void, set_margin_origin, (, html::view* v, gool::geom::point_t<int>& pt), (, v, pt))          \
  X(void, set_size, (, gool::geom::point_t<int> sz), (, sz))                                       \
  X(void, set_border_size, (, html::view* v, gool::geom::point_t<int>& sz), (, v, sz))             \
  X(gool::geom::point_t<int>, position_in, (, html::view* v), (, v))                              \
  X(gool::geom::point_t<int>, view_position, (, html::view* v), (, v))                            \
  X(void, transform_to_view, (, html::view* v, gool::affine& m), (, v, m))                        \
  X(gool::geom::point_t<int>, view_to_local, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(gool::geom::point_t<int>, local_to_view, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(gool::geom::point_t<int>, position_relative_to, (, html::view* v, html::element* ancestor), (, v, ancestor)) \
  X(gool::geom::point_t<int>, document_position, (, html::view* v), (, v))                        \
  X(gool::geom::point_t<int>, offset_from, (, html::view* v, html::element* other), (, v, other)) \
  X(gool::geom::point_t<int>, relative_offset, (, html::view* v, html::element* stop), (, v, stop)) \
  X(void, set_scroll_position, (, html::view* v, gool::geom::point_t<int> pt, bool smooth), (, v, pt, smooth)) \
  X(gool::geom::point_t<int>, scroll_position, (), ())                                            \
  X(gool::geom::point_t<int>, to_content_point, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(bool, transform_point, (, html::view* v, gool::geom::point_t<int>& pt), (, v, pt))             \
  X(bool, untransform_point, (, html::view* v, gool::geom::point_t<int>& pt), (, v, pt))           \
  X(gool::geom::rect_t<int>, client_rect, (, html::view* v), (, v))                                \
  X(gool::geom::point_t<int>, position_copy, (), ())                                              \
  X(gool::geom::point_t<int>, positioned_child_position, (, html::view* v, html::element* child), (, v, child)) \
  X(gool::geom::rect_t<int>, border_box, (, html::view* v, int kind), (, v, kind))                \
  /* box lengths, intrinsic sizes, hit testing, caret geometry, containing blocks, sizing, tables */ \
  X(bool, has_hscrollbar, (), ())                                                                 \
  X(bool, has_vscrollbar, (), ())                                                                 \
  X(html::box_limits, horizontal_metrics, (, html::view* v, gool::geom::point_t<int> available), (, v, available)) \
  X(html::box_limits, vertical_metrics, (, html::view* v, gool::geom::point_t<int> available), (, v, available)) \
  X(int, behavior_auto_width, (, html::view* v), (, v))                                           \
  X(int, behavior_auto_height, (, html::view* v), (, v))                                          \
  X(bool, behavior_scrollbars_changed, (, html::view* v), (, v))                                  \
  X(int, used_width_value, (, html::view* v), (, v))                                              \
  X(int, used_width_limit, (, html::view* v), (, v))                                              \
  X(int, horizontal_margins, (, html::view* v), (, v))                                            \
  X(int, horizontal_border_padding, (, html::view* v), (, v))                                     \
  X(int, vertical_margins, (, html::view* v), (, v))                                              \
  X(int, vertical_border_padding, (, html::view* v), (, v))                                       \
  X(int, horizontal_border_padding_plain, (, html::view* v), (, v))                               \
  X(int, vertical_border_padding_plain, (, html::view* v), (, v))                                 \
  X(void, width_range, (, html::view* v, int& low, int& high), (, v, low, high))                  \
  X(void, height_range, (, html::view* v, int& low, int& high), (, v, low, high))                 \
  X(int, used_height_value, (, html::view* v), (, v))                                             \
  X(int, used_height_limit, (, html::view* v), (, v))                                             \
  X(int, container_width, (, html::view* v), (, v))                                               \
  X(int, width_range_low, (, html::view* v), (, v))                                               \
  X(int, height_range_low, (, html::view* v), (, v))                                              \
  X(int, width_range_high, (, html::view* v), (, v))                                              \
  X(int, height_range_high, (, html::view* v), (, v))                                             \
  X(int, intrinsic_min_width, (, html::view* v), (, v))                                           \
  X(int, intrinsic_max_width, (, html::view* v), (, v))                                           \
  X(int, min_content_width, (, html::view* v), (, v))                                             \
  X(int, max_content_width, (, html::view* v), (, v))                                             \
  X(int, min_content_height, (, html::view* v), (, v))                                            \
  X(int, max_content_height, (, html::view* v), (, v))                                            \
  X(int, used_width_in, (, html::view* v, int containing), (, v, containing))                     \
  X(int, used_height_in, (, html::view* v, int containing), (, v, containing))                    \
  X(bool, hit_test, (, html::view* v, gool::geom::point_t<int> pt, bool strict), (, v, pt, strict)) \
  X(html::element*, element_at, (, html::view* v, gool::geom::point_t<int> pt, bool flag), (, v, pt, flag)) \
  X(html::element*, child_at_point, (, html::view* v, gool::geom::point_t<int> pt, bool flag), (, v, pt, flag)) \
  X(html::bookmark, position_at_point, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(bool, caret_rect, (, html::view* v, const html::bookmark& pos, gool::geom::rect_t<int>& out), (, v, pos, out)) \
  X(bool, first_baseline, (, html::view* v, int& y), (, v, y))                                    \
  X(bool, last_line_metrics, (, html::view* v, int& top, int& bottom, int& baseline), (, v, top, bottom, baseline)) \
  X(bool, inline_box_metrics, (, html::view* v, int& above, int& below, int& height), (, v, above, below, height)) \
  X(float, baseline, (, html::view* v), (, v))                                                    \
  X(void, baseline_metrics, (, html::view* v, int& ascent, int& descent, int& total), (, v, ascent, descent, total)) \
  X(int, baseline_shift_to, (, html::view* v, html::element* ancestor), (, v, ancestor))          \
  X(html::element*, containing_block, (, html::view* v), (, v))                                   \
  X(html::element*, bfc_ancestor, (, html::view* v), (, v))                                       \
  X(html::element*, offset_parent, (, html::view* v), (, v))                                      \
  X(html::element*, positioning_container, (, html::view* v), (, v))                              \
  X(bool, takes_no_space, (, html::view* v), (, v))                                               \
  X(int, set_width, (, html::view* v, int width), (, v, width))                                   \
  X(int, set_height, (, html::view* v, int height), (, v, height))                                \
  X(void, relayout_with_scrollbars, (, html::view* v), (, v))                                     \
  X(bool, relayout_with_scrollbars_true, (, html::view* v), (, v))                                \
  X(bool, finish_deferred_layout, (, html::view* v), (, v))                                       \
  X(int, set_outer_width, (, html::view* v, int width), (, v, width))                             \
  X(int, set_outer_height, (, html::view* v, int height), (, v, height))                          \
  X(void, fit_width, (, html::view* v, int width, bool collapsed), (, v, width, collapsed))       \
  X(void, fit_height, (, html::view* v, int height, bool collapsed), (, v, height, collapsed))    \
  X(void, store_content_width, (, html::view* v, int width, bool collapsed), (, v, width, collapsed)) \
  X(int, store_content_height, (, html::view* v, int height, bool collapsed), (, v, height, collapsed)) \
  X(int, layout_width, (, html::view* v, int width), (, v, width))                                \
  X(int, layout_height, (, html::view* v, int height), (, v, height))                             \
  X(int, align_content_vertically, (, html::view* v), (, v))                                      \
  X(int, align_content_horizontally, (, html::view* v), (, v))                                    \
  X(void, intrinsic_widths, (, html::view* v, int& min_width, int& max_width), (, v, min_width, max_width)) \
  X(int, used_width_from_container, (, html::view* v, int width), (, v, width))                   \
  X(int, used_height_from_container, (, html::view* v, int height), (, v, height))                \
  X(bool, relayout_in_place, (, html::view* v), (, v))                                            \
  X(bool, relayout_and_request, (, html::view* v), (, v))                                         \
  X(void, ensure_measured, (, html::view* v, html::element* container), (, v, container))         \
  X(void, on_vscrollbar_changed, (, html::view* v), (, v))                                        \
  X(void, on_hscrollbar_changed, (, html::view* v), (, v))                                        \
  X(gool::geom::rect_t<int>, visible_part, (, html::view* v), (, v))                              \
  X(void, reset_layout_marks, (), ())                                                             \
  X(html::element*, cell_lookup, (, html::view* v, int row, int column), (, v, row, column))      \
  X(int, row_count, (), ())                                                                       \
  X(int, column_count, (), ())                                                                    \
  X(void, collect_rows, (, html::element_list& out), (, out))                                     \
  X(void, collect_columns, (, html::element_list& out), (, out))                                  \
  X(html::element*, row_query, (, int row), (, row))                                              \
  X(html::element*, column_query, (, int column), (, column))                                     \
  X(html::element*, row_query_2, (, int row), (, row))                                            \
  X(html::element*, column_query_2, (, int column), (, column))                                   \
  X(html::element*, cell_at, (, int row, int column), (, row, column))                            \
  /* painting, coordinate mapping, layout creation, requests and images */                       \
  X(bool, cell_position, (, const html::element* cell, int& row, int& column), (, cell, row, column)) \
  X(bool, move_caret, (, html::view* v, html::bookmark& pos, int kind, gool::geom::point_t<int>& pt), (, v, pos, kind, pt)) \
  X(void, on_window_detached, (, html::view* v), (, v))                                           \
  X(bool, paint, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin, bool hooks), (, v, g, origin, hooks)) \
  X(bool, draw, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin, bool hooks, bool whole),              \
    (, v, g, origin, hooks, whole))                                                               \
  X(void, draw_background_layer, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin), (, v, g, origin)) \
  X(void, draw_borders, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin), (, v, g, origin)) \
  X(void, draw_outline, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin), (, v, g, origin)) \
  X(void, paint_outlines, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin, bool descend, bool own,     \
    bool with_transform), (, v, g, origin, descend, own, with_transform))                          \
  X(void, draw_content, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin, bool hooks), (, v, g, origin, hooks)) \
  X(void, paint_content, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin, bool clip), (, v, g, origin, clip)) \
  X(void, draw_foreground_layer, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin), (, v, g, origin)) \
  X(bool, has_own_foreground, (, html::view* v), (, v))                                           \
  X(void, draw_marker, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin), (, v, g, origin)) \
  X(void, draw_selection, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin), (, v, g, origin)) \
  X(void, draw_pseudo_parts, (, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin, int stage), (, v, g, origin, stage)) \
  X(bool, window_position, (, html::view* v, gool::geom::point_t<int>& out), (, v, out))          \
  X(gool::image*, foreground_image, (, html::view* v), (, v))                                     \
  X(gool::image*, background_image, (, html::view* v), (, v))                                     \
  X(gool::geom::point_t<int>, map_child_point, (, html::view* v, html::element* child, gool::geom::point_t<int> pt), (, v, child, pt)) \
  X(gool::geom::point_t<int>, map_point_in, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(gool::geom::point_t<int>, map_point_out, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(bool, transform_matrix, (, html::view* v, gool::affine& m), (, v, m))                         \
  X(void, view_transform, (, html::view* v, gool::affine& m), (, v, m))                           \
  X(gool::geom::rect_t<int>, content_origin_box, (, html::view* v), (, v))                        \
  X(gool::geom::rect_t<int>, repaint_box, (, html::view* v), (, v))                               \
  X(void, create_layout, (, html::view* v), (, v))                                                \
  X(void, on_layout_installed, (, html::view* v), (, v))                                          \
  X(void, layout_created, (, html::view* v), (, v))                                               \
  X(bool, background_chain_query, (, html::view* v), (, v))                                       \
  X(gool::geom::rect_t<int>, line_box, (, html::view* v, int line), (, v, line))                  \
  X(void, request_done, (, html::view* v, html::request* rq), (, v, rq))                          \
  X(bool, route_request, (, html::view* v, html::request* rq), (, v, rq))                         \
  X(void, image_arrived, (, html::view* v, gool::image* img), (, v, img))                         \
  X(void, each_image, (, html::view* v, const html::image_visitor& visit), (, v, visit))          \
  X(bool, intrinsic_box_size, (, html::view* v, gool::geom::point_t<int>& out), (, v, out))        \
  X(bool, first_intrinsic_query, (, html::view* v), (, v))                                        \
  X(bool, second_intrinsic_query, (, html::view* v), (, v))                                       \
  /* style scripts and events */                                                                  \
  X(bool, run_css_script, (, tool::value& out, tool::eval::conduit* c, bool horizontal, html::pixels& context), \
    (, out, c, horizontal, context))                                                              \
  X(bool, on_exchange, (, html::view* v, html::event_exchange& evt), (, v, evt))                  \
  X(bool, on_gesture, (, html::view* v, html::event_gesture& evt), (, v, evt))                    \
  X(bool, on_behavior_event, (, html::view* v, html::event_behavior& evt), (, v, evt))            \
  X(bool, on_command, (, html::view* v, html::event_command& evt), (, v, evt))                    \
  X(bool, on_method_call, (, html::view* v, html::method_params& params), (, v, params))          \
  X(bool, on_focus, (, html::view* v, html::event_focus& evt), (, v, evt))                        \
  X(bool, on_key, (, html::view* v, html::event_key& evt), (, v, evt))                            \
  X(bool, on_mouse, (, html::view* v, html::event_mouse& evt), (, v, evt))                        \
  X(bool, on_scroll, (, html::view* v, html::event_scroll& evt), (, v, evt))                      \
  X(bool, on_event_route, (, html::view* v, html::event_behavior& evt), (, v, evt))               \
  X(bool, on_internal_event, (, html::view* v, html::event_behavior& evt), (, v, evt))            \
  X(bool, on_timer, (, html::view* v, uint32_t id, uint32_t kind), (, v, id, kind))               \
  X(bool, layout_box_query, (, html::view* v), (, v))                                             \
  X(html::element*, element_at_in_view, (, html::view* v, gool::geom::point_t<int> pt), (, v, pt)) \
  X(tool::string, event_name, (, uint32_t code), (, code))                                        \
  /* popups and hosting view, scroll and frame ancestors, values, variables, editability ... */   \
  X(bool, load_popup, (, html::view* v, tool::wchars url, tool::handle<html::element>& out), (, v, url, out)) \
  X(html::view*, hosting_view, (, html::view* v), (, v))                                          \
  X(html::element*, scroll_container, (, html::view* v, bool include_self), (, v, include_self))  \
  X(html::element*, frame_ancestor, (, html::view* v, bool include_self), (, v, include_self))    \
  X(html::view*, frame_ancestor_view, (, html::view* v, bool include_self), (, v, include_self))  \
  X(bool, scroll_child_into_view, (, html::view* v, html::element* child, bool align_top, int how), \
    (, v, child, align_top, how))                                                                 \
  X(bool, fits_in_ancestors, (, html::view* v), (, v))                                            \
  X(bool, set_value, (, html::view* v, const tool::value& val, int flag), (, v, val, flag))       \
  X(bool, get_value, (, html::view* v, tool::value& out, int flag), (, v, out, flag))             \
  X(bool, set_value_default, (, html::view* v, const tool::value& val, bool only_if_attribute), (, v, val, only_if_attribute)) \
  X(bool, get_value_default, (, tool::value& out, bool only_if_attribute), (, out, only_if_attribute)) \
  X(bool, css_variable, (, uint32_t name, tool::value& out), (, name, out))                       \
  X(bool, color_variable, (, uint32_t name, uint64_t& out), (, name, out))                       \
  X(bool, length_variable, (, uint32_t name, html::length_value& out), (, name, out))             \
  X(bool, behavior_is_editable, (, html::view* v), (, v))                                         \
  X(void, purge_caches, (), ())                                                                   \
  X(void, notify_nodes, (, const html::node_notice& op, uintptr_t a, uintptr_t b), (, op, a, b)) \
  /* the drawing surface was dropped (a device error): caches of the old one go */              \
  X(bool, on_surface_changed, (, html::view* v), (, v))
