// html::behavior::richtext_ctl: "richtext", the rich-text editor. An HTML area whose content can be
// edited: typing and input-method compositions, cut and paste, drops, a blinking caret (or a
// marker beside an element box) and an undo stack of named actions over the editing context.
// Finished actions go onto the stack, which keeps the position between the actions in effect and
// those that can be redone, and a clean mark: the number of the action that was on top when the
// content was last loaded or saved (0: no action applied). Every pushed action gets a number no
// other action had, so a mark outlives the action it names.
//
// The control is split over richtext_ctl.cpp (attaching, queries, the stack, spelling, the
// selected cell), richtext_value.cpp (value, text and markup) and richtext_input.cpp (keys,
// characters, compositions, clipboard, drops, focus and the caret).
#pragma once

#include <climits>
#include <cstdint>
#include <functional>

#include "gool/path.h"
#include "html/behaviors/htmlarea_ctl.h"
#include "html/behaviors/pending_spans.h"
#include "html/behaviors/rich_table_grid.h"
#include "html/behaviors/undo_action.h"
#include "html/dom/attribute_list.h"
#include "html/dom/media_vars_provider.h"
#include "tool/dictionary.h"
#include "tool/array.h"
#include "tool/async/request.h"

namespace gool {
class image;
}
namespace html {
class event_command;
class morph_options;
}
namespace html::clipboard {
class data;
class html_item;
}

namespace html::behavior {

// Caret states: off (no timer, nothing drawn), its dark phase, its lit phase, and steady while the
// focus lies in a control embedded in the content.
enum rich_caret_state : int32_t {
  rich_caret_off = INT_MIN,
  rich_caret_dark = 1,
  rich_caret_lit = 2,
  rich_caret_steady = 3,
};

inline constexpr uint64_t rich_blink_timer_id = 0;
inline constexpr uint64_t rich_spellcheck_timer_id = 6;
inline constexpr uint32_t rich_timer_kind = 1;
inline constexpr uint32_t rich_blink_period_ms = 500;
inline constexpr uint32_t rich_spellcheck_delay_ms = 400;
// The control kind of the editor.
inline constexpr int richtext_control_kind = 20;

class richtext_ctl : public htmlarea_ctl, public editing_ctx, public html::media_vars_provider {
 public:
  // A marker drawn in place of the caret bar beside an element box: its shape, built on first
  // use, and the shape's point that goes on the box edge.
  struct caret_marker {
    int32_t hot_x = 0, hot_y = 0;
    tool::handle<gool::path> shape;
  };
  enum marker_index : int { element_before = 0, element_after = 1, corner_before = 2, corner_after = 3 };

