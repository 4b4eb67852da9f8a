// html::style: the computed style record of an element, in its three parts (text, paragraph and
// box properties) followed by the record's own fields, every field in a fixed order with its
// "not set" value. Records are hashed from their raw words and compared with the normalising
// equality of each field kind, so that equal styles can share one pooled record.
#pragma once

#include <cstdint>

#include "gool/cursor.h"
#include "gool/image_filter.h"
#include "gool/image_rec.h"
#include "html/css/color_value.h"
#include "html/css/ease.h"
#include "html/css/gradient.h"
#include "html/css/image_ref.h"
#include "html/css/length_value.h"
#include "html/css/prop_array.h"
#include "html/css/shadow_def.h"
#include "html/css/style_object.h"
#include "html/css/style_prop_bag.h"
#include "html/css/transition_def.h"
#include "html/css/transforms.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace html {

class document;
class element;
class style_bag;
class view;

// Integer (enum) fields: "not set" and "inherit". Both read as 0 when a query compares a value
// and count as unset when a query asks whether a value is set.
constexpr int32_t int_unset = int32_t(0x80000000u);
constexpr int32_t int_inherit = int32_t(0x80000001u);
constexpr bool is_set(int32_t v) { return v != int_unset && v != int_inherit; }
constexpr int32_t enum_value(int32_t v) { return is_set(v) ? v : 0; }

// Keyword values of the enumerated fields.
enum : int32_t {
  display_none = 0, display_inline = 1, display_inline_block = 2, display_block = 3,
  display_contents = 4, display_list_item = 5, display_table = 6, display_inline_table = 7,
  display_table_body = 8, display_table_row = 9, display_table_cell = 10,
};
enum : int32_t { visibility_visible = 0, visibility_hidden = 1, visibility_collapse = 2, visibility_none = 3 };
enum : int32_t { position_static = 0, position_relative = 1, position_absolute = 2, position_fixed = 3, position_popup = 4 };
enum : int32_t { float_none = 0, float_left = 1, float_right = 2 };
enum : int32_t {
  overflow_none = -1, overflow_visible = 0, overflow_hidden = 1, overflow_scroll = 2, overflow_auto = 3,
  overflow_hidden_scroll = 4, overflow_scroll_indicator = 5,
};
enum : int32_t { flow_text = 10, flow_table_row = 11 };

// Groups of the "mapping" word: ten 3-bit modes (0 not set, 1 inherit, 2 none, 3 left-to-right,
// 4 top-to-right).
enum mapping_group : unsigned {
  mapping_margin = 0, mapping_padding = 1, mapping_border = 2, mapping_background_position = 3,
  mapping_background_image = 4, mapping_foreground_position = 5, mapping_foreground_image = 6,
  mapping_list_style_image = 7, mapping_layout = 8, mapping_alignment = 9,
};
enum : uint32_t { mapping_left_to_right = 3, mapping_top_to_right = 4 };

// Not-set words of the word kinds.
inline constexpr uint32_t opacity_unset = 0xFFFFFFFFu;
inline constexpr uint32_t time_unset = 0xFFFFFFFFu;
inline constexpr float float_unset = __builtin_inff();

// One background or foreground layer.
struct image_layer {
  image_ref image;
  int32_t repeat = int_unset;
  int32_t attachment = int_unset;
  length_value position[4];  // left, top, right, bottom
  length_value size[2];      // width, height
  tool::handle<gool::image_filter> transformation;  // the image transformation chain
  uint32_t layer_word = 0;                          // 1: the chain was marked with "~"
  int32_t clip = int_unset;
  int32_t image_frame = int_unset;

  // Copies every field, sharing the references (self-assignment and shared sources are safe:
  // each new reference is taken before the old one goes).
  void assign(const image_layer& o) {
    if (this != &o) *this = o;
  }
  // Drops every reference and returns every field to its reset value.
  void release() { *this = image_layer(); }
  uint32_t hash() const;
  bool equals(const image_layer& o) const;
};

