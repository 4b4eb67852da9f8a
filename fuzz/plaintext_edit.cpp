// Fuzz target: the plain-text editor and script transactions. The input is the editor's first
// text, a NUL, then operations: typing over two positions, one character at the caret, Enter
// over a selection, Delete and Backspace, a selection, undo and redo, a transaction (a few
// recorded changes, maybe a joined inner transaction rolled back, then a commit or a rollback),
// direct line edits and a new content. Positions are picked among every node seen (removed ones
// included) with indexes from the input. After each step the tree must hold together; when a
// step forgets the history (line edits, new content) its bytes become the new bottom. At the end,
// undoing to the bottom must give the bottom's bytes and redoing to the top the final bytes. A
// violation aborts.
//   0 type text   1 type a character   2 Enter   3 Delete / Backspace   4 select
//   5 undo        6 redo               7 transaction   8 line edit        9 new content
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
#include "html/behaviors/plaintext_ctl.h"
#include "html/behaviors/richtext_transaction.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/offscreen_view.h"
#include "tool/utf8.h"

namespace {

using namespace html::behavior;

constexpr int op_count = 10;
constexpr size_t max_ops = 48;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "plaintext_edit: %s\n", what);
  std::abort();
}

using fuzz_editor::bytes_of;

// Every node below the root; aborts on a broken link, a node met twice or a cycle.
std::vector<html::node*> checked_nodes(html::element* root) {
  return fuzz_editor::checked_nodes(root, fail);
}

struct session {
  html::offscreen_view* view;
  plaintext_ctl& ed;
  html::element* root;
  fuzz_input::reader& in;
  std::vector<tool::handle<html::node>> known;

