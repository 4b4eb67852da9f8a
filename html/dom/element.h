// html::element: the node with a tag, attributes, children, a state word, styles and layout data.
// Its operations are the contract between the document model, styles, layout, painting, events
// and behaviours; they dispatch through the element's class object (html::element_class), which
// the layout swaps to re-type the element in place (block, table and other layout classes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gool/color_name_resolver.h"
#include "html/css/css_content.h"
#include "html/css/length_context.h"
#include "html/css/prop_array.h"
#include "html/dom/attribute_list.h"
#include "html/dom/box_limits.h"
#include "html/dom/deferred_action.h"
#include "html/dom/element_interfaces.h"
#include "html/dom/element_slots.h"
#include "html/dom/node.h"
#include "html/paint/animation.h"
#include "tool/value.h"

namespace tool::eval {
class conduit;
}

namespace html {

class pixels;
class ctl;
class airborn_ctx;
class scrollbar;
class view_selection;
class applied_rules_sink;

// Element flag bits.
enum element_flag : uint32_t {
  flag_sibling_position = 0x1,     // matched rules depend on the position among siblings
  flag_state_initialized = 0x2,    // init_state_from_attributes has run; attach keeps the state
  flag_tests_children = 0x8,       // a selector tested its children: no sibling shares its style
  flag_indexes_valid = 0x10,       // the element indexes of the children are valid
  // The layout factory runs for this element (not 0x8000, which script sets for onSize; 0x4 is
  // the view root mark of view_loading.cpp).
  flag_layout_creating = 0x20,
  flag_whole_paint = 0x40,         // a behaviour paints the whole element itself
  flag_rendering_part = 0x80,      // part of the rendering rather than of the content
  flag_paint_content_handler = 0x100,  // a script "paintContent" handler is set
  flag_child_transform = 0x200,    // a child has a transform
  flag_layout_in_place = 0x400,    // a layout class and layout data are in place
  flag_paint_foreground_handler = 0x800,  // a script "paintForeground" handler is set
  flag_deferrable = 0x1000,        // the layout may be deferred
  flag_deferred_pending = 0x2000,  // a deferred layout is pending
  flag_generated = 0x4000,         // made by the engine, not by markup
  // 0x8000 and 0x10000 say the script object has onSize and onVisibilityChanged (script bindings).
  flag_size_notice = 0x20000,      // a size-change notice is posted
  flag_layout_styled = 0x40000,    // set with flag_layout_in_place by ensure_styled
  flag_table_measuring = 0x80000,  // a table body is measuring its rows
  flag_styling = 0x100000,         // styling in progress
  flag_unbinding = 0x200000,       // leaving its view
  flag_letter_spacing = 0x400000,  // letter spacing in this element or a child
  flag_painted = 0x800000,         // painted at least once
  flag_behavior_update = 0x1000000,
  flag_paint_background_handler = 0x2000000,  // a script "paintBackground" handler is set
  flag_hscroll_managed = 0x4000000,  // a behaviour scrolls the horizontal axis itself
  flag_vscroll_managed = 0x8000000,  // a behaviour scrolls the vertical axis itself
  flag_paint_outline_handler = 0x10000000,  // a script "paintOutline" handler is set
  flag_script_hit_test = 0x20000000,
  // 0x40000000 and 0x80000000 mark a component element (the script bindings set them).
  flag_component_marks = 0xC0000000u,
};

// Element bits of the second flag word (the first one has no bit left).
enum element_extra_flag : uint32_t {
  extra_flag_animated_scroll = 0x1,  // a scroll animator moves its scroll position
  extra_flag_windowed = 0x2,         // a hosted child window covers the element's box
  // An owner sizes the element itself: on-demand measuring leaves it alone and does not measure
  // it on behalf of the elements it contains.
  extra_flag_no_measure_on_demand = 0x4,
  // Nothing inside the element takes part in a selection (engine-made parts of editors).
  extra_flag_no_selection = 0x8,
  // A check box took its state from the element's attributes; later attaches keep the state.
  extra_flag_check_state_owned = 0x10,
  // A child's matched rules tested its position among its siblings (it has flag_sibling_position):
  // a removal restyles the children after it only then.
  extra_flag_child_position_tested = 0x20,
};

// The reconciliation switch of an element: whether a morph of the tree reconciles its children.
enum reconciliation_switch : uint8_t {
  reconcile_default = 0,  // the first behaviour decides (reconciliation_target)
  reconcile_never = 1,
  reconcile_always = 2,
};

// Layout flag bits the document model touches.
enum layout_flag : uint32_t {
  layout_flag_dependent_follower = 0x10,  // a following sibling's matched rule tested this element
  layout_flag_marker_laid_out = 0x20,
  layout_flag_shade_laid_out = 0x40,
  layout_flag_width_percent_base = 0x100,   // its width is the base of a percentage
  layout_flag_height_percent_base = 0x200,  // its height is the base of a percentage
  layout_flag_pending_update = 0x1000,      // deferred actions wait in its chain (view_deferred.cpp)
};

// One entry of a setting list: an attribute-name id (or a style property id) and its value.
struct id_value {
  uint32_t id = 0;
  tool::value value;
};
using setting_list = tool::array<id_value>;

// The element's operation table: the node slots as elements answer them, then the element's own.
class element_class : public node_class {
 public:
  static const element_class& instance();