// The easing record of a timing function.
using easing = ease::timing_function;

// Text and SVG paint properties (inherited).
struct char_style {
  tool::wstring font_family;
  length_value font_size;
  int32_t font_style = int_unset;
  int32_t font_rendering_mode = int_unset;
  int32_t font_weight = int_unset;
  gool::color_v color;
  int32_t font_variant_ligatures = int_unset;
  int32_t font_variant_caps = int_unset;
  length_value line_height;
  length_value letter_spacing;
  int32_t white_space = int_unset;
  int32_t word_wrap = int_unset;
  int32_t word_break = int_unset;
  tool::handle<gool::cursor> cursor;
  int32_t direction = int_unset;
  gool::color_v text_selection_color;
  gool::color_v text_selection_background_color;
  gool::color_v text_selection_caret_color;
  int32_t text_transform = int_unset;
  int32_t text_decoration_line = int_unset;
  int32_t text_decoration_style = int_unset;
  gool::color_v text_decoration_color;
  length_value text_decoration_thickness;
  tool::handle<shadow_def> text_shadow;
  int32_t tab_size = int_unset;
  uint32_t mapping = 0;
  gool::color_v fill_color;
  tool::string fill_reference;
  uint32_t fill_opacity = opacity_unset;
  int32_t fill_rule = int_unset;
  gool::color_v stroke_color;
  tool::string stroke_reference;
  length_value stroke_width;
  int32_t stroke_linecap = int_unset;
  int32_t stroke_linejoin = int_unset;
  float stroke_miterlimit = float_unset;
  tool::value stroke_dasharray;
  length_value stroke_dashoffset;
  uint32_t stroke_opacity = opacity_unset;
  int32_t image_rendering = int_unset;
  float zoom = float_unset;
  tool::value scroll_manner_x;
  tool::value scroll_manner_y;

  uint32_t mapping_mode(mapping_group g) const { return (mapping >> (3 * unsigned(g))) & 7; }
  uint32_t hash() const;
  bool equals(const char_style& o) const;
};

// Paragraph, list and style-set properties (inherited).
struct para_style {
  int32_t text_align = int_unset;
  length_value text_indent;
  image_ref list_style_image;
  int32_t list_style_position = int_unset;
  int32_t list_style_type = int_unset;
  gool::color_v list_marker_color;
  length_value list_marker_size;
  int32_t list_marker_style = int_unset;
  tool::string style_set_name;
  tool::string style_set_base_name;
  int32_t appearance_code = int_unset;  // "auto" 0, "none" 1
  tool::string vertical_scrollbar;
  tool::string horizontal_scrollbar;

  uint32_t hash() const;
  bool equals(const para_style& o) const;
};

