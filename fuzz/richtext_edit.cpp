// Fuzz target: the rich-text undo model on a parsed page. The input is an HTML document, a NUL,
// then operations; each operation is one edit (an atomic action, a cut, a wrap, a span removal, a
// deletion between positions, a merge) at nodes and positions taken from the input (stale and
// huge indexes included, nodes removed earlier included), or an undo or a redo. After each step
// the tree must hold together: every child's parent and index agree, no node appears twice and
// no element lies inside itself. At the end, undoing to the bottom must give back the starting
// bytes and node objects, and redoing to the top the final bytes. A violation aborts.
//
// An operation is an opcode byte (modulo the count below) followed by its operands: node picks
// are one byte (255: a node that left the tree), positions are an i16 and an after byte.
//   0 insert text     1 Delete key    2 Backspace key   3 split node      4 cut to an ancestor
//   5 wrap children   6 unwrap        7 retag           8 set attribute   9 delete node
//   10 delete children  11 wrap range  12 remove spans  13 delete range   14 merge at
//   15 undo           16 redo         17 insert node
//   18 pointer input  19 key input    20 focus or clock
// The edited element lies in an HTML area, so the input ops move the area's selection over the
// content the edits change and the undo steps bring back: a mouse event (code, buttons, keys and
// a point from the input; a drag of a selection paints its picture), a caret key with modifiers,
// or the area focused (with a cause) or the clock advanced so that the caret fades.
// The eleven top opcode bytes are the editor's own commands, each its own step (or a merge into
// the last one), numbered on from the others (bytes 250 to 255: 21 to 26; 245 to 249: 27 to 31):
//   21 type text over two positions     22 Delete key at a position    23 Backspace key
//   24 delete range   25 word deletion  26 pending span, then type at the caret
//   27 paste HTML     28 apply span     29 remove spans   30 toggle span   31 pull element
// The paste and span commands first select between two positions; a paste reads its markup from
// the input and wraps it as a clipboard block when a flag byte says so.
// Byte 244 (32) runs a command by name through the editor's command table: a selection between two
// positions, then a name (one of the table's rows, with a parameter for the rows that take one,
// or a name read from the input), a data value, a query first when a flag says so, and the
// editor read-only for that one command when another does.
// With LX_FUZZ_TRACE set, each step's content is printed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fuzz/editor_tree.h"
#include "fuzz/input_reader.h"
#include "gool/d2d/application.h"
#include "html/behaviors/htmlarea_ctl.h"
#include "html/behaviors/range_delete.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/dom/state_bits.h"
#include "html/dom/text.h"
#include "html/view/clipboard_data.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/offscreen_view.h"

namespace {

using namespace html::behavior;
namespace tag = html::tag;

constexpr int op_count = 21;
constexpr int command_count = 6;
constexpr int first_command_byte = 256 - command_count;
// The paste and span commands take the five bytes below.
constexpr int span_command_count = 5;
constexpr int first_span_command_byte = first_command_byte - span_command_count;
constexpr size_t max_ops = 48;
constexpr int named_command_byte = 244;
constexpr uint8_t named_command_op = 32;
constexpr int wrap_tags[] = {tag::t_b, tag::t_i, tag::t_span, tag::t_p, tag::t_div, tag::t_li};
constexpr uint32_t mouse_codes[] = {html::MOUSE_DOWN, html::MOUSE_MOVE, html::MOUSE_UP,
                                    html::MOUSE_DCLICK, html::MOUSE_TCLICK, html::MOUSE_LEAVE};
// End, Home, the arrows, C and A (with CONTROL: copy, select all).
constexpr uint32_t caret_keys[] = {35, 36, 37, 38, 39, 40, 67, 65};
constexpr uint32_t max_keyboard_state = 0x3F;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "richtext_edit: %s\n", what);
  std::abort();
}

using fuzz_editor::bytes_of;

// Every node below the root, parents first; aborts on a broken link, a node met twice or a cycle.
std::vector<html::node*> checked_nodes(html::element* root) {
  return fuzz_editor::checked_nodes(root, fail);
}

