// html::tflow::text_flow: a paragraph's text flow — the layout data of a text block holding its
// shaped text as parallel arrays (characters, spans, break bytes, cluster map, glyphs, advances,
// glyph offsets) and the result of its last line layout (line advances, glyph runs, lines) — with
// html::tflow::glyph_run, one laid-out run of glyphs, and html::tflow::line, one line record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gool/font.h"
#include "html/dom/element.h"  // complete for the layout data's handles
#include "html/dom/layout_data.h"
#include "html/layout/text_span.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace html {
class element;
class node;
class view;
}  // namespace html

namespace html::tflow {

class text_flow;

// Bits of a break byte: the condition before a character (bits 0-1), after it (bits 2-3), white
// space (bit 4) and soft hyphen (bit 5). Conditions: 0 neutral, 1 can break, 2 may not break,
// 3 must break.
namespace breaks {
constexpr uint8_t neutral = 0, can_break = 1, may_not_break = 2, must_break = 3;
constexpr uint8_t white_space = 0x10, soft_hyphen = 0x20;
constexpr int before(uint8_t b) { return b & 3; }
constexpr int after(uint8_t b) { return (b >> 2) & 3; }
}  // namespace breaks

struct glyph_offset {
  float advance_offset = 0;   // along the baseline
  float ascender_offset = 0;  // across it
};

// One line box, top to bottom in the block's content coordinates.
struct line {
  int32_t y = 0;         // top of the line box
  int32_t baseline = 0;  // from the top of the line box
  int32_t height = 0;
  int32_t first_run = 0, last_run = 0;    // inclusive indices in `runs`; 0, 0 without runs
  int32_t text_start = 0, text_end = 0;   // [start, end) in `text`, trailing white space in
  uint16_t page = 0;                      // 0 after layout; the page number once paginated
};

// One laid-out run of glyphs, cut from one span, on one line.
struct glyph_run {
  tool::handle<html::style> style;
  tool::handle<html::node> node;
  tool::handle<gool::font> font;
  float x = 0;  // the left edge; the right edge when right to left
  int32_t first_glyph = 0;
  int32_t glyph_count = 0;
  uint8_t level = 0;      // bidi level of the span: odd is right to left
  uint8_t span_flag = 0;  // the span's flag bit (bit 13 of its bidi word)
  uint8_t valign = 6;     // vertical-align code; 6 (baseline) for the block's own text
  int32_t line = 0;       // index of the line the run belongs to
  uint16_t marks = 0;     // the span's mark set