// Box properties (not inherited). Four sides are in the order left, top, right, bottom.
struct rect_style {
  gool::color_v background_color;
  tool::handle<gradient> background_gradient;
  image_layer background;
  image_layer foreground;
  gool::color_v foreground_color;
  tool::handle<gradient> foreground_gradient;
  length_value border_widths[4];
  gool::color_v border_colors[4];
  int32_t border_styles[4] = {int_unset, int_unset, int_unset, int_unset};
  // top-left x, top-left y, top-right x, top-right y, bottom-right x, y, bottom-left x, y.
  length_value border_radii[8];
  length_value padding[4];
  length_value margin[4];
  length_value hit_margin[4];
  int32_t box_sizing = int_unset;
  int32_t clip_box = int_unset;
  gool::color_v outline_color;
  length_value outline_width;
  int32_t outline_style = int_unset;
  length_value outline_offset;
  length_value outline_shift_x;
  length_value outline_shift_y;
  length_value width;
  length_value height;
  length_value min_width;
  length_value min_height;
  length_value max_width;
  length_value max_height;
  int32_t display = int_unset;
  int32_t visibility = int_unset;
  tool::value float_;  // an enumeration value; undefined when not set
  int32_t clear = int_unset;
  int32_t vertical_align = int_unset;
  int32_t content_vertical_align = int_unset;
  int32_t horizontal_align = int_unset;
  tool::handle<style_object> flow_parameters;
  int32_t flow = int_unset;
  int32_t overflow_x = int_unset;
  int32_t overflow_y = int_unset;
  tool::string behavior;
  tool::string prototype_name;
  tool::string prototype_url;
  tool::string context_menu_selector;
  tool::string context_menu_url;
  tool::wstring role;
  int32_t text_overflow = int_unset;
  tool::handle<gool::cursor> foreground_image_cursor;
  int32_t position = int_unset;
  length_value border_spacing_x;
  length_value border_spacing_y;
  int32_t border_collapse = int_unset;
  uint32_t opacity = opacity_unset;  // 0..255; 0xFFFFFFFF and 0xFFFFFFFE read as 255
  int32_t page_break_before = int_unset;
  int32_t page_break_after = int_unset;
  int32_t page_break_inside = int_unset;
  length_value left, top, right, bottom;
  int32_t z_index = int_unset;
  tool::value content;
  int32_t draggable = int_unset;
  tool::string accept_drop;
  int32_t drop = int_unset;
  length_value transform_origin_x;
  length_value transform_origin_y;
  int32_t popup_position[2] = {int_unset, int_unset};
  tool::handle<shadow_def> box_shadow;
  tool::handle<value_list> filter;
  tool::handle<value_list> backdrop_filter;
  tool::weak_handle<style_bag> animation_source;  // neither hashed nor compared
  tool::string animation_name;
  uint32_t animation_delay = time_unset;
  uint32_t animation_duration = time_unset;
  uint32_t animation_iteration_count = 0;  // 0 and 0xFFFFFFFE compare as 1
  easing animation_timing_function;
  int32_t animation_fill_mode = int_unset;
  int32_t animation_direction = int_unset;
  int32_t animation_play_state = int_unset;

  // Copies every field in order: colour words, lengths, handles and strings sharing their
  // references, values and plain words by value. Safe for self-assignment and shared sources.
  void assign(const rect_style& o) {
    if (this != &o) *this = o;
  }
  // Drops every reference and returns every field to its reset value.
  void release() { *this = rect_style(); }
  uint32_t hash() const;
  bool equals(const rect_style& o) const;
};

class style : public style_prop_bag, public char_style, public para_style, public rect_style {
 public:
  style() = default;
  // The pool's copy: the parts and the shared lists; not the private flag, the hash cache, the
  // font or the custom properties.
  style(const style& o);
  style& operator=(const style&) = delete;

  uint8_t is_private = 0;     // a private copy, never placed in a pool
  uint8_t is_animated = 0;    // a used style that running animators write into
  uint8_t parts_copied = 0;   // parts of another record were copied into this one
  uint32_t hash_cache = 0;    // 0: not computed yet
  tool::handle<tool::resource> font;  // resolved by the view; neither copied, hashed nor compared
  tool::handle<animated_effect> content_effect;
  tool::handle<transition_def> transitions;  // neither hashed nor compared
  tool::handle<html::transforms> transform_list;
  tool::handle<aspect_list> aspects;
  prop_array custom_properties;  // compared, never hashed
  prop_array variables;
  uint32_t pseudo_flags = 0;

  // ---- Construction and sharing (style_sharing.cpp).
  // Takes the other's parts, parts-copied mark, hash, custom properties, variables, transitions,
  // transforms, pseudo flags and aspects; keeps its own private and animated marks, font and
  // content effect.
  void copy_from(const style& other);
  // A new private record, a copy of `from` (its content effect included) when there is one.
  static tool::handle<style> make_private(const style* from);
  // Copies the set fields of the other's parts into this record: mask bit 1 the character part,
  // bit 2 the paragraph part. The three bit-set fields OR together (an other's 0 makes 0).
  void merge_parts(const style* other, unsigned parts_mask);
  // True when any compared field differs: the three parts, content effects, transforms, pseudo
  // flags, aspects, custom properties and variables.
  bool differs(const style& other) const;