// The nodes of checked_nodes but the caret places the layout made that hold only what it gave
// them: an undo that empties a block lets the layout give it one again.
std::vector<html::node*> content_nodes(html::element* root) {
  std::vector<html::node*> out;
  for (html::node* n : checked_nodes(root))
    if (!(n->is_text() && !n->is_comment() && static_cast<html::text*>(n)->untouched_placeholder())) out.push_back(n);
  return out;
}

struct session {
  html::offscreen_view* view;
  richtext_ctl& ed;
  html::element* root;
  html::element* area;
  fuzz_input::reader& in;
  std::vector<tool::handle<html::node>> known;  // every node seen, removed ones included

  void learn() {
    for (html::node* n : checked_nodes(root)) known.push_back(tool::handle<html::node>(n));
    if (known.size() > 4096) known.erase(known.begin(), known.begin() + 2048);
  }
  html::node* pick() {
    uint8_t b = in.byte();
    if (known.empty()) return root;
    return known[b % known.size()].ptr();
  }
  html::element* pick_element() {
    html::node* n = pick();
    return n && n->is_element() ? static_cast<html::element*>(n) : root;
  }
  int number() { return int(in.number<int16_t>()); }
  html::bookmark position() {
    html::node* n = pick();
    int p = number();
    bool after = in.byte() & 1;
    return html::bookmark(n, p, after);
  }
  tool::wstring text() {
    std::vector<char16_t> units = in.text();
    return tool::wstring(units.data(), units.size());
  }

  // Input to the HTML area around the edited element; the area only reads the content.
  void input(uint8_t op) {
    const std::string before = bytes_of(root);
    // The edits left the layout stale: points and caret moves need boxes.
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
    if (op == 18) {
      const uint32_t code = mouse_codes[in.byte() % std::size(mouse_codes)];
      const uint32_t buttons = in.byte() % 3, keys = in.byte() & max_keyboard_state;
      const int x = in.byte() * 2, y = in.byte() * 2;
      view->on_mouse(code, buttons, keys, {x, y});
    } else if (op == 19) {
      const uint32_t key = caret_keys[in.byte() % std::size(caret_keys)];
      const uint32_t keys = in.byte() & max_keyboard_state;
      view->on_key(html::KEY_DOWN, key, keys);
      view->on_key(html::KEY_UP, key, keys);
    } else {
      const uint8_t b = in.byte();
      if (b & 1)
        view->set_focus_element(area, (b >> 1) % 4);
      else
        view->advance(uint32_t(b) * 8);
    }
    view->do_idle_now();
    if (bytes_of(root) != before) fail("input to the read-only area changed the content");
  }

  void edit(uint8_t op) {
    ed.run_action(view, u"edit", [&](action& a) { apply(op, a); });
  }

  // A selection between two positions of the input (clamped to their nodes), then a paste (6)
  // or a span command (7 apply, 8 remove, 9 toggle, 10 pull).
  void span_or_paste(int which) {
    html::bookmark anchor = position().clamped(), caret = position().clamped();
    if (in.byte() & 1) anchor = caret;
    ed.set_selection(view, caret, anchor);
    const int tags[] = {wrap_tags[in.byte() % 3], tag::t_strong};
    const tool::slice<int> list(tags, 2);
    const html::attribute_list none;
    switch (which) {
      case 6: {
        const bool clip = in.byte() & 1;
        tool::string markup(text().view());
        if (clip) markup = tool::string("<html><body><!--StartFragment-->") + markup + tool::string("<!--EndFragment--></body></html>");
        html::bookmark at = (in.byte() & 1) ? position().clamped() : html::bookmark();
        ed.insert_html(view, tool::bytes(reinterpret_cast<const tool::byte*>(markup.view().start), markup.view().length), at,
                       nullptr);
        break;
      }
      case 7: ed.apply_span(view, tags[0], none); break;
      case 8: ed.remove_spans(view, list, none); break;
      case 9: ed.toggle_span(view, list, none); break;
      default: {
        html::element* e = pick_element();
        // The command pulls the spans it finds: inline elements.
        if (e != root && e->is_inside(root, false) && tag::type_of(e->tag_id()) == tag::type_inline)
          ed.pull_element(view, e);
        break;
      }
    }
  }

