// html::behavior::textarea_ctl: the plain-text editor behind "textarea", and the base of the
// single-line and password editors. The text lives in the element's own first text node (a second
// text node holding "\n" follows it and is never edited); caret and selection are positions in
// those nodes; every edit goes through insert_text_at or remove_text_range, is framed by
// EDIT_VALUE_CHANGING (sent) and EDIT_VALUE_CHANGED (posted) and recorded in a small undo history
// of e_state records.
//
// The operations are split over several files: the text model, editing, keys, caret moves, value
// and sizes (textarea_ctl.cpp), undo, clipboard and commands (textarea_history.cpp), pointer, focus,
// drag and blinking (textarea_pointer.cpp), filter, composition and spelling (textarea_input.cpp).
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/bookmark.h"
#include "html/dom/text_chars.h"
#include "html/layout/selection_ctx.h"
#include "html/view/ctl.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {
class text;
class event_behavior;
class event_command;
class event_exchange;
class event_focus;
class event_key;
class event_mouse;
}  // namespace html

namespace html::behavior {

// Reasons carried by the two change events.
enum edit_reason : uint32_t {
  reason_typed = 0,      // a typed character or inserted text (paste, drop, Enter, script)
  reason_ime = 1,        // an input-method result
  reason_char_deleted = 2,
  reason_selection_deleted = 3,
  reason_undo = 4,
};

// Caret move kinds of move_caret.
enum move_kind : int {
  move_prev_char = 0,
  move_next_char = 1,
  move_ime_forward = 2,
  move_line_up = 4,
  move_line_down = 5,
  move_word_start = 6,
  move_word_end = 7,
  move_line_start = 8,
  move_line_end = 9,
  move_text_start = 10,
  move_text_end = 11,
};

// Blink phases of the selection context.
enum blink_phase : int32_t { blink_none = 0, blink_hidden = 1, blink_shown = 2 };

// Timer ids (kind 1) the editors run on their element.
inline constexpr uint64_t blink_timer_id = 0;
inline constexpr uint64_t spellcheck_timer_id = 6;
inline constexpr uint32_t editor_timer_kind = 1;
inline constexpr uint32_t blink_period_ms = 500;
inline constexpr uint32_t spellcheck_delay_ms = 400;

inline constexpr int32_t default_max_length = 32000;

class textarea_ctl : public html::ctl, public html::selection_ctx {
 public:
  // One recorded edit: an inserted (kind 0) or removed (kind 1) run of characters. `companion` is
  // an older record undone together with this one; `previous` the record below in the history.
  class e_state : public tool::resource {
   public:
    enum : int32_t { insertion = 0, removal = 1 };
    ~e_state() override;
    tool::chars type_name() const override { return tool::chars("html::behavior::textarea_ctl::e_state"); }

    tool::array<char16_t> text;
    html::bookmark before;  // insertion: where the text went; removal: the start of the run
    html::bookmark after;   // the caret after the edit
    int32_t kind = insertion;
    tool::handle<e_state> companion;
    tool::handle<e_state> previous;
    // The characters are zero-filled when the record dies or its text is replaced (the password
    // editor's records).
    bool wipe_text = false;
    // Adds characters after (before) the record's text; a wiped record's old text is zero-filled.
    void append_text(tool::wchars run);
    void prepend_text(tool::wchars run);
  };

  // Opens an undo group over one editing operation: when exactly two records were pushed by the
  // time it closes, they fold into one undo step.
  class edit_group {
   public:
    explicit edit_group(textarea_ctl& editor);
    ~edit_group();
    edit_group(const edit_group&) = delete;
    edit_group& operator=(const edit_group&) = delete;

   private:
    textarea_ctl& editor_;
    tool::handle<e_state> opened_on_;
  };