  // ---- Queries (style_queries.cpp).
  // The content's horizontal alignment: 1 left, 2 centre, 3 right, from "horizontal-align" under
  // the alignment mapping and the direction.
  int content_horizontal_alignment() const;
  // The content's vertical alignment: 1 top, 2 middle, 3 bottom; a block without
  // "content-vertical-align" answers its "vertical-align" code.
  int content_vertical_alignment() const;
  // Starts loading the list-style, background and foreground images that have a document record
  // (through the installed image fetch).
  void load_images(html::view* v, html::document* d) const;

  // ---- Change classes and relayout boundaries (style_change.cpp).
  // How much work replacing `old_style` by `new_style` causes: 0 nothing, 1 repaint, 2 a
  // positioned box moved, 3 relayout, 4 rebuild. The rebuild test runs first, so a font change
  // answers 4.
  static int change_class(const style& new_style, const style& old_style);
  // The size follows the content: an intrinsic keyword on an axis, or a height unset or auto.
  static bool size_depends_on_content(const style& s);
  // The box clips or scrolls on both axes and its size does not follow its content.
  static bool overflow_box_test(const style& s);

  // ---- Inheritance (style_inheritance.cpp). Resolves this freshly cascaded record against the
  // parent's: unset and "inherit" values of the character and paragraph parts, "inherit" markers
  // of the box part, "currentcolor", relative font sizes, line-height ratios.
  void inherit_from(html::view* v, html::element* e, const style* parent);

  // The one record every unstyled element points to; it lives for the process.
  static style* shared_empty();

  tool::chars type_name() const override { return tool::chars("html::style"); }
  int32_t add_ref() override { return pinned ? pinned_count : style_prop_bag::add_ref(); }
  int32_t release() override { return pinned ? pinned_count : style_prop_bag::release(); }
  int32_t ref_count() const override { return pinned ? pinned_count : style_prop_bag::ref_count(); }

  // The cached record hash.
  uint32_t hash() const;
  // Record equality, field by field in the fixed order; the first difference answers false.
  bool equals(const style& other) const;

  // ---- The declaration-bag interface. A record is applied to another by the cascade's copy.
  bool apply(declaration_sink& to, bool important) override;
  tool::string style_set() const override { return style_set_name; }
  tool::string style_set_base() const override { return style_set_base_name; }
  int32_t appearance(int32_t& out) const override;
  bool has_important() const override { return false; }
  bool is_style() const override { return true; }
  tool::value describe() const override;

  // Sides: 0 left, 1 top, 2 right, 3 bottom.
  // The border width of a side under the box-sizing rule; medium (keyword 5) when the side has a
  // border style but no width of its own.
  length_value border_width(int side) const;
  // The padding of a side under the box-sizing rule.
  length_value padding_width(int side) const;
  // box-sizing with an unset value read as 1 when the side's axis scrolls (overflow 2..5).
  int32_t effective_box_sizing(int side) const;

  int32_t float_value() const { return float_.is_enum() ? int32_t(float_.units()) : 0; }
  uint32_t opacity_value() const { return opacity >= 0xFFFFFFFEu ? 255 : opacity; }

 private:
  static constexpr int32_t pinned_count = int32_t(1) << 30;
  bool pinned = false;
};

// Starts the request of one image of a style for a document: the reference's own fetch unless a
// test installs another (null puts the reference's fetch back). Answers the previous fetch.
using image_fetch_fn = void (*)(const image_ref& image, html::view* v, html::document* d);
image_fetch_fn set_image_fetch(image_fetch_fn fn);

// The style a parentless element inherits from: the view's default style, or without a view the
// same record left to right (view_style.cpp).
html::style* view_root_style(html::view* v);

// The custom-property and variable rule: differing non-zero hash words are unequal; otherwise the
// same count and, from the last entry back, equal atoms and values.
bool prop_arrays_equal(const prop_array& a, const prop_array& b);
// The variables' hash (cached in the list's hash word).
uint32_t variables_hash(const prop_array& vars);

}  // namespace html
