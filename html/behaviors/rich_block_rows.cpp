// The rich-text editor's list, PRE, indentation, block and table commands by name:
// "format:toggle-list:KIND", "format:toggle-pre", "format:indent", "format:unindent",
// "format:morph-block:TAG", "format:toggle-block:TAG" and the "edit:" table commands. A query
// stores the command's state (0 available, 1 on, 2 disabled, 3 on and disabled) and answers
// whether it is handled; an execution runs the operation. Rows that leave a read-only editor to
// the HTML area say so through `matched`.
#include <exception>

#include "html/behaviors/rich_block_commands.h"
#include "html/behaviors/rich_table_grid.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"

namespace html::behavior {

namespace {

constexpr int32_t state_available = 0, state_on = 1, state_disabled = 2;

bool starts_with(tool::wchars name, tool::wchars head) {
  return name.length >= head.length && tool::wchars(name.start, head.length) == head;
}

bool ends_with(tool::wchars name, tool::wchars tail) {
  return name.length >= tail.length && tool::wchars(name.start + name.length - tail.length, tail.length) == tail;
}

// The text after the last ':'.
tool::wchars last_part(tool::wchars name) {
  size_t from = 0;
  for (size_t i = 0; i < name.length; ++i)
    if (name[i] == u':') from = i + 1;
  return tool::wchars(name.start + from, name.length - from);
}

// The list tag of a list kind, or 0 for a kind that is none of the five.
int list_tag_of(tool::wchars kind) {
  if (kind == tool::wchars(u"ul")) return html::tag::t_ul;
  if (kind == tool::wchars(u"ol")) return html::tag::t_ol;
  if (kind == tool::wchars(u"dl")) return html::tag::t_dl;
  if (kind == tool::wchars(u"dir")) return html::tag::t_dir;
  if (kind == tool::wchars(u"menu")) return html::tag::t_menu;
  return 0;
}

// The tag a name ends with, registered when the tag table does not know it; 0 for an empty name.
int tag_of(tool::wchars name) {
  tool::string narrow(last_part(name));
  return narrow.is_empty() ? 0 : html::tag::intern(narrow.view());
}

bool spans_more_than_one(const html::element* cell) {
  return cell && (read_span(cell, "colspan") > 1 || read_span(cell, "rowspan") > 1);
}

}  // namespace

bool richtext_ctl::on_block_command(html::view* v, html::element* e, html::event_command& evt, bool& matched) {
  matched = true;
  const tool::wstring name = evt.command();
  const tool::wchars n = name.view();
  const bool query = evt.is_query();
  const bool editable = is_editable(e);
  html::attribute_list attrs;
  attrs.assign_value(evt.data());
  auto result = [&evt](int32_t state) { evt.set_result(tool::value(state)); };
  auto base = [&matched]() {
    matched = false;
    return false;
  };
  const html::bookmark caret_now = selection_ctx::caret(), anchor_now = selection_ctx::anchor();

  if (starts_with(n, u"format:toggle-list:")) {
    const int list_tag = list_tag_of(last_part(n));
    if (!list_tag) return false;
    const bool on = first_selected_matching(v, list_item_selector(list_tag)) != nullptr;
    if (query) {
      result(on ? state_on : state_available);
      return true;
    }
    if (!editable) return base();
    return toggle_list(v, list_tag, attrs, !on);
  }
  if (n == tool::wchars(u"format:toggle-pre")) {
    const bool on = first_selected_matching(v, u"pre") != nullptr;
    if (query) {
      result((on ? state_on : state_available) | (!can_apply_pre(v) || is_readonly(e) ? state_disabled : 0));
      return true;
    }
    if (!editable) return base();
    return toggle_pre(v, attrs, !on);
  }
  if (n == tool::wchars(u"format:indent")) {
    if (query) {
      result(can_indent(v) ? state_available : state_disabled);
      return editable;
    }
    return editable && indent_selection(v);
  }
  if (n == tool::wchars(u"format:unindent")) {
    if (query) {
      result(can_unindent(v) ? state_available : state_disabled);
      return true;
    }
    return editable && unindent_selection(v);
  }
  if (starts_with(n, u"format:morph-block:")) {
    const int tag = tag_of(n);
    if (!tag) return false;
    if (query) {
      result(morph_block(v, anchor_now, caret_now, tag, false) ? state_available : state_disabled);
      return true;
    }
    return editable && morph_block(v, anchor_now, caret_now, tag, true);
  }
  if (starts_with(n, u"format:toggle-block:")) {
    const int tag = tag_of(n);
    const int tags[] = {tag};
    const html::attribute_list none;
    const uint8_t state = tag ? block_tag_state(v, tag_slice(tags, 1), none) : 255;
    if (query) {
      selection_kind(v);
      const bool cells = (caret_now.is_live() || anchor_now.is_live()) && table;
      result(cells || state == 255 ? state_disabled : state == 1 ? state_on : state_available);
      return editable;
    }
    if (!editable || state == 255) return base();
    return state == 1 ? reset_block(v, anchor_now, caret_now, tag) : wrap_block(v, anchor_now, caret_now, tag);
  }

  // The table rows never reach the HTML area.
  const bool merge = n == tool::wchars(u"edit:merge-table-cells");
  const bool rows = n == tool::wchars(u"edit:delete-table-rows");
  const bool columns = n == tool::wchars(u"edit:delete-table-columns");
  const bool new_column = starts_with(n, u"edit:insert-table-column:");
  const bool new_row = starts_with(n, u"edit:insert-table-row:");
  const bool split = n == tool::wchars(u"edit:split-table-cells");
  if (!merge && !rows && !columns && !new_column && !new_row && !split) return base();
  selection_kind(v);
  const bool block = cell_range::is_multi_cell(*this);
  html::element* cell = block ? nullptr : selected_cell();
  if (query) {
    int32_t state = state_disabled;
    if (merge) {
      state = block && editable ? state_available : state_disabled;
    } else if (!editable) {
      state = state_disabled;
    } else if (split) {
      html::element_list cells;
      if (block) selected_cells(v, cells);
      bool spanning = false;
      for (size_t i = cells.size(); i-- > 0 && !spanning;) spanning = spans_more_than_one(cells[i]);
      if (!block) spanning = spans_more_than_one(cell);
      state = spanning ? state_available : state_disabled;
    } else {
      state = block || cell ? state_available : state_disabled;
    }
    result(state);
    return true;
  }
  if (!editable || !(block || cell)) return false;
  try {
    if (merge) return merge_table_cells(v);
    if (rows) return delete_table_rows(v);
    if (columns) return delete_table_columns(v);
    if (split) return split_table_cells(v);
    const bool after = ends_with(n, u":after");
    return new_column ? insert_table_column(v, after) : insert_table_row(v, after);
  } catch (const std::exception&) {
    // A failure inside a script transaction belongs to the script that opened it.
    if (open_transaction) throw;
    return false;
  }
}

}  // namespace html::behavior