  // The editor's commands; the tree is laid out first, as the keys that run them find it.
  void command(uint8_t op) {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
    switch (op - op_count) {
      case 0: {
        html::bookmark a = position(), b = position();
        tool::wstring t = text();
        ed.insert_text(view, a, b, t.view());
        break;
      }
      case 1:
      case 2: {
        html::bookmark at = position();
        if (at.is_live() && at.is_within_node(root)) ed.delete_character(view, at, op - op_count == 1);
        break;
      }
      case 3: {
        html::bookmark s = position(), e = position();
        if (s.is_live() && e.is_live() && s.is_within_node(root) && e.is_within_node(root))
          ed.delete_range(view, s, e, in.byte() & 1);
        break;
      }
      case 4: {
        html::bookmark at = position();
        if (at.is_live() && at.is_within_node(root)) ed.delete_word(view, at, in.byte() & 1);
        break;
      }
      case 5: {
        const uint8_t k = in.byte();
        if (k & 1)
          ed.pending_spans.apply_tags.push(wrap_tags[k % 3]);
        else
          ed.pending_spans.remove_lists.push(tool::array<int>{wrap_tags[k % 3]});
        html::bookmark c = ed.selection_ctx::caret();
        tool::wstring t = text();
        ed.insert_text(view, c, c, t.view());
        break;
      }
      case 6:
      case 7:
      case 8:
      case 9:
      case 10: span_or_paste(op - op_count);
        break;
      default:
        break;
    }
  }

  // ---- Commands by name

  // The rows of the command table; those ending in ':' take a parameter.
  static constexpr const char16_t* command_names[] = {
      u"navigate:backward", u"navigate:forward", u"edit:copy", u"edit:cut", u"edit:paste-text", u"edit:paste",
      u"edit:undo", u"edit:redo", u"edit:delete-word-prev", u"edit:delete-line-start", u"edit:delete-prev",
      u"edit:delete-word-next", u"edit:delete-line-end", u"edit:delete-next", u"edit:insert-break",
      u"edit:insert-text", u"edit:insert-html", u"format:apply-span:", u"format:pull-element:",
      u"format:toggle-span:", u"format:remove-span:", u"format:toggle-list:", u"format:toggle-pre",
      u"edit:insert-soft-break", u"edit:insert-block-break", u"format:indent", u"format:unindent",
      u"format:morph-block:", u"format:toggle-block:", u"edit:merge-table-cells", u"edit:delete-table-rows",
      u"edit:delete-table-columns", u"edit:insert-table-column:", u"edit:insert-table-row:",
      u"edit:split-table-cells"};
  // Parameters: tags and tag lists, list kinds, block tags, the table rows' sides, and bad ones.
  static constexpr const char16_t* command_parameters[] = {
      u"b", u"i", u"b|strong", u"*", u"span", u"ul", u"ol", u"dl", u"h2", u"h7", u"blockquote", u"pre", u"p",
      u"div", u"li", u"td", u"table", u"before", u"after", u"", u"x", u"xyz", u"|", u"b||i"};

  tool::wstring command_name() {
    const uint8_t k = in.byte();
    if (k >= std::size(command_names)) {
      // A name of the input, unknown mostly, under one of the table's prefixes or none.
      static constexpr const char16_t* prefixes[] = {u"", u"edit:", u"format:", u"format:toggle-span:"};
      return tool::wstring(prefixes[k % std::size(prefixes)]) + text();
    }
    tool::wstring name(command_names[k]);
    if (name.view().last() == u':') {
      const uint8_t p = in.byte();
      name += p < std::size(command_parameters) ? tool::wstring(command_parameters[p]) : text();
    }
    return name;
  }