  textarea_ctl();
  ~textarea_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::textarea_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("textarea"); }
  // The text is the editor's own: a morph of the element leaves its children alone, so that a
  // re-rendered form keeps what was typed.
  html::element* reconciliation_target(html::view*, html::element*) override { return nullptr; }
  int control_kind() override { return 11; }
  // The script class "textarea" (editor_script.cpp).
  vom_passport_t* asset_get_passport() override;
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool get_intrinsic_height(html::view* v, html::element* e, int32_t& out) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool is_focusable(html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool set_text(html::view* v, html::element* e, tool::wchars text) override;
  bool get_text(html::view* v, html::element* e, tool::wstring& out) override;
  bool get_caret_rect(html::view* v, html::element* e, gool::geom::rect_t<int>& out) override;
  bool edits_content(html::element* e) override { return e && is_writable(e); }
  bool is_empty(html::element* e, bool& out) override;
  html::view_selection* get_selection() override { return nullptr; }

  // ---- html::event_handler
  bool on_exchange(html::view* v, html::element* e, html::event_exchange& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;

  // ---- The editor's own operations, in slot order
  // The first child of the element that is a text node, or null.
  virtual html::text* first_text_node();
  // The characters of that node (empty when none).
  virtual tool::wchars text();
  // The character store every primitive edits, after bringing the children into shape.
  virtual html::text_chars* text_chars(html::view* v, html::element* e);
  virtual void text_changed(html::view* v, html::element* e);
  virtual void update_empty_state(html::view* v, html::element* e);
  virtual bool is_caret_active(html::view* v, html::element* e);
  virtual bool allows_copy_out() { return true; }
  // "maxlength" (a synthetic caption reads its parent's); 0 means no limit.
  virtual int32_t max_length();
  virtual bool accept_char(char16_t ch, bool beep);
  virtual bool filter_text(tool::array<char16_t>& text);
  virtual void reserved_slot() {}
  virtual bool move_caret(html::view* v, int kind, bool extend);
  virtual bool insert_text_at(html::view* v, html::bookmark& pos, tool::wchars chars, bool record);
  virtual html::bookmark remove_text_range(html::view* v, html::bookmark start, html::bookmark end, bool record);
  virtual bool insert_char(html::view* v, char16_t ch);
  virtual bool can_insert_char(char16_t ch, int32_t index);
  virtual html::bookmark remove_text(html::view* v, const html::bookmark& start, const html::bookmark& end);
  virtual bool insert_text(html::view* v, tool::wchars chars, html::bookmark pos, bool replace_selection);
  virtual bool set_composition(html::view* v, tool::wchars chars, int32_t caret_offset);
  virtual bool is_multiline() { return true; }
  virtual bool cut(html::view* v);
  virtual bool can_cut(html::view* v);
  virtual bool copy(html::view* v);
  virtual bool can_copy(html::view* v);
  virtual bool paste_text(html::view* v, tool::wchars chars);
  virtual bool paste(html::view* v);
  virtual bool can_paste(html::view* v);
  virtual bool select_all(html::view* v);
  virtual bool undo(html::view* v);
  virtual bool revert_state(html::view* v, e_state* record);
  virtual bool can_undo();
  virtual bool redo(html::view* v);
  virtual bool can_redo();
  virtual bool notify_changed(html::view* v, uint32_t reason);
  virtual bool notify_changing_text(html::view* v, uint32_t reason, tool::array<char16_t>& chars);
  virtual bool notify_changing(html::view* v, uint32_t reason);
  virtual bool select_range(html::view* v, int32_t start, int32_t end);
  virtual bool spellcheck_enabled();
  virtual bool schedule_spellcheck(html::view* v);
  virtual bool run_spellcheck(html::view* v);
  // A drag of the selection out of the editor (the password editor refuses).
  virtual bool start_drag(html::view* v, html::element* e, html::event_mouse& evt);
  // Whether the element lets an input method compose into it.
  virtual bool allows_ime(html::element* e);
  // The index in the character store of a position index (positions count what the element
  // shows: the password editor shows one mask per code point of its real text).
  virtual int32_t store_index(int32_t position) { return position; }
  // How many positions a run of stored characters takes.
  virtual int32_t position_count(tool::wchars run) { return int32_t(run.length); }

  // ---- html::selection_ctx
  bool end_composition(html::view* v) override;
  uint32_t selection_back_color() override;
  uint32_t selection_back_color_dimmed() override;
  uint32_t selection_text_color() override;
  uint32_t caret_color() override;
  bool is_selectable_node(html::node* n) override;
  bool draw_caret(html::view* v, gool::graphics* g, const html::bookmark& pos) override;
  // The painter's caret call: the caret box filled with caret_color while the caret shows.
  void draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) override;
  // The painter's colours, in the engine's encoding, from the three selection colours.
  uint32_t background_color(html::view* v) const override;
  uint32_t overlay_color(html::view* v) const override;
  uint32_t text_color(html::view* v) const override;
  bool set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) override;
  html::element* root_element() override { return element_; }