  void learn() {
    for (html::node* n : checked_nodes(root)) known.push_back(tool::handle<html::node>(n));
    if (known.size() > 4096) known.erase(known.begin(), known.begin() + 2048);
  }
  html::node* pick() {
    uint8_t b = in.byte();
    return known.empty() ? root : known[b % known.size()].ptr();
  }
  html::bookmark position() {
    html::node* n = pick();
    int p = int(in.number<int16_t>());
    return html::bookmark(n, p, in.byte() & 1).clamped();
  }
  tool::wstring text() {
    std::vector<char16_t> units = in.text();
    return tool::wstring(units.data(), units.size());
  }
  void layout() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  }

  // A few changes recorded into an open transaction.
  void transaction_steps(richtext_transaction& t) {
    const int n = in.byte() % 4 + 1;
    for (int i = 0; i < n && t.is_open(); ++i) {
      switch (in.byte() % 5) {
        case 0: {
          html::node* node = pick();
          if (node != root && node->is_inside(root, false)) {
            tool::wstring s = text();
            t.set_text(node, s.view());
          }
          break;
        }
        case 1: {
          html::bookmark at = position();
          tool::string markup(text().view());
          t.insert_html(at, tool::bytes(reinterpret_cast<const tool::byte*>(markup.view().start), markup.view().length));
          break;
        }
        case 2: {
          html::bookmark a = position(), b = position();
          if (a.is_live() && b.is_live() && a.is_within_node(root) && b.is_within_node(root)) t.remove_range(a, b);
          break;
        }
        case 3: {
          html::bookmark at = position();
          tool::handle<html::node> n(new html::text(u"n"));
          if (at.is_within_node(root)) t.insert_node(at, n);
          break;
        }
        default: t.delete_range(); break;
      }
    }
  }

  void transaction() {
    richtext_transaction t(root, u"fuzz");
    if (!t.is_open()) fail("no transaction on the editor");
    try {
      transaction_steps(t);
      if (in.byte() & 1) {
        // A joined transaction taken back: only its own records go.
        richtext_transaction inner(root, u"inner");
        if (!inner.is_nested()) fail("an inner transaction did not join the open one");
        const std::string before = bytes_of(root);
        transaction_steps(inner);
        inner.rollback();
        if (bytes_of(root) != before) fail("an inner rollback did not give back the outer state");
      }
    } catch (const std::exception&) {
      t.rollback();
      return;
    }
    if (in.byte() & 1) {
      const int depth = ed.undo_position();
      t.rollback();
      if (ed.undo_position() != depth) fail("a rollback changed the stack");
    } else {
      t.commit();
    }
  }

  // Answers true when the history was forgotten.
  bool line_edit() {
    layout();
    switch (in.byte() % 4) {
      case 0: {
        std::vector<tool::wstring> lines{text(), text()};
        return ed.insert_lines(view, int(in.number<int16_t>()), lines);
      }
      case 1: return ed.remove_lines(view, int(in.number<int16_t>()), int(in.number<int16_t>()));
      case 2: {
        const int a = in.byte() % 8, b = in.byte() % 8;
        ed.select_range(view, a, int(in.number<int16_t>()), b, int(in.number<int16_t>()));
        return false;
      }
      default: ed.empty_document(view); return true;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  const void* nul = size ? std::memchr(data, 0, size) : nullptr;
  const size_t text_size = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
  const std::string page = "<html><body><div id=ed></div></body></html>";
  tool::handle<html::offscreen_view> view(new html::offscreen_view(app.ptr(), {400, 300}, {96, 96}));
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                       tool::chars("file:///fuzz/plaintext.htm")))
    return 0;
  tool::handle<html::element> root(view->current_document()->element_by_id(tool::wchars(u"ed", 2)));
  if (!root) return 0;
  tool::handle<plaintext_ctl> ed(new plaintext_ctl());
  root->attach_behavior(view, ed);
  {
    tool::wstring first = tool::from_utf8(tool::bytes(data, text_size));
    ed->set_content_text(view, root, first.view());
  }
  fuzz_input::reader in{nul ? static_cast<const uint8_t*>(nul) + 1 : data + size, nul ? size - text_size - 1 : 0};
  session s{view, *ed, root, in, {}};
  s.learn();
  std::string bottom = bytes_of(root);
  for (size_t n = 0; n < max_ops && in.more(); ++n) {
    const int op = in.byte() % op_count;
    bool forgot = false;
    switch (op) {
      case 0: {
        s.layout();
        html::bookmark a = s.position(), b = s.position();
        tool::wstring t = s.text();
        if (std::getenv("LX_FUZZ_TRACE"))
          std::fprintf(stderr, "type %s %d %d / %s %d %d, %zu units\n", a.valid() ? std::string(a.node->type_name().start, a.node->type_name().length).c_str() : "-", a.pos, a.after,
                       b.valid() ? std::string(b.node->type_name().start, b.node->type_name().length).c_str() : "-", b.pos, b.after, t.length());
        ed->insert_text(view, a, b, t.view());
        break;
      }
      case 1: {
        s.layout();
        const char16_t c[] = {char16_t(u'a' + in.byte() % 26)};
        html::bookmark at = ed->caret();
        ed->insert_text(view, at, at, tool::wchars(c, 1));
        break;
      }
      case 2: {
        s.layout();
        html::bookmark a = s.position(), b = s.position();
        ed->insert_break(view, a, b);
        break;
      }
      case 3: {
        s.layout();
        html::bookmark at = s.position();
        if (at.is_live() && at.is_within_node(root)) ed->delete_character(view, at, in.byte() & 1);
        break;
      }
      case 4: {
        html::bookmark a = s.position(), b = s.position();
        ed->set_selection(view, b, a);
        break;
      }
      case 5: {
        const int before = ed->undo_position();
        if (!ed->undo(view) && before > 0) fail("an undo failed");
        break;
      }
      case 6: {
        const int before = ed->redo_count();
        if (!ed->redo(view) && before > 0) fail("a redo failed");
        break;
      }
      case 7: s.transaction(); break;
      case 8: forgot = s.line_edit(); break;
      default: {
        tool::wstring t = s.text();
        ed->set_content_text(view, root, t.view(), int(in.number<int16_t>()), int(in.number<int16_t>()));
        forgot = true;
        break;
      }
    }
    s.learn();
    if (forgot) {
      if (ed->undo_position() != 0 || ed->redo_count() != 0) fail("a forgetting step kept steps");
      bottom = bytes_of(root);
    }
    if (std::getenv("LX_FUZZ_TRACE"))
      std::fprintf(stderr, "op %d pos %d/%zu: %s\n", op, ed->undo_position(), ed->stack_size(), bytes_of(root).c_str());
  }
  while (ed->redo_count() > 0)
    if (!ed->redo(view)) fail("a redo to the top failed");
  const std::string final_bytes = bytes_of(root);
  while (ed->undo_position() > 0)
    if (!ed->undo(view)) fail("an undo to the bottom failed");
  if (bytes_of(root) != bottom) {
    if (std::getenv("LX_FUZZ_TRACE")) std::fprintf(stderr, "bottom %s\nnow    %s\n", bottom.c_str(), bytes_of(root).c_str());
    fail("undo to the bottom did not give back its bytes");
  }
  while (ed->redo_count() > 0)
    if (!ed->redo(view)) fail("a redo to the top failed");
  if (bytes_of(root) != final_bytes) fail("redo to the top did not give back the final bytes");
  view->do_idle_now();
  root->detach_behavior(view, ed);
  return 0;
}