  tool::value command_data() {
    switch (in.byte() % 5) {
      case 1: return tool::value(text());
      case 2: return tool::value(true);
      case 3: return tool::value(number());
      case 4: {
        // Attributes for the span and block rows.
        tool::value map;
        map.set_wstring(u"class", tool::value(text()));
        return map;
      }
      default: return tool::value();
    }
  }

  void named_command() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
    html::bookmark anchor = position().clamped(), caret = position().clamped();
    const uint8_t flags = in.byte();
    if (flags & 1) anchor = caret;
    if ((anchor.valid() && anchor.is_within_node(root)) || (caret.valid() && caret.is_within_node(root)))
      ed.set_selection(view, caret, anchor);
    const tool::wstring name = command_name();
    const tool::value data = command_data();
    const bool readonly = flags & 4;
    if (readonly) root->state |= html::state_readonly;
    if (flags & 2) {
      tool::value result;
      view->query_command(view->current_document(), root, name.view(), data, result);
    }
    html::event_command evt(root, root);
    evt.command_name = name;
    evt.set_data(data);
    html::event_dispatcher(view).send_command_event(root, evt);
    if (readonly) root->state &= ~html::state_readonly;
  }

  void apply(uint8_t op, action& a) {
    switch (op) {
      case 0: {
        html::bookmark pos = position();
        tool::wstring t = text();
        insert_text::exec(view, ed, a, pos, t.view());
        break;
      }
      case 1:
      case 2: {
        html::node* t = pick();
        int start = number(), end = number();
        if (t && t->is_text()) {
          if (op == 1)
            remove_char_forward::exec(view, ed, a, t, start, end);
          else
            remove_char_backward::exec(view, ed, a, t, start, end);
        }
        break;
      }
      case 3: {
        html::node* n = pick();
        int at = number();
        split_node::exec(view, ed, a, n, at, in.byte() & 1);
        break;
      }
      case 4: {
        html::bookmark pos = position();
        html::element* limit = pick_element();
        bool split = false;
        if (pos.valid() && pos.node->is_inside(limit, false)) split_node_path(view, ed, a, pos, limit, in.byte() & 1, split, nullptr, false);
        break;
      }
      case 5: {
        html::element* parent = pick_element();
        int first = number(), end = number();
        wrap_nodes::exec_tag(view, ed, a, parent, first, end, wrap_tags[in.byte() % 6], html::attribute_list());
        break;
      }
      case 6: {
        html::element* e = pick_element();
        if (e != root) unwrap_element::exec(view, ed, a, e);
        break;
      }
      case 7: {
        html::element* e = pick_element();
        if (e != root) morph_element::exec(view, ed, a, e, wrap_tags[in.byte() % 6]);
        break;
      }
      case 8: {
        html::element* e = pick_element();
        if (in.byte() & 1)
          change_attr::exec(view, ed, a, e, tool::chars("title"), text());
        else
          change_attr::exec_remove(view, ed, a, e, tool::chars("title"));
        break;
      }
      case 9: {
        html::node* n = pick();
        if (n != root) delete_node::exec(view, ed, a, n);
        break;
      }
      case 10: {
        html::element* e = pick_element();
        int start = number(), end = number();
        delete_nodes_range::exec(view, ed, a, e, start, end);
        break;
      }
      case 11: {
        html::bookmark s = position(), e = position();
        if (s.is_live() && e.is_live() && s.is_within_node(root) && e.is_within_node(root))
          wrap_range_with_tag(view, ed, a, s, e, wrap_tags[in.byte() % 6], html::attribute_list());
        break;
      }
      case 12: {
        html::bookmark s = position(), e = position();
        const int b[] = {wrap_tags[in.byte() % 3]};
        html::element* scope = pick_element();
        if (s.is_live() && e.is_live() && s.is_within_node(scope) && e.is_within_node(scope))
          remove_spans_in_range(view, ed, a, scope, s, e, tool::slice<int>(b, 1), html::attribute_list());
        break;
      }
      case 13: {
        html::bookmark s = position(), e = position();
        if (s.is_live() && e.is_live() && s.is_within_node(root) && e.is_within_node(root))
          delete_content_range(view, ed, a, s, e, in.byte() & 1);
        break;
      }
      case 14: {
        html::element* parent = pick_element();
        merge_at(view, ed, a, parent, number(), nullptr, in.byte() & 1);
        break;
      }
      case 17: {
        html::element* parent = pick_element();
        html::node* n = pick();
        if (n && n != root) insert_node::exec(view, ed, a, parent, number(), n);
        break;
      }
      default:
        break;
    }
  }
};