  bool is_rtl() const { return (level & 1) != 0; }
  // The run's node when it is an element, else its parent element.
  html::element* element() const;
  // The atomic inline element the run stands for: a run of one glyph whose node is an element
  // that does not lay its children out inline; else null.
  html::element* inline_element(html::view* v) const;
  // The horizontal extent of the run's advances from x: leftwards when right to left.
  void width(const text_flow& flow, float& left, float& right) const;
  // Shortens the run to the glyphs that end at or before `at` (measured from x); glyph 0 stays
  // when keep_first is set. Answers the cut's position on the line.
  float cut_at(const text_flow& flow, float at, bool keep_first);
};

// True for an element that does not lay its children out inline (an atomic inline box): any
// but a non-floated, in-flow "display: inline" element.
bool is_atomic_inline(html::view* v, html::element* e);

// Destroys runs [first, first + count) in place, leaving raw storage.
void destroy_glyph_runs(glyph_run* first, size_t count);

// A position in the text: the character, the span holding it and that span's end. Always at the
// first character of a cluster.
struct cursor {
  int32_t position = 0;
  int32_t span = 0;
  int32_t span_end = 0;
};

// An atomic inline box with a horizontal flex weight taken into a line, with its span's first
// glyph.
struct flex_box {
  html::element* box = nullptr;
  int32_t glyph = 0;
};

// A float met on a line that did not fit beside it: placed below the line, in the order met.
struct deferred_float {
  html::element* box = nullptr;
  int side = 0;  // 1 left, 2 right
};

// One breakable unit as measured: its end, the atomic inline element it is (or null), its width
// without its trailing white space, that white space's width, and whether a forced break ends it.
struct unit {
  struct cursor next;
  html::element* element = nullptr;
  float width = 0;
  float space_width = 0;
  bool forced_break = false;
};

// The end chosen for one line: where the next line starts, the free span it was laid out in, the
// floats deferred below it, the flexible boxes on it, the width of the last unit measured and the
// line's width without its trailing white space.
struct line_end {
  struct cursor end;
  int32_t left = 0, right = -1;
  std::vector<deferred_float> floats;
  std::vector<flex_box> flex_boxes;
  float pending_width = 0;
  float line_width = 0;
};

// Sets a busy byte for a scope and puts its old value back.
struct byte_scope {
  uint8_t& byte;
  uint8_t was;
  explicit byte_scope(uint8_t& b) : byte(b), was(b) { byte = 1; }
  ~byte_scope() { byte = was; }
  byte_scope(const byte_scope&) = delete;
  byte_scope& operator=(const byte_scope&) = delete;
};

// One hard line (characters up to and including a forced break, or up to the text's end) as the
// intrinsic measure sees it: its first character, its width (less trailing white space where
// lines wrap), its widest unit and the width it needs to stay one line.
struct hard_line_width {
  int32_t start = 0;
  double longest = 0;
  double widest = 0;
  double need = 0;  // the widest the line gets while its units are added: it fits where this fits
};

class text_flow : public html::layout_data {
  // The column reached by the TAB walk of the current line, so that each TAB's column is found
  // from the last one's instead of from the line start.
  struct tab_columns {
    int32_t line_start = -1;
    int32_t position = 0;
    int64_t column = 0;
  };

 public:
  tool::chars type_name() const override { return tool::chars("text_flow"); }

  // ---- The text, built once per content change
  tool::array<tool::handle<html::node>> nodes;  // the inline nodes the flow was built from
  tool::array<char16_t> text;
  tool::array<text_span> spans;  // in text order
  tool::array<uint8_t> breaks;   // one break byte per character
  // Per character: its cluster's first glyph, relative to the span's first glyph. 32 bits, so
  // that a span of more than 65,535 glyphs keeps exact indices.
  tool::array<uint32_t> cluster_map;
  tool::array<uint16_t> glyph_indices;
  tool::array<float> advances;  // shaped advances, plus letter spacing
  tool::array<glyph_offset> glyph_offsets;
  // ---- The last line layout
  tool::array<float> line_advances;  // the advances as placed: tabs, justification, boxes
  tool::array<glyph_run> runs;       // in visual order within each line
  tool::array<line> lines;
  uint8_t busy = 0;  // set while a hit test walks the runs; a reset then keeps the arrays
  // The layout data's busy byte: set while the lines or the nodes are being built; re-entrant
  // passes on the block do nothing meanwhile.
  uint8_t layout_busy = 0;
  // The height the last line layout resolved its inline boxes' percentage heights against, and
  // whether any box on the lines has such a height (the block's height pass then lays the lines
  // out again when its height changed).
  int32_t box_height_base = 0;
  bool boxes_follow_height = false;
  // The hard lines as the last intrinsic measure found them, so that an edit measures only the
  // lines it changed; empty when not measured.
  std::vector<hard_line_width> hard_lines;

  // Empties the text, its shaping and the last line layout (not the node list).
  void clear_content();

  // ---- Cursor over clusters
  // Moves the cursor to a character; a flow without spans leaves it as it is.
  void seek(cursor& c, int32_t position) const;
  // Moves the cursor to the next cluster's first character.
  void next_cluster(cursor& c) const;
  // The glyph of the cursor's cluster; past the text, the end of the span's glyphs.
  int32_t glyph_index(const cursor& c) const;
  // The sum of advances over the glyphs of [from, to).
  float width_between(const cursor& from, const cursor& to) const;
  // Bit 4 of the character's break byte, and not U+00A0; false outside the text.
  bool is_space_at(int32_t index) const;
  // The character at an index; NUL outside the text.
  char16_t char_at(int32_t index) const { return text.at(index); }
  // The break byte of a character; 0 outside the text.
  uint8_t break_at(int32_t index) const { return breaks.at(index); }

