// html::behavior::plaintext_ctl: "plaintext", a multi-line plain-text editor built on the
// rich-text editor. Its content is one TEXT element per line, each holding one text node; as text
// the lines are joined by CR LF. Typing, pasting and Enter make steps of its own (never joining an
// open script transaction), the clipboard sees plain text only, whole documents load as UTF-8 and
// save as UTF-8 without a signature, and the script class "plaintext" edits lines directly,
// outside the undo history.
//
// Offsets into the text form count UTF-16 units, a CR LF counting 2; an offset between the CR and
// the LF of a break lies in no line.
#pragma once

#include <climits>
#include <vector>

#include "html/behaviors/richtext_ctl.h"
#include "tool/async/request.h"

namespace html::behavior {

inline constexpr int plaintext_control_kind = 40;
// An offset that names no position.
inline constexpr int32_t no_offset = INT_MIN;

// The lines of a text: a line ends at CR LF, a lone CR or a lone LF; a text ending in a break has
// one more, empty, line after it, and an empty text is one empty line.
std::vector<tool::wchars> split_text_lines(tool::wchars text);

class plaintext_ctl : public richtext_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::plaintext_ctl"); }
  tool::chars name() const override { return tool::chars("plaintext"); }
  int control_kind() override { return plaintext_control_kind; }
  vom_passport_t* asset_get_passport() override;

  // A non-empty "value" attribute becomes the content; blank content becomes one empty line.
  bool attached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_data_arrived(html::view* v, html::element* e, html::request* rq) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool is_empty(html::element* e, bool& out) override;
  bool copy_selection(html::view* v) override;

  bool is_richtext() const override { return false; }
  bool is_plaintext() const override { return true; }
  bool initial_caret(html::view* v, html::bookmark& pos) override;
  bool can_indent(html::view*) override { return false; }
  bool can_unindent(html::view*) override { return false; }
  bool indent_selection(html::view*) override { return false; }
  bool unindent_selection(html::view*) override { return false; }
  bool spellcheck_enabled() override;
  // Typed or pasted text at the selection, one "insert text" step; a single character typed right
  // after the previous insertion joins its step.
  bool insert_text(html::view* v, html::bookmark anchor, html::bookmark caret, tool::wchars text) override;
  // Enter: a new line after (or before) the caret's line at its end (start), else the line split.
  bool insert_break(html::view* v, html::bookmark anchor, html::bookmark caret) override;
  // Arrow steps: one visual character right (left) inside the content, nothing skipped.
  bool next_caret_stop(html::view* v, html::bookmark& pos) override;
  bool prev_caret_stop(html::view* v, html::bookmark& pos) override;
  // The caret is a bar in its lit phase only: no markers, no steady or drop caret.
  void draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) override;

  // True when every child element is empty and every other child is white space.
  bool is_blank(html::element* e);

  // Replaces the content by the lines of the text, outside the undo history, which it empties.
  // The offsets place the anchor and the caret (no_offset: at the start).
  void set_content_text(html::view* v, html::element* e, tool::wchars text, int32_t anchor_offset = no_offset,
                        int32_t caret_offset = no_offset);
  // The text form of the content.
  static tool::wstring content_text(html::element* e);
  // The same with the offsets of the anchor and the caret (no_offset for an end in no line).
  tool::wstring content_text_with_offsets(html::element* e, int32_t& anchor_offset, int32_t& caret_offset);
  // The UTF-8 bytes of the text form, without a signature.
  static tool::array<tool::byte> content_bytes(html::element* e);

  // ---- Lines, changed directly: no step is recorded and the steps kept so far are forgotten
  int line_count() const;
  // The text node of line i when it is a TEXT line holding one first; null otherwise.
  html::node* line_text(int i) const;
  // Inserts the lines at the index (0 ... count); false outside.
  bool insert_lines(html::view* v, int index, const std::vector<tool::wstring>& lines);
  // Removes max(count, 1) lines from the index, cut at the last; false for an index outside.
  bool remove_lines(html::view* v, int index, int count);
  // Selects from (line, offset) to (line, offset); offsets below 0 mean the line start, at or past
  // its length the line end.
  bool select_range(html::view* v, int start_line, int start_pos, int end_line, int end_pos);
  // [line, offset in the line] of a position; false when it lies in no line.
  bool line_position(const html::bookmark& pos, int& line, int& offset) const;
  // Replaces the characters of a line's text node and lays the line out again.
  bool replace_line_text(html::view* v, html::node* t, tool::wchars chars);
  // Removes every line and appends one empty line.
  void empty_document(html::view* v);

  html::element* editor_element() const { return element_; }

 private:
  html::element* append_line(html::view* v, html::element* e, tool::wchars chars);
  html::bookmark offset_position(int32_t offset) const;
  // Writes the text form to the file the URL names: true, or the failure text.
  tool::value save_document(html::view* v, html::element* e, const tool::value& where);

  tool::handle<html::request> pending_request_;
};

tool::handle<html::ctl> make_plaintext(html::element* e);
// Sets the maker of "plaintext".
void register_plaintext_maker();

}  // namespace html::behavior