// A drag of a selection carries an empty data object, so that the area paints its picture; the
// offscreen view runs no drag loop.
tool::handle<html::clipboard::data> empty_drag_data(html::view*, const html::view_selection&) {
  return tool::handle<html::clipboard::data>(new html::clipboard::data());
}

}  // namespace

namespace {
void merge_round(gool::application* app, const std::string& first, const uint8_t* rest, size_t rest_size);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  static const bool services_installed = [] {
    html::desktop_services services;
    services.selection_drag_data = empty_drag_data;
    html::install_desktop_services(services);
    return true;
  }();
  (void)services_installed;
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  const void* nul = size ? std::memchr(data, 0, size) : nullptr;
  const size_t page_size = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
  std::string page = "<html><body><div id=area><div id=ed>" + std::string(reinterpret_cast<const char*>(data), page_size) +
                     "</div></div></body></html>";
  tool::handle<html::offscreen_view> view(new html::offscreen_view(app.ptr(), {400, 300}, {96, 96}));
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                       tool::chars("file:///fuzz/richtext.htm")))
    return 0;
  // Held: an edit may take either out of the tree, and the history then holds its last reference.
  tool::handle<html::element> root(view->current_document()->element_by_id(tool::wchars(u"ed", 2)));
  tool::handle<html::element> area(view->current_document()->element_by_id(tool::wchars(u"area", 4)));
  if (!root || !area) return 0;
  tool::handle<richtext_ctl> ed(new richtext_ctl());
  root->attach_behavior(view, ed);
  tool::handle<htmlarea_ctl> reader(new htmlarea_ctl());
  area->attach_behavior(view, reader);
  const std::string start_bytes = bytes_of(root);
  const std::vector<html::node*> start_nodes = content_nodes(root);
  fuzz_input::reader in{nul ? static_cast<const uint8_t*>(nul) + 1 : data + size, nul ? size - page_size - 1 : 0};
  session s{view, *ed, root, area, in, {}};
  s.learn();
  html::element* const home = root->parent();
  for (size_t n = 0; n < max_ops && in.more(); ++n) {
    const uint8_t b = in.byte();
    const uint8_t op = b == named_command_byte         ? named_command_op
                       : b >= first_command_byte        ? uint8_t(op_count + b - first_command_byte)
                       : b >= first_span_command_byte ? uint8_t(op_count + command_count + b - first_span_command_byte)
                                                      : uint8_t(b % op_count);
    if (op == named_command_op) {
      s.named_command();
    } else if (op >= op_count) {
      s.command(op);
    } else if (op == 15) {
      const int before = ed->undo_position();
      if (!ed->undo(view) && before > 0 && ed->stack_size() > 0) fail("an undo of the model's own edits failed");
    } else if (op == 16) {
      const int before = ed->redo_count();
      if (!ed->redo(view) && before > 0 && ed->stack_size() > 0) fail("a redo of the model's own edits failed");
    } else if (op >= 18) {
      s.input(op);
    } else {
      s.edit(op);
    }
    if (root->parent() != home || !area->is_connected()) fail("an edit took the edited element out of its place");
    s.learn();
    if (std::getenv("LX_FUZZ_TRACE"))
      std::fprintf(stderr, "op %d pos %d/%zu area %s: %s\n", op, ed->undo_position(), ed->stack_size(),
                   reader->has_selection() ? "range" : reader->caret().valid() ? "caret" : "none", bytes_of(root).c_str());
  }
  while (ed->redo_count() > 0)
    if (!ed->redo(view)) fail("a redo to the top failed");
  const std::string final_bytes = bytes_of(root);
  while (ed->undo_position() > 0)
    if (!ed->undo(view)) fail("an undo to the bottom failed");
  if (bytes_of(root) != start_bytes) {
    if (std::getenv("LX_FUZZ_TRACE")) std::fprintf(stderr, "start %s\nnow   %s\n", start_bytes.c_str(), bytes_of(root).c_str());
    fail("undo to the bottom did not give back the starting bytes");
  }
  if (content_nodes(root) != start_nodes) fail("undo to the bottom did not give back the same nodes");
  while (ed->redo_count() > 0)
    if (!ed->redo(view)) fail("a redo to the top failed");
  if (bytes_of(root) != final_bytes) fail("redo to the top did not give back the final bytes");
  // Queued events and focus requests hold elements, and the elements the view: delivered now.
  view->do_idle_now();
  root->detach_behavior(view, ed);
  area->detach_behavior(view, reader);
  merge_round(app.ptr(), std::string(reinterpret_cast<const char*>(data), page_size),
              nul ? static_cast<const uint8_t*>(nul) + 1 : data + size, nul ? size - page_size - 1 : 0);
  return 0;
}