  // ---- Lines (line breaking)
  // Lays out all lines at the block's laid-out width (client_width); answers the content height.
  int32_t layout_lines(html::view* v, html::element* block);
  // Appends the lines from `at`, the first with top y, until the text reaches `end`; answers the
  // top of the line that would follow. The runs and lines before `at` are kept.
  int64_t break_lines(html::view* v, html::element* block, cursor at, int64_t y, int32_t end);
  // Forgets the TAB walk's column, as a new line layout does.
  void reset_tab_columns() { tabs_ = {}; }
  // The base of the inline boxes' percentage heights: the block's stored height, or 0 (their
  // content height) when the block's own height follows its content.
  int32_t inline_box_height_base(html::view* v, html::element* block) const;
  // Chooses the end of the line that starts at `start` with top y; on the forced attempt an
  // empty line takes its first unit however wide. Out-of-flow elements met belong to the line.
  // False when no unit was taken.
  bool find_line_end(html::view* v, html::element* block, bool wrap, int32_t y,
                     const cursor& start, bool force, line_end& out);
  // Measures the breakable unit at `at`; false at the end of the text.
  bool measure_unit(html::view* v, html::element* block, const cursor& line_start,
                    const cursor& at, float max_unit, unit& out);
  // The width of the TABs of the cluster [at, next), each stored in `line_advances`.
  float tab_advance(html::view* v, html::element* block, const cursor& line_start,
                    const cursor& at, const cursor& next);
  // The minimum and maximum content widths in whole pixels; measures every hard line anew.
  void intrinsic_widths(html::view* v, html::element* block, int32_t& min_width,
                        int32_t& max_width);
  // The widths of the hard lines starting in [from, to) (`from` at a hard line's start), in
  // text order, appended to out.
  void measure_hard_lines(html::view* v, html::element* block, int32_t from, int32_t to,
                          std::vector<hard_line_width>& out);
  // The minimum and maximum content widths the hard lines' widths give.
  void widths_of_hard_lines(html::view* v, html::element* block, int32_t& min_width,
                            int32_t& max_width) const;
  // Adds the block's letter spacing to `advances`.
  void apply_letter_spacing(html::view* v, html::element* block);
  // The atomic inline element the cursor stands on, or null.
  html::element* inline_element_at(html::view* v, const cursor& c) const;

  // ---- Line boxes
  // Builds the line [start, end) with top y inside the free span [left, right]: appends its runs
  // and its line record, writes its height and answers true.
  bool build_line(html::view* v, html::element* block, bool trim, int32_t y, int32_t left,
                  int32_t right, float line_width, const std::vector<flex_box>& flex_boxes,
                  const cursor& start, const cursor& end, int32_t& height);
  // Fills `order` with the span indices first .. first + count − 1 in display order.
  void reorder_spans(int32_t first, int32_t count, int32_t* order) const;
  // Widens the white-space clusters of [from, to) in `line_advances` so that the line fills the
  // span [left, right]; a line that would need more than one em per gap is left as it is.
  // Answers the glyph of `to`.
  int32_t justify(html::view* v, html::element* block, int32_t left, int32_t right, const cursor& from,
                  const cursor& to);
  // Shares the line's free room among the flexible lengths of the boxes (margins, borders,
  // paddings, width); each box's glyph advance becomes its new margin-box width. Answers how
  // much wider the boxes became.
  float distribute_flex(html::view* v, html::element* block, int32_t left, int32_t right,
                        const std::vector<flex_box>& flex_boxes, float line_width);

 private:
  // The column of a character on the line that starts at line_start, TABs at h − (column mod h).
  int64_t column_at(int32_t line_start, int32_t position, int32_t tab_size);
  tab_columns tabs_;
};

}  // namespace html::tflow