  // ---- Non-virtual operations
  bool is_writable(html::element* e) { return !is_readonly(e); }
  // Places the caret: refuses a position outside the element, moves one in the "\n" node to the
  // end of the text, keeps the anchor when extending, then makes the caret visible.
  bool put_caret(html::view* v, html::bookmark pos, bool extend);
  void ensure_caret_visible(html::view* v);
  void scroll_to_caret(html::view* v);
  // direction 0 deletes the selection only; negative the character before the caret, positive
  // the one after it.
  bool delete_chars(html::view* v, int direction);
  bool can_merge_edit(int32_t kind, const html::bookmark& start, const html::bookmark& end) const;
  // The same character of the same node, in either position form.
  static bool same_place(const html::bookmark& a, const html::bookmark& b);
  void show_caret(html::view* v, bool on);
  bool set_caret_from_point(html::view* v, gool::geom::point_t<int> pt, bool extend);
  bool set_drop_caret(html::view* v, const html::bookmark& pos);
  // The "-filter" parameter of the element, or of its parent for a synthetic caption.
  tool::wstring filter_source();
  // KEY_COMPOSITION and KEY_COMPOSITION_END: always handled; nothing changes on an element that is
  // not editable or takes no input method.
  bool on_composition_key(html::view* v, html::element* e, html::event_key& evt);
  // A typed word separator rechecks; a letter or digit only inside a misspelled word.
  void spellcheck_after_typing(html::view* v, char16_t ch);
  bool caret_in_misspelled_word();
  // CONTEXT_MENU_SETUP: the caret point for a keyboard menu, the misspelled word's suggestions.
  void setup_context_menu(html::view* v, html::element* e, html::event_behavior& evt);

  // Character index of a position: offset + 1 after a character, an unset offset counting as 0.
  static int32_t char_index(const html::bookmark& b) { return b.index() + (b.after ? 1 : 0); }
  // The position at a character index of the first text node, in the after form at the end.
  html::bookmark position_at(int32_t index);
  // Whether anchor and caret differ (same node, index and after flag count as equal).
  bool has_selection() const;
  // The lower and higher character index of anchor and caret, clamped to the text.
  void selection_indices(int32_t& lo, int32_t& hi);

  html::element* editor_element() const { return element_; }

  // ---- Fields
  html::element* element_ = nullptr;  // not counted; set while attached
  int32_t desired_x = int32_t(0x80000000u), desired_y = int32_t(0x80000000u);
  int32_t press_state = 255;  // 255 none, 0 or 1: the last main press landed inside the selection
  tool::handle<e_state> current_state;
  tool::handle<e_state> redo_state;
  bool empty = false;
  tool::handle<tool::resource> spell_checker;
  // New records zero-fill their text when it goes (the password editor sets it).
  bool wipe_records = false;
  // A high surrogate typed as its own character, waiting for its low half.
  char16_t pending_high = 0;
  // The caret is to be brought into view once the element is laid out again.
  bool caret_scroll_pending = false;
  // The edit the next text_changed may take into the laid-out text in place, set by the primitives
  // just before they call it: the store edited, where, how many units went and what came in.
  struct text_edit {
    html::text_chars* store = nullptr;
    int32_t at = 0, removed = 0;
    tool::wchars inserted;
  };
  text_edit pending_edit;

 protected:
  // Pushes a new record as the top of the history and drops the redo chain.
  void push_state(e_state* record);
  bool step_char(html::bookmark& p, bool forward);
  // Applies an undone record again, unrecorded, with the undo reason.
  bool reapply_state(html::view* v, e_state* record);
  // The used white-space code of the element: 2 pre and 3 pre-wrap are the two that edit.
  static bool edits_with_white_space(html::view* v, html::element* e);
  // The message attaching prints when the white-space does not fit.
  virtual tool::chars white_space_message() const {
    return tool::chars("behavior:textarea requires white-space:pre or pre-wrap\n");
  }
};

// The caret colour over a background: the background with R, G and B inverted when its luma is
// below 64 or above 196, else black (luma at least 128) or white, keeping the alpha byte. BGRA
// pixels: blue in the low byte, alpha in the high one.
uint32_t contrast_color(uint32_t bgra);

// The maker set for "textarea".
tool::handle<html::ctl> make_textarea(html::element* e);
// Sets the makers of the plain-text editors.
void register_textarea_maker();

}  // namespace html::behavior

namespace html {
using behavior::contrast_color;
}  // namespace html