// ---- Merges of input markup
// The input's page is loaded into a second editor as its nested document; then the markup after
// the NUL (up to the next NUL, else all of it) is merged in, and then markup through
// "sourceToContent" with two offsets from the input's last bytes. Each step must leave the tree
// sound; undoing to the bottom must give back the loaded bytes, redoing to the top the final ones.
namespace {

tool::bytes bytes_view(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

void merge_round(gool::application* app, const std::string& first, const uint8_t* rest, size_t rest_size) {
  const uint8_t* cut = rest_size ? static_cast<const uint8_t*>(std::memchr(rest, 0, rest_size)) : nullptr;
  const size_t second_size = cut ? size_t(cut - rest) : rest_size;
  const std::string second(reinterpret_cast<const char*>(rest), second_size);
  std::string page = "<html><body><div id=ed></div></body></html>";
  tool::handle<html::offscreen_view> view(new html::offscreen_view(app, {400, 300}, {96, 96}));
  if (!view->load_html(bytes_view(page), tool::chars("file:///fuzz/merge.htm"))) return;
  tool::handle<html::element> root(view->current_document()->element_by_id(tool::wchars(u"ed", 2)));
  if (!root) return;
  tool::handle<richtext_ctl> ed(new richtext_ctl());
  root->attach_behavior(view, ed);
  ed->load_content(view, root, tool::chars("file:///fuzz/merged.htm"), bytes_view(first), tool::chars());
  content_nodes(root);
  const std::string loaded = bytes_of(root);
  ed->merge_html(view, root, tool::chars("file:///fuzz/merged.htm"), bytes_view(second), tool::chars(), nullptr);
  content_nodes(root);
  view->flush_updates_now();
  int32_t a = rest_size >= 2 ? int32_t(int8_t(rest[rest_size - 2])) * 3 : -1;
  int32_t b = rest_size >= 1 ? int32_t(rest[rest_size - 1]) * 2 : -1;
  tool::value args[4] = {tool::value(tool::wstring(tool::chars(first.c_str(), first.size()))),
                         tool::value(tool::wstring(u"file:///fuzz/merged.htm")), tool::value(a), tool::value(b)};
  tool::value result;
  ed->on_script_call(view, root, tool::chars("sourceToContent"), 4, args, result);
  content_nodes(root);
  const std::string final_bytes = bytes_of(root);
  while (ed->undo_position() > 0)
    if (!ed->undo(view)) fail("a merge's undo to the bottom failed");
  if (bytes_of(root) != loaded) fail("undoing the merges did not give back the loaded bytes");
  while (ed->redo_count() > 0)
    if (!ed->redo(view)) fail("a merge's redo to the top failed");
  if (bytes_of(root) != final_bytes) fail("redoing the merges did not give back the final bytes");
  view->do_idle_now();
  root->detach_behavior(view, ed);
}

}  // namespace