  // Node slots with element bodies.
  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int node_type(node* self) const override;
  tool::string node_name(node* self) const override;
  tool::string debug_name(node* self) const override;
  bool contains(node* self, const node* n) const override;
  bool has_children(node* self) const override;
  tool::wstring text(node* self) const override;
  void set_text(node* self, tool::wchars text, html::view* v) const override;
  bool is_element(node* self) const override;
  bool is_visible(node* self, html::view* v) const override;
  bool is_inline(node* self, html::view* v) const override;
  bool is_inline_box(node* self, html::view* v) const override;
  gool::geom::rect_t<int> box(node* self, html::view* v) const override;
  bool is_not_rendered(node* self, html::view* v) const override;
  bool is_collapsed(node* self, html::view* v) const override;
  html::view* view(node* self) const override;
  html::document* document(node* self) const override;
  node* first_child(node* self) const override;
  node* last_child(node* self) const override;
  tool::wstring lang(node* self) const override;
  tool::wstring theme(node* self) const override;
  void append_text(node* self, text_buffer& out, unsigned flags, html::view* v) const override;
  void append_text(node* self, text_buffer& out, html::view* v) const override;
  tool::handle<node> split(node* self, html::view* v, int index, bool force) const override;
  int merge_next(node* self, html::view* v) const override;
  void attach(node* self, html::element* parent, int index) const override;
  node* find_by_uid(node* self, int uid) const override;
  tool::handle<node> clone(node* self) const override;
  void detach_from(node* self, html::element* parent) const override;
  void keep_owner(node* self) const override;
  html::element* ancestor_where_owned(node* self, html::view* v) const override;
  html::element* element(node* self) const override;
  html::element* element_owned(node* self) const override;
  bookmark start_position(node* self) const override;
  bookmark end_position(node* self) const override;
  bool next_char(node* self, bookmark& pos, char16_t& c) const override;
  bool previous_char(node* self, bookmark& pos, char16_t& c) const override;
  bool is_caret_stop_forward(node* self, html::view* v, const bookmark& pos) const override;
  bool is_caret_stop_backward(node* self, html::view* v, const bookmark& pos) const override;
  bool is_at_start(node* self, const bookmark& pos) const override;
  bool is_at_end(node* self, const bookmark& pos) const override;
  bookmark first_caret_position(node* self) const override;
  bookmark last_caret_position(node* self) const override;
  bool move_position(node* self, html::view* v, bookmark& pos, int unit, text_buffer* out) const override;
  bool is_inside(node* self, const node* n, bool include_self) const override;
  bool detach(node* self, bool keep_nothing, html::view* v) const override;
  void clamp_position(node* self, bookmark& pos) const override;
  bool visit_children(node* self, const node_predicate& pred) const override;
  void unbind(node* self, html::view* v) const override;
  bool is_visible_or_popup(node* self, html::view* v) const override;

#define LX_DECLARE_ELEMENT_SLOT(R, N, P, A) virtual R N(html::element* self LX_SLOT_ARGS P) const;
  LX_ELEMENT_SLOTS(LX_DECLARE_ELEMENT_SLOT)
#undef LX_DECLARE_ELEMENT_SLOT
};

class element : public node,
                public tool::weakable,
                public gool::color_name_resolver,
                public style_provider,
                public state_provider,
                public class_list_provider,
                public node_list_provider,
                public child_list_provider,
                public attribute_list_provider,
                public length_element {
 public:
  // A plain element of the tag (ids 0xFFFFFFFE and above read as 0).
  explicit element(uint32_t tag);
  ~element() override;

  // At internal count zero: the layout data lets go and every child is detached from this
  // element; the node then dies unless an external holder keeps it.
  void final_release() override;

  using node::style;

#define LX_FORWARD_ELEMENT_SLOT(R, N, P, A) \
  R N(LX_SLOT_TAIL P) { return ops()->N(this LX_SLOT_ARGS A); }
  LX_ELEMENT_SLOTS(LX_FORWARD_ELEMENT_SLOT)
#undef LX_FORWARD_ELEMENT_SLOT

  // Tells every element of the subtree once that the drawing surface changed, children before
  // their parent (rendered children, then document children); answers the element's own hook.
  bool notify_subtree_post_order(html::view* v);

  // Measures the element on demand with no container named.
  void ensure_measured(html::view* v) { ensure_measured(v, nullptr); }

  const element_class* ops() const { return static_cast<const element_class*>(cls_); }
  // Re-types the element in place: its operations become those of the class; every field stays.
  void retype(const element_class& cls) { cls_ = &cls; }

  // ---- Interfaces
  html::style* style(html::view* v, html::document* d, int flag) override;
  void state_bits(uint64_t& out, bool full) override;
  bool resolve_color_name(uint32_t name, uint64_t& out) override;
  bool current_color(uint64_t& out) override;

  // ---- Non-virtual operations
  // Focusable by its own state, tab index and style, whatever its ancestors' visibility (which
  // is_focusable adds): for walks that know the chain above the element is visible.
  bool is_focusable_by_itself(html::view* v);
  // Index among the parent's element children (recomputed for all siblings when stale).
  int element_index();
  html::element* layout_parent(html::view* v);
  html::element* popup_aware_parent(html::view* v);
  bool set_variables(html::view* v, const tool::value& dictionary);
  // Whether a wheel turn over the element is the element's to take: the focus lies inside it, or
  // no layout ancestor could scroll (element_wheel.cpp).
  bool takes_wheel(html::view* v);
  // Sets the property in the runtime style map by name; false for an unknown name or a value the
  // property cannot take. Restyles (with layout for a length) and asks the view for an update.
  bool set_runtime_style_property(html::view* v, tool::chars name, const tool::value& val);
  // Parses the text as the property's value into the runtime style map; needs a document shown
  // in a view. "zoom" first drops the subtree's styles and layout.
  void set_runtime_style_text(int32_t property_id, tool::wchars text);
  // Drops the runtime style map (kept while the view cannot take the update it causes).
  void clear_runtime_style();
  void replace_children(html::view* v, html::element* source);
  html::element* element_by_uid(int uid);
  // The first non-empty of "id", "key" and, for OPTION and BUTTON, "value".
  tool::wstring identity_name() const;
  // The used style without computing it.
  html::style* current_style() const { return used_.ptr(); }
  // The computed style the element was last painted with (null before its first paint), and its
  // renewal at a paint: it then refers to the computed style when the two differ.
  html::style* painted_style() const { return painted_.ptr(); }
  void remember_painted_style();
  // Installs a used (and computed) style record, as the cascade does.
  void set_used_style(html::style* s);
  // The tag with 0xFFFFFFFE and 0xFFFFFFFF read as 0.
  int tag_id() const { return tag >= 0xFFFFFFFEu ? 0 : int(tag); }
  // The child at an index, null outside the list.
  html::node* child(int i) const { return children.at(i).ptr(); }
  int child_count() const { return int(children.size()); }

  // ---- Used sizes (html/layout/used_sizes.cpp). Each styles the element and makes its layout
  // current first; lengths resolve through layout_px; intrinsic sizes come from the layout data,
  // computed when not set. "Not set" is 0x80000000, no limit 0x7FFFFFFF.
  int32_t used_min_width(html::view* v);
  int32_t used_max_width(html::view* v);
  int32_t used_width(html::view* v);
  int32_t used_min_height(html::view* v);
  int32_t used_max_height(html::view* v);
  int32_t used_height(html::view* v);
  int32_t min_width_contribution(html::view* v, int32_t containing_width);
  int32_t height_contribution(html::view* v, int32_t containing_height);
  int32_t upper_width(html::view* v, int32_t containing_width);
  int32_t upper_height(html::view* v, int32_t containing_height);
  // With `width_unset` the width property counts as not set (a percentage of a zero width).
  int32_t capped_width(html::view* v, bool width_unset = false);
  int32_t capped_height(html::view* v);
  // Margins (outer only), used paddings and used borders of an axis; the collapsible forms count
  // a collapsed border half: ⌊w/2⌋ at the start, the rest at the end.
  int32_t outer_insets_x(html::view* v);
  int32_t inner_insets_x(html::view* v);
  int32_t outer_insets_y(html::view* v);
  int32_t inner_insets_y(html::view* v);
  int32_t inner_insets_x_collapsible(html::view* v, bool collapsed);
  int32_t inner_insets_y_collapsible(html::view* v, bool collapsed);
  // 0 for a float; else the outer insets plus the minimum contribution in the parent's width.
  int32_t outer_min_width(html::view* v);
  int32_t border_box_width(html::view* v);
  int32_t border_box_height(html::view* v);
  int32_t margin_box_width(html::view* v);
  int32_t margin_box_height(html::view* v);
  int32_t width_floor(html::view* v, bool use_width);
  int32_t height_floor(html::view* v, bool use_height);
  // Percentage bases: the element's definite width (height), setting its percent-base flag, and
  // the height its percentages resolve against.
  int32_t definite_width(html::view* v);
  int32_t definite_height(html::view* v);
  int32_t percent_base_height(html::view* v);

  // ---- A child's used width (html/layout/child_width.cpp): the width inside the available size,
  // with the box metrics of both axes left in the layout data. A fixed element takes its
  // document's size as available size.
  static int32_t compute_used_width(html::view* v, html::element* child, html::style* child_style,
                                    gool::geom::point_t<int>& available);
  // The width (height) the behaviours give an `auto` size; false when none does.
  static bool try_behavior_auto_width(html::view* v, html::element* e, int32_t& out);
  static bool try_behavior_auto_height(html::view* v, html::element* e, int32_t& out);

  // ---- Boxes and insets (element_boxes.cpp). Coordinate kinds: 0 the element, 1 and 2 its
  // parent's content box, 3 the document, 4 the view, 5 the screen, 6 the nearest frame; others
  // count as 0.
  struct sides {
    int32_t at[4] = {0, 0, 0, 0};  // left, top, right, bottom
  };
  gool::geom::rect_t<int> content_box(html::view* v, int kind);
  gool::geom::rect_t<int> padding_box(html::view* v, int kind);
  gool::geom::rect_t<int> margin_box(html::view* v, int kind);
  // Per side sums truncated to 16 bits, as the side records hold them.
  sides outer_insets() const;
  sides inner_insets() const;
  // The outer insets plus the room of shown scroll bars; makes the bars overflow "scroll" asks for.
  sides insets_with_scrollbars(html::view* v);
  // Lays a ::marker or ::shade part out to fill this element's padding box.
  void layout_child_to_fill(html::view* v, html::element* part);

  // ---- Layout at a size (html/layout/element_relayout.cpp): styles the element and, at 1 × 1
  // or more, fits it into its live parent, or lays a root out at the size at (0, 0). The view's
  // layout-in-progress slots name it meanwhile.
  void layout_at_size(html::view* v, gool::geom::point_t<int> size);

  // ---- Declared widths (html/layout/declared_width.cpp)
  // The width in pixels that the element's style declares (percentages of the parent's width,
  // `height` for lengths that depend on the height); 0 when the width is auto, a weight or unset.
  int32_t declared_width(html::view* v, int32_t height);
  // The width the box adds around a declared content width (horizontal padding and borders under
  // content-box sizing); not set (0x80000000) when the width is not declared or the box adds none.
  int32_t declared_width_extra(html::view* v);

  // ---- Text services of layout (html/layout/text_element_ops.cpp)
  // The first line's baseline below the margin edge: the cached baseline (unset counts 0), else
  // the baseline metrics' ascent, plus the top border, margin and padding.
  float baseline_offset(html::view* v);
  // Computes the missing styles of the element children whose display is inline; answers false.
  bool style_inline_children(html::view* v);
  // Clears the page marks of the element and its layout children (a text block's lines too).
  void reset_marks(html::view* v);

  // ---- Collapsed vertical margins (html/layout/vertical_margins.cpp): the top (bottom) margin
  // in pixels collapsed with the first (last) in-flow child's where nothing separates them, and
  // the "*" weight of the element's own margin.
  void collapsed_margin_top(html::view* v, int32_t& margin, int32_t& flex);
  void collapsed_margin_bottom(html::view* v, int32_t& margin, int32_t& flex);

  // ---- Behaviours (element_behaviors.cpp): the element's chain of html::ctl through counted
  // `next` links, the head held in the rare fields. Every walk holds the behaviour it calls and
  // reads its next link after the call, so a behaviour may detach itself or others meanwhile.
  html::ctl* first_behavior() const;
  // Window-part roles for the frame's hit test: true when this element or a DOM ancestor has the
  // "role" ("window-caption" unless given); false at the first element one of whose behaviours
  // takes mouse input, and at the root.
  bool has_role_up();
  bool has_role_up(tool::wchars role);
  // Appends the behaviour at the end of the chain and tells it it is attached (the answer is not
  // looked at); false, and no call, when it is already in the chain.
  bool attach_behavior(html::view* v, html::ctl* b);
  // Links a behaviour made by name: at the head, or second behind a head that does not follow
  // first when it follows first itself (is_auxiliary); one whose attached answers false is
  // detached again and, on a visible element, reported on the debug output. True when it stays.
  bool insert_behavior(html::view* v, html::ctl* b);
  // Creates the behaviour by name through the view and inserts it; false when none was made or
  // it refused.
  bool attach_behavior_by_name(html::view* v, tool::chars name);
  // Tells the behaviour it is detached, then unlinks it; false when it is not in the chain.
  bool detach_behavior(html::view* v, html::ctl* b);
  // Detaches the first behaviour of the name whose keep_on_detach answers false.
  bool detach_behavior_by_name(html::view* v, tool::chars name);
  // Empties the chain, then tells each former member it is detached, first to last.
  void detach_all_behaviors(html::view* v);
  // The first behaviour of that name (exact bytes), or null.
  html::ctl* find_behavior(tool::chars name) const;
  // Appends the names of the chain, first to last, without empty names and names that begin
  // with a blank (internal behaviours).
  void behavior_names(tool::array<tool::string>& out) const;
  // Calls the function for each behaviour, first to last, until it answers true; answers that.
  bool for_each_behavior(const std::function<bool(html::ctl*)>& fn);
  // The caret rectangle of the first behaviour that answers one.
  bool ask_behaviors(html::view* v, gool::geom::rect_t<int>& out);
  // The selection of the first behaviour that has one, in this chain, then up the ancestors.
  html::view_selection* selection_provider();
  // Brings the chain in line with the "behavior" names of the new computed style, after a change
  // from `previous`, and tells the view. False when the style-change processing ends here (the
  // element is being unbound or has no parent).
  bool update_behaviors_from_style(html::view* v, const html::style* previous, const html::style* now);
  // Offers a method call to the behaviours with METHOD_CALL in their mask, in chain order: true at
  // the first that takes it. A click (method 0) nobody takes focuses a focusable element.
  bool dispatch_to_behaviors(html::view* v, html::method_params& p);
  // Computes the element's style now, so the behaviours its style names attach at once (a
  // control gives a child it just made a value or a mask right after this). False without a view
  // or a document.
  bool attach_behaviors_now(html::view* v);

  // ---- Attribute changes (element_attribute_changes.cpp). Each mutator changes the list; for a
  // connected element it then runs the hook, refreshes generated content showing the attribute,
  // restyles when a rule or the built-in presentation depends on it and tells the behaviours.
  // False when the list did not change, true for a detached element, else the hook's answer.
  // With a view, set_attribute and remove_attribute let an open deferred-change batch of the
  // element collect the restyle; the _in_view forms never defer.
  bool set_attribute(int id, const tool::wstring& value, html::view* v = nullptr);
  bool set_attribute_in_view(html::view* v, int id, const tool::wstring& value);
  bool remove_attribute(int id, html::view* v = nullptr);
  bool remove_attribute_in_view(html::view* v, int id);
  // Updates the generated content that shows the attribute (::before, ::after, ::marker, or the
  // element's own attr() content) and queues the element at update level 3 when any was updated.
  void refresh_generated_content(int id, html::view* v = nullptr);
  // True when the style's "content" is attr() of exactly this attribute name.
  bool content_uses_attribute(int id, const html::style* s) const;
  // Tells each behaviour of the chain, first to last, that the attribute changed.
  void notify_attribute_change(html::view* v, int id);
  // Makes the attributes equal to the list's ("id" left alone unless include_id); true when any
  // single change answered true.
  bool assign_attributes(const html::attribute_list& list, html::view* v, bool include_id);
  // Applies "value", "html" and state-name settings in one step; false when none applies.
  bool apply_value_and_states(const html::setting_list& list, html::view* v);
  // Sets runtime style properties through edit_runtime_style; "zoom" restyles the subtree heavily.
  // Nothing without a document shown in a view.
  void set_runtime_style(uint32_t property_id, const tool::value& value);
  void set_runtime_styles(const html::setting_list& list);

  // ---- Values (element_values.cpp)
  // The "value" attribute typed by the "as" attribute; false when there is no "value" attribute.
  bool typed_value_attribute(tool::value& out) const;

  // ---- Holders (element_holders.cpp): the source line, the sequential id and pending values,
  // first one wins.
  void add_line_number(int32_t line);
  // The line of the first line holder; 0x80000000 when there is none.
  int32_t line_number() const;
  void add_sequential_id(tool::chars id);
  // The id of the first sequential-id holder; empty when there is none.
  tool::string sequential_id() const;
  // Keeps a copy of a value set before the element could take it.
  void add_pending_value(const tool::value& val);
  // Removes every value holder, from the last to the first.
  void remove_value_holders();
  // When a value holder waits: takes the first one's value, removes them all and sets the value
  // through set_value (view, value, true).
  void deliver_pending_value(html::view* v);

  // ---- Relations (tree_relations.cpp): the deepest common element through the parent links (an
  // element with itself: its parent, or itself for common_ancestor), and through the layout
  // parents of a view, null unless both are shown in it.
  static html::element* common_parent(html::element* a, html::element* b);
  static html::element* common_ancestor(html::element* a, html::element* b);
  static html::element* common_layout_parent(html::view* v, html::element* a, html::element* b);
  // Exchanges the places of the two elements; false, nothing changed, for the same element, one
  // without parent or index, one inside the other, or a row (a TD) with something else.
  bool swap_with(html::element* other, html::view* v);

  // ---- Content (element_content.cpp): the attribute of the name without its leading "-", else
  // the computed style's custom property of the full name; false when neither is there.
  bool attribute_or_style_value(tool::chars name, tool::wstring& out);

  // Offers every node of the listed subtrees, last list entry first, to the predicate, each node
  // once (a subtree listed inside another is not walked twice); every entry is walked even after
  // a true answer. True when the predicate answered true for some node.
  static bool find_in_subtrees(const element_list& list, const node_predicate& pred);
  // The URL of the element's document; empty without a document.
  tool::string base_url();

  // ---- Inspector queries and the label lookup (element_inspector.cpp).
  // A map of every property of the computed style for the view (and of its linked record).
  bool used_style_properties(html::view* v, tool::value& out);
  // An array of the value forms of the sources the cascade applies, in cascade order.
  bool applied_style_rules(html::view* v, tool::value& out);
  // Collects the element's sources afresh and hands each to the sink in cascade order: rules,
  // declaration lists and the runtime style map; the parent style is not handed on.
  void enumerate_applied_rules(html::view* v, html::applied_rules_sink& sink);
  // The element a "-for" setting names (searched with "-at"), else the element itself.
  html::element* label_target(html::view* v);

  // Applies the operation once to each element child: first those the layout-order visit
  // offers, then the rest of the child array. The answers do not stop the walk.
  void for_each_child_once(const std::function<void(html::element*)>& op);

  // ---- Fields few elements set (positioning, run-time styles, animations, behaviours, generated
  // content, style sets, popups): kept in a block of their own, made on the first write, so that
  // the elements of a large tree stay small.
  struct rare_fields {
    tool::weak_handle<html::element> positioned_in;  // the container that lists it as positioned
    tool::handle<tool::resource> runtime_style_map;  // properties set at run time (created by the cascade)
    tool::handle<html::animation> animations;        // first of the chain, most recent first
    tool::handle<html::ctl> behaviors;               // first behaviour of the chain (counted)
    html::airborn_ctx* positioned_ctx = nullptr;     // layout state of an out-of-flow element
    tool::handle<html::css_content> generated;     // ::before, ::after, ::marker, ::shade
    tool::handle<tool::resource> style_set_holder;
    tool::weak_handle<html::element> popup_owner_;
    tool::handle<html::deferred_action> deferred_actions;  // first of the pending actions, oldest first
    // The closure that relayouts the element with its scroll bars, kept so that posting it again
    // (the same object) while it waits in the view's queue adds nothing (element_style_change.cpp).
    tool::handle<tool::resource> scrollbar_relayout;
  };
  // The rare fields for reading: empty ones while the element has none.
  const rare_fields& rare() const { return rare_ ? *rare_ : no_rare_fields(); }
  // The rare fields for writing, made when first asked for.
  rare_fields& rare_for_write();
  // The rare fields when the element has them, else null (clearing needs no block).
  rare_fields* rare_if_any() const { return rare_.get(); }

  // ---- Generated content (the holder of ::before, ::after, ::marker and ::shade).
  // The holder, made and kept in the rare fields on the first call.
  html::css_content* css_content();
  // The holder when the element has one, else null; never makes one.
  html::css_content* generated_content() const { return rare().generated.ptr(); }
  // The ::marker (::shade) element of the generated content, or null.
  html::element* marker_element() const;
  html::element* shade_element() const;
  // The "lang" attribute with its ASCII letters lowered; empty when absent.
  tool::wstring lang_attribute() const;
  // The nodes that take part in the element's layout, appended to out: its ::before element, its
  // generated text or its children ("contents" children replaced by theirs), its ::after element.
  // An editable block without laid-out children first gets a text node to hold the caret.
  void layout_nodes(html::view* v, html::node_list& out);
  // The layout data's bar of that direction when it exists and is not hidden, else null.
  html::scrollbar* vertical_scrollbar() const;
  html::scrollbar* horizontal_scrollbar() const;
  // True when the point (element coordinates) lies inside either bar, edges included.
  bool scrollbar_hit(gool::geom::point_t<int> pt) const;
  // The index of the first pair that holds the element, or -1.
  template <typename Pair>
  static int index_in_pairs(const tool::array<Pair>& pairs, const html::element* e) {
    for (size_t i = 0; i < pairs.size(); ++i)
      if (pairs[i].element == e) return int(i);
    return -1;
  }

  // ---- Length resolution (element_lengths.cpp): the used style's facts; layout facts keep the
  // interface's unset answers until a layout class places the element.
  length_element* length_parent() override;
  length_element* length_root() override;
  length_value used_font_size() override;
  float used_zoom() override;
  length_value used_height() override;
  // A var() length: the custom property of the name, else the style variable.
  bool custom_property_length(uint32_t atom, length_value& out) override;
  // Custom properties by name id: the runtime style's, then the given style's, then the used
  // style's, then the parent's; as a colour (a colour value, call or colour text) or as a length.
  bool custom_property(uint32_t id, const html::style* given, tool::value& out);
  bool custom_property_color(uint32_t id, const html::style* given, uint64_t& out);
  bool custom_property_length(uint32_t id, const html::style* given, length_value& out);
  // Layout facts from the layout data (used_sizes.cpp).
  gool::geom::point_t<int> laid_out_size() override;
  int32_t min_content_width() override;
  int32_t max_content_width() override;
  int32_t min_content_height() override;
  int32_t max_content_height() override;
  int32_t definite_width() override;
  int32_t percent_base_height() override;

  bool run_css_script(tool::value& out, tool::object* expression, bool width_wanted, pixels& context) override;

  // ---- Fields
  uint32_t tag;
  int32_t cached_element_index = 0;  // beside the tag: no padding on either side
  html::attribute_list attributes;
  uint64_t state = 0;
  uint64_t state_dependencies = 0;
  tool::wstring lang_cache;
  tool::wstring theme_cache;
  uint32_t flags = 0;
  uint32_t layout_flags = 0;
  int32_t layout_index = -1;  // index in its layout parent's layout list
  uint32_t extra_flags = 0;   // element_extra_flag bits
  uint8_t reconciliation = reconcile_default;  // whether a morph may change its children
  node_list children;
  // A pending shift of the children's indexes: those stored at index_shift_from or above are
  // index_shift too high (see children_moved_down); 0 when none is pending.
  int32_t index_shift_from = 0;
  int32_t index_shift = 0;
  // The children from `from` on moved down one place (one before them was removed). Repeated
  // removals at one place (the first child, again and again) add to a pending shift instead of
  // renumbering the rest each time; any other change settles it.
  void children_moved_down(int32_t from);
  // Stores every child's index as it is, ending a pending shift.
  void settle_child_indexes();
  tool::handle<html::layout_data> ldata;
  tool::handle<html::style> used_;
  tool::handle<html::style> computed_;
  tool::handle<html::style> previous_computed_;
  tool::handle<html::style> last_displayed_;
  tool::handle<html::style> painted_;  // the computed style at the element's last paint
  prop_array variables;
  tool::array<tool::handle<tool::resource>> holders;

 protected:
  element(uint32_t tag, const element_class& cls);

 private:
  void release_children_at_death();
  void detach_surviving_children();
  static const rare_fields& no_rare_fields();

  std::unique_ptr<rare_fields> rare_;
};

// The element the current painting pass draws on this thread (is_painted_chain stops there).
html::element* element_painted_now();
void set_element_painted_now(html::element* e);

// Structural equality of two nodes: same node type; texts by characters; elements by tag,
// identity name and children, recursively. Comments and other nodes are never equal.
bool node_deep_equal(const node* a, const node* b);

}  // namespace html