  richtext_ctl() = default;
  ~richtext_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::richtext_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("richtext"); }
  int control_kind() override { return richtext_control_kind; }
  // Takes the element's content as editable (:content-editable) and places the caret; false
  // without a document.
  bool attached(html::view* v, html::element* e) override;
  // Leaving the element ends the history too: its actions hold the content's nodes.
  void detached(html::view* v, html::element* e) override;
  bool on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) override;
  // The element's own read-only state decides (the HTML area is always read-only).
  bool is_readonly(html::element* e) override { return html::ctl::element_readonly(e); }
  // Takes text input while it is not read-only.
  bool edits_content(html::element* e) override { return e && !is_readonly(e); }
  bool is_empty(html::element* e, bool& out) override;
  html::view_selection* get_selection() override { return static_cast<html::selection_ctx*>(this); }
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool set_text(html::view* v, html::element* e, tool::wchars text) override;
  bool get_text(html::view* v, html::element* e, tool::wstring& out) override;
  bool set_html(html::view* v, html::element* e, tool::bytes markup) override;

  // A request of the element for HTML becomes the pending content request (a later one
  // supersedes it); the element is one of the request's receivers.
  bool on_data_request(html::view* v, html::element* e, html::request* rq) override;
  // The pending content request's bytes replace the content (load_content), once.
  bool on_data_arrived(html::view* v, html::element* e, html::request* rq) override;
  // The by-name calls of scripts and hosts (richtext_script.cpp).
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  vom_passport_t* asset_get_passport() override;

  // ---- html::media_vars_provider: the editor's own variables for its nested document
  bool media_var(tool::chars name, tool::value& out) override;

  // ---- html::event_handler
  bool on_exchange(html::view* v, html::element* e, html::event_exchange& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;
  // Spelling menus, suggestion clicks, language and value changes (rich_spell_menu.cpp).
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  // The context menu's setup: its position at the caret, the misspelled word's suggestions, the
  // table-operations item.
  void setup_spelling_menu(html::view* v, html::element* e, html::event_behavior& evt);

  // ---- The HTML area's hooks
  bool on_shortcut_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_char(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_ime_composition(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_ime_result(html::view* v, html::element* e, html::event_key& evt) override;
  void show_caret(html::view* v, bool on) override;
  // A move of the selection to another element or program deletes the dragged range, as taken
  // before the drag, in one "delete range" step; a drop into this editor did its own deleting.
  bool start_drag(html::view* v, html::element* e, html::event_mouse& evt) override;

  // ---- Own operations
  virtual bool is_richtext() const { return true; }
  virtual bool is_plaintext() const { return false; }
  // Input methods may compose into the element: no "noime" and not read-only.
  virtual bool ime_allowed(html::element* e);
  // Places `pos` at the content's start when it is not a live position; an empty content root
  // first gets a line element (`text`, :content-editable and :synthetic): true then.
  virtual bool initial_caret(html::view* v, html::bookmark& pos);
  virtual bool can_cut(html::view* v);
  virtual bool cut(html::view* v);
  virtual bool paste_data(html::view* v, html::clipboard::data* data, const html::bookmark& pos);
  virtual bool paste(html::view* v);
  virtual bool paste_text(html::view* v);
  virtual bool can_paste(html::view* v);
  // The one entry for typed and pasted plain text: at `pos` when it is a live position inside an
  // element, else over the selection.
  virtual bool insert_chars(html::view* v, tool::wchars text, const html::bookmark& pos);
  virtual bool spellcheck_enabled();
  virtual bool schedule_spell_check(html::view* v);
  virtual bool run_spell_check(html::view* v);

  // ---- Content in and out (rich_merge.cpp, rich_loading.cpp)
  // Merges the markup into the nested document as one undoable "merge html" step (into the open
  // transaction when there is one), keeping the nodes that did not change; the selection goes to
  // the U+0086/U+0087 marks of the markup. An empty encoding lets the input detect it; `extra`
  // options, when given, morph first. Without a nested document the parsed one is put in place
  // unrecorded. True in every case.
  bool merge_html(html::view* v, html::element* e, tool::chars url, tool::bytes html, tool::chars encoding,
                  html::morph_options* extra);
  // Puts the nested document into the shape head (head-only elements) + body (the rest), joining
  // adjacent texts, recorded into the action; true when it changed something.
  bool normalize_document_recorded(html::view* v, html::element* e, action& act);
  // The same shape made with direct tree operations, nothing recorded.
  static void normalize_document(html::view* v, html::element* e);
  // Replaces the content by a nested document parsed from the bytes (an empty charset reads
  // UTF-8). The content is data: none of its scripts run. Empties the undo stack.
  virtual bool load_content(html::view* v, html::element* e, tool::chars url, tool::bytes data, tool::chars charset);
  // Asks the view for the document at the URL for this element; it arrives through
  // on_data_arrived. The request becomes the pending one.
  bool request_content(html::view* v, html::element* e, tool::chars url);
  // The nested document (the element's first child when that is a document), or null.
  html::document* nested_document() const;
  // The number naming the current undo state: 0 at the bottom of the stack, else the top action's.
  uint64_t undo_point() const { return top_serial(); }

  // The request whose content is awaited, or null.
  tool::handle<html::request> content_request;
  // The editor's media variables, asked by its nested document before the view's.
  tool::dictionary<tool::string, tool::value> media_vars;

  // ---- html::selection_ctx
  // Takes a pending composition's text out of its node (unrecorded) and collapses the selection
  // at its start; false when read-only.
  virtual bool clear_composition(html::view* v);
  bool end_composition(html::view* v) override { return clear_composition(v); }
  uint32_t caret_color() override;
  bool draw_caret(html::view* v, gool::graphics* g, const html::bookmark& pos) override;
  void draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) override;
  // Empties the pending typing style; drops ends outside the content root.
  bool set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) override;

  // ---- The editing context
  // The content root: the nested document's body when there is one, else the element.
  html::element* root() override;
  html::bookmark caret() override { return selection_ctx::caret(); }
  html::bookmark anchor() override { return selection_ctx::anchor(); }

  // ---- Compositions
  // Shows the string at the caret as provisional text; the caret goes `cursor` positions into it
  // (INT_MIN: after it).
  bool show_composition(html::view* v, tool::wchars text, int32_t cursor);
  html::bookmark insert_composition_text(html::view* v, html::bookmark pos, tool::wchars text);
  bool set_drop_position(html::view* v, const html::bookmark& pos);
  // A move of the dragged selection within the editor, as one step: the dragged range goes and
  // the data goes in at the point ("insert html" for HTML, else "insert text"), on either side.
  bool move_selection_to(html::view* v, html::clipboard::data* data, const html::bookmark& to);

  // ---- The undo stack
  // Pushes a finished action; one that recorded nothing is dropped without a notice.
  void push_action(html::view* v, action* a);
  void drop_redo_tail();
  action* top_action() const;
  // Undo (redo) one step: true when it was taken. A step whose records fail midway is taken back
  // (the position stays, nothing is posted, false); when even that fails the stack is emptied and
  // the clean mark names no action, so the content reads modified.
  bool undo(html::view* v);
  bool redo(html::view* v);
  int redo_count() const { return int(undo_stack_.size()) - undo_position_; }
  void mark_clean(html::view* v);
  // The content changed outside the history (direct line edits): no step is kept, and the
  // content reads modified.
  void forget_history(html::view* v) { lose_history(v, is_modified()); }
  bool is_modified() const { return top_serial() != clean_mark_; }
  // Posts CONTENT_MODIFIED with the flag as reason and asks for a repaint of the element.
  void notify_modified(html::view* v, bool modified);
  // Runs an edit as one range action named `name`: pushed when it recorded anything; an
  // invariant failure takes back what it recorded and pushes nothing (false). Should taking back
  // fail and its repair hold, the recorded part is pushed, so the tree and the stack agree.
  bool run_action(html::view* v, tool::wchars name, const std::function<void(action&)>& edit);

  // The single table cell that holds the whole selection, or null.
  html::element* selected_cell();

  int undo_position() const { return undo_position_; }
  size_t stack_size() const { return undo_stack_.size(); }
  uint64_t clean_mark() const { return clean_mark_; }
  html::element* element() const { return element_; }
  // The content root when it is not the element itself (a nested document's body).
  tool::handle<html::element> content_body;
  int32_t caret_state = rich_caret_off;
  caret_marker markers[4];
  tool::handle<tool::resource> spell_checker;
  // The text made to hold a composition at a place between children; none otherwise.
  tool::handle<html::node> composition_text;

  // The kind an action's name reports with EDIT_VALUE_CHANGED.
  static int kind_of_name(tool::wchars name);

  // ---- typing and deletion
  // Span changes waiting at a collapsed caret for the text typed next.
  html::behavior::pending_spans pending_spans;
  // A script transaction that commands record into (nothing is pushed while it is open), or null.
  tool::handle<action> open_transaction;
  // Replaces the range between the two ends (either order) by the text, one "insert text" step;
  // keystrokes right after the previous ones extend it instead. False for unusable ends.
  virtual bool insert_text(html::view* v, html::bookmark end_a, html::bookmark end_b, tool::wchars text);
  // A row of empty copies of the row's cells before (caret at its start) or after (at its end) it.
  bool insert_row(html::view* v, html::bookmark pos);
  // Deletes between the positions as one "delete range" step; the caret's place, or no position
  // when refused (the ends lie in different blocks).
  html::bookmark delete_range(html::view* v, html::bookmark start, html::bookmark end, bool forward);
  html::bookmark delete_range_in(html::view* v, action& act, html::bookmark start, html::bookmark end, bool forward);
  bool delete_selection(html::view* v);
  // Delete (forward) or Backspace at a collapsed caret; the new caret, or no position.
  html::bookmark delete_character(html::view* v, html::bookmark pos, bool forward);
  // Ctrl+Delete and Ctrl+Backspace: from the caret to the end (start) of the word, one "delete
  // range" step.
  html::bookmark delete_word(html::view* v, html::bookmark pos, bool forward);

 private:
  // The command frame: records into the open script transaction (failures unwind to it), else into
  // `own`, which is pushed when the body answers true; a failure raised inside takes back what was
  // recorded, puts the selection back and answers false.
  bool run_command(html::view* v, action* own, const std::function<bool(action&)>& body);
  // A live position becomes the collapsed selection; answers the position.
  html::bookmark caret_at(html::view* v, const html::bookmark& pos);
  bool insert_text_in(html::view* v, action& act, html::bookmark start, html::bookmark end, bool collapsed,
                      tool::wchars text, const html::behavior::pending_spans& formats);
  bool delete_next_or_prev(html::view* v, bool forward);

 public:

  // ---- paste and spans
  // Inserts HTML (a clipboard block or any document) at the position, or at the selection when
  // the position is not valid, as one "insert html" step; the position ends where the inserted
  // content ends. "pastehtml" is sent first when a clipboard item is given. A position after the
  // selection replaces it; one before it leaves it, unless the selection is being moved there.
  virtual bool insert_html(html::view* v, tool::bytes html, html::bookmark& pos,
                           const html::clipboard::html_item* item);
  // "pasteimage" first; else the image goes in as an IMG with a data URL through insert_html.
  virtual bool paste_image(html::view* v, gool::image* img, html::bookmark& pos);
  // Wraps the selection (each selected cell) into spans of the tag; at a collapsed caret the tag
  // waits for the text typed next.
  bool apply_span(html::view* v, int tag, const html::attribute_list& attrs);
  // Unwraps the spans of the tags (the attributes required) over the selection; at a collapsed
  // caret the tags wait as a removal.
  bool remove_spans(html::view* v, tag_slice tags, const html::attribute_list& attrs);
  // The first span of the tags carrying the attributes around the selection's nodes (below their
  // text blocks); null when there is none.
  html::element* find_span(html::view* v, tag_slice tags, const html::attribute_list& attrs);
  // Removes the spans when the selection (or what waits at a collapsed caret) has one, else
  // applies the first tag.
  bool toggle_span(html::view* v, tag_slice tags, const html::attribute_list& attrs);
  // Takes the element out, selecting its former content.
  bool pull_element(html::view* v, html::element* e);
  bool apply_span_in_range(html::view* v, action& act, html::bookmark& start, html::bookmark& end, int tag,
                           const html::attribute_list& attrs);
  bool remove_spans_in_blocks(html::view* v, action& act, html::bookmark& start, html::bookmark& end,
                              tag_slice tags, const html::attribute_list& attrs);
  // True when the pending lists changed; UI_STATE_CHANGED is posted then.
  bool add_pending_span(html::view* v, int tag);
  bool add_pending_removal(html::view* v, tag_slice tags);
  // Removes the tag's spans (whatever their attributes) before applying it anew.
  bool replace_span(html::view* v, int tag, const html::attribute_list& attrs);
  bool pull_matching_element(html::view* v, int tag);
  // 1 (selected) when the selection has a span of the tags and no removal waits for them, or
  // when an application of them waits; else 0.
  int span_state(html::view* v, tag_slice tags, const html::attribute_list& attrs);
  // The commands "edit:insert-html", "format:apply-span:", "format:toggle-span:",
  // "format:remove-span:" and "format:pull-element:"; `matched` false for any other name (and for
  // an execution the read-only editor leaves to the HTML area).
  bool on_format_command(html::view* v, html::element* e, html::event_command& evt, bool& matched);
  // The cells of a selection over more than one row or column; false when there is none.
  bool selected_cells(html::view* v, html::element_list& cells);

  // ---- table editing (rich_table_edit.cpp)
  // Delete and Backspace over the selection: a selected cell range goes as a range of cells
  // (Delete only), else a character or the selection; the caret settles on a caret stop.
  virtual bool delete_next(html::view* v);
  virtual bool delete_prev(html::view* v);
  // The table commands on the selected cell range, else on the cell holding the caret (merging
  // needs a range). False and nothing changed without a target; true when the table changed.
  virtual bool merge_table_cells(html::view* v);
  virtual bool delete_table_rows(html::view* v);
  virtual bool delete_table_columns(html::view* v);
  virtual bool split_table_cells(html::view* v);
  virtual bool insert_table_column(html::view* v, bool after);
  virtual bool insert_table_row(html::view* v, bool after);
  // One step each ("delete cell range", "insert cells", "split cells"), recorded into an open
  // script transaction instead when there is one. The range answered: the merged content, the
  // new cells, or both ends at the caret stop nearest to where deleted rows, columns or a table
  // began; empty when nothing changed (a failure takes back what was recorded).
  html::selection_range delete_cell_range(html::view* v, html::element* body, grid_span rows, grid_span columns,
                                          bool merge);
  html::selection_range insert_cells(html::view* v, html::element* body, int position, bool column);
  html::selection_range split_cells(html::view* v, html::element* body, grid_span rows, grid_span columns);
  // Indentation of the current selection: the queries and commands below on its anchor and caret.
  virtual bool can_indent(html::view* v);
  virtual bool can_unindent(html::view* v);
  virtual bool indent_selection(html::view* v);
  virtual bool unindent_selection(html::view* v);

  // ---- lists, block formats, indentation and PRE (rich_lists.cpp, rich_block_format.cpp,
  // rich_indent.cpp, rich_pre.cpp). Each command is one step ("apply list", "morph block", ...)
  // or goes into an open script transaction; a failure inside takes back what it recorded.
  // The selected blocks (or cells) into one list of the tag; the selected items of lists of the
  // tag out of them.
  bool apply_list(html::view* v, const html::bookmark& anchor, const html::bookmark& caret, int list_tag,
                  const html::attribute_list& attrs);
  bool remove_list(html::view* v, const html::bookmark& anchor, const html::bookmark& caret, int list_tag);
  // Either of the two on the selection, which is set again afterwards.
  bool toggle_list(html::view* v, int list_tag, const html::attribute_list& attrs, bool apply);
  // Retags the text blocks between the ends; without `apply`, whether any would change.
  bool morph_block(html::view* v, const html::bookmark& end_a, const html::bookmark& end_b, int tag, bool apply);
  // Wraps the range (inline content directly in the root or a cell) or the blocks it touches into
  // an element of the tag; false across editing blocks.
  bool wrap_block(html::view* v, html::bookmark start, html::bookmark end, int tag);
  // The elements of the tag around the range become paragraphs.
  bool reset_block(html::view* v, html::bookmark start, html::bookmark end, int tag);
  // Items that are not first can nest one level deeper; blocks below a container can move out.
  bool query_indent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret);
  bool query_unindent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret);
  bool indent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret);
  bool unindent(html::view* v, const html::bookmark& anchor, const html::bookmark& caret);
  // The selection touches text blocks, all of one parent.
  bool can_apply_pre(html::view* v);
  // The selected text blocks become one PRE, one line each, selected whole.
  bool apply_pre(html::view* v, const html::attribute_list& attrs);
  // Each PRE of the selection becomes one paragraph per line; they end selected.
  bool remove_pre(html::view* v, const html::attribute_list& attrs);
  bool toggle_pre(html::view* v, const html::attribute_list& attrs, bool apply);
  // The list, PRE, indentation, block and table commands by name (rich_block_rows.cpp); `matched`
  // false for any other name and for an execution left to the HTML area.
  bool on_block_command(html::view* v, html::element* e, html::event_command& evt, bool& matched);

  // ---- selection walks and block states (rich_blocks.cpp)
  // A walk's callback: answering true stops the walk; setting `skip` keeps it out of the node's
  // content. The element walk also hands over text nodes.
  using node_visitor = std::function<bool(html::node* n, bool& skip)>;
  using block_visitor = std::function<bool(html::element* block, bool& skip)>;
  // The element holding the first position, then every node whose start lies between the two
  // positions, then the element holding the second one (when it was not the last visited).
  bool visit_range(html::view* v, html::bookmark first, html::bookmark second, const node_visitor& visit);
  // The range between anchor and caret, or each cell of a cell block (by element index in its row).
  bool each_selected_element(html::view* v, const node_visitor& visit);
  // The nearest element (a visited node's own or an ancestor below the editor's element) that the
  // selector matches.
  html::element* first_selected_matching(html::view* v, tool::wchars selector);
  bool collect_selected_matching(html::view* v, tool::wchars selector, html::element_list& out);
  // The block holding the first position, every block-level element whose start lies between the
  // two, then the block holding the second, each once; never the editor's element or the content
  // root. `by_layout` climbs to the layout's block container instead of the nearest element that
  // is block-level by its computed display.
  bool each_block_in_range(html::view* v, html::bookmark p, html::bookmark q, const block_visitor& visit,
                           bool by_layout);
  // The nearest block of the node below the editor's element and the content root, or null.
  html::element* enclosing_block(html::view* v, html::node* n, bool by_layout);
  // Over the selected blocks: 1 when an element of the tags (carrying the attributes) encloses
  // one below its block container, 0 when none does, 255 when the blocks lie in different block
  // containers.
  uint8_t block_tag_state(html::view* v, tag_slice tags, const html::attribute_list& attrs);

  // ---- paragraph breaks (paragraph_breaks.cpp); each one step, the ends in either order
  // Enter: a new paragraph or item, a LF in PRE, an empty item outdented; a row from a caret on
  // a row.
  virtual bool insert_break(html::view* v, html::bookmark end_a, html::bookmark end_b);
  // A LF in PRE (as typed text), else a BR.
  bool insert_soft_break(html::view* v, html::bookmark end_a, html::bookmark end_b);
  bool insert_line_feed(html::view* v, html::bookmark end_a, html::bookmark end_b);
  // Ctrl+Enter: in a paragraph or heading as Enter, in another container a new P inside it.
  bool split_paragraph(html::view* v, html::bookmark end_a, html::bookmark end_b);
  // Puts the new element at the ends (a block element into the nearest block container).
  bool insert_element(html::view* v, html::bookmark end_a, html::bookmark end_b, html::element* e);

  // ---- commands and shortcut keys (rich_commands.cpp, rich_shortcuts.cpp)
  // The caret stop after (before) the position; true when it moved there.
  virtual bool next_caret_stop(html::view* v, html::bookmark& pos);
  virtual bool prev_caret_stop(html::view* v, html::bookmark& pos);
  // Steps the position through the tree until the test accepts a caret stop; false (the position
  // unchanged) when the walk leaves the content root or comes back to where it began.
  bool step_caret(html::view* v, html::bookmark& pos, bool forward, const std::function<bool(const html::bookmark&)>& accept);
  // The undo, clipboard and deletion keys (Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+C, Ctrl+V, Shift+Insert,
  // Delete, Backspace and their Ctrl forms) as "edit:" commands; false for other keys.
  bool on_edit_key(html::view* v, html::element* e, html::event_key& evt);

 protected:
  // Empties the stack and the selection and ends a composition, before the content is replaced;
  // answers whether the focus was at or inside the element.
  bool begin_replacing(html::view* v, html::element* e);
  // After the content was replaced: none is clean, the caret at the start, the focus back.
  void end_replacing(html::view* v, html::element* e, bool had_focus);
  // Sends the event to the element, as target and source, through the queue (unique).
  void post(html::view* v, uint32_t code, uint32_t reason);

 private:
  // ---- paste and spans: one span change over the selection or each selected cell.
  bool run_span_change(html::view* v, const tool::wstring& name,
                       const std::function<void(action&, html::bookmark&, html::bookmark&)>& change);
  uint64_t top_serial() const;
  // After a step that could not be taken back: no action is kept and none is clean.
  void lose_history(html::view* v, bool was_modified);
  bool finish_step(html::view* v, step_outcome outcome, bool was_modified, int position_after);
  // The bar is drawn: lit, steady, or a drop point shown.
  bool caret_shown() const;
  bool draw_marker(html::view* v, gool::graphics* g, int which, int32_t x, int32_t y);
  bool exec_edit_command(html::view* v, const tool::wstring& name, bool& known);

  tool::array<tool::handle<action>> undo_stack_;
  int undo_position_ = 0;
  uint64_t clean_mark_ = 0;
  uint64_t next_serial_ = 1;
  bool replaced_modified_ = false;  // modified when the content began to be replaced
  // Set while a drop moves this editor's selection: the inserted HTML replaces it on either side.
  bool moving_selection_ = false;
  // A drop of this editor's own drag reached it: the drag's end deletes nothing more.
  bool dropped_here_ = false;
};

tool::handle<html::ctl> make_richtext(html::element* e);
// Sets the maker of "richtext".
void register_richtext_maker();

}  // namespace html::behavior
