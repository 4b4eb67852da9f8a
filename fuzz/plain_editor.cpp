// Fuzz target: the plain-text editors on a laid-out page, driven by typed UTF-16 units (lone
// surrogates included), keys with modifiers, "edit:" commands, pastes, input-method compositions
// and commits, range selections, value changes, focus changes, undo and redo. After every step the
// caret, the anchor and the composition ends must be unset or lie in the editor's text (the text
// node or the "\n" node behind it); at the end, once a composition still shown is ended, undoing
// until nothing is left to undo must give back the text last set. A violation aborts.
//
// Input: byte 0 holds flags: bits 0-1 the editor (0 and 3 "textarea", 1 "edit", 2 "password"),
// bit 2 a "filter" attribute follows (a text), bit 3 a "maxlength" byte follows; then the initial
// text (a text). Texts are a length byte and that many units (see
// input_reader.h). Then operations, each an opcode byte (modulo the number of operations):
//   0 type a text            1 key: code index, state      2 command: name index, query flag
//   3 paste a text            4 composition: a text, caret byte (255 none, 254 "start")
//   5 commit a text           6 select range: two i16     7 set the text: a text
//   8 undo                    9 focus (odd) or blur (even): a byte    10 value null    11 redo
//   12 type one code point: three bytes, little-endian, modulo 0x110000 (a surrogate code sent as
//      one lone unit, a supplementary one as its two units)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "gool/d2d/application.h"
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"
#include "html/view/desktop_services.h"

namespace {

using html::behavior::textarea_ctl;

constexpr const char page[] =
    "<html><body style='margin:0; font: 16px sans-serif'>"
    "<textarea id=t style='behavior:textarea; white-space:pre-wrap; width:200px; height:80px'></textarea>"
    "<input id=e style='behavior:edit; white-space:pre; display:inline-block; width:200px'>"
    "<input id=p style='behavior:password; white-space:pre; display:inline-block; width:200px'>"
    "<p id=other tabindex=0>x</p></body></html>";

struct editor_kind {
  const char16_t* id;
  const char* name;
};
constexpr editor_kind editor_kinds[] = {{u"t", "textarea"}, {u"e", "edit"}, {u"p", "password"}, {u"t", "textarea"}};

constexpr uint32_t keys[] = {8, 9, 13, 16, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 65, 67, 86, 88, 89, 90, 112};
constexpr const char16_t* commands[] = {
    u"edit:cut",       u"edit:copy",          u"edit:paste",          u"edit:selectall",
    u"edit:undo",      u"edit:redo",          u"edit:delete-word-prev", u"edit:delete-word-next",
    u"edit:delete-prev", u"edit:delete-next", u"edit:paste-text",     u"edit:delete-line-start",
};
constexpr int operation_count = 13;
constexpr int max_undo_steps = 1 << 20;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "plain_editor: %s\n", what);
  std::abort();
}

tool::wstring wide(const std::vector<char16_t>& units) { return tool::wstring(tool::wchars(units.data(), units.size())); }

// A position of the editor is unset, or in its text node within the text, or in the "\n" node.
void check_position(html::element* e, textarea_ctl* ed, const html::bookmark& b, const char* what) {
  html::node* n = b.node.ptr();
  if (!n) return;
  if (n == ed->first_text_node()) {
    int32_t i = textarea_ctl::char_index(b);
    if (i < 0 || i > int32_t(ed->text().length)) fail(what);
    return;
  }
  if (e->child_count() > 1 && n == e->child(1)) {
    int32_t i = textarea_ctl::char_index(b);
    if (i < 0 || i > 1) fail(what);
    return;
  }
  fail(what);
}

void check(html::element* e, textarea_ctl* ed) {
  check_position(e, ed, ed->caret(), "caret outside the text");
  check_position(e, ed, ed->anchor(), "anchor outside the text");
  check_position(e, ed, ed->composition.caret, "composition start outside the text");
  check_position(e, ed, ed->composition.anchor, "composition end outside the text");
}

int32_t caret_of(uint8_t b) {
  if (b == 255) return int32_t(0x80000000u);
  if (b == 254) return int32_t(0x80000001u);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  html::behavior::register_textarea_maker();
  html::behavior::register_edit_makers();
  html::reset_local_clipboard();
  fuzz_input::reader in{data, size};
  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  html::current_view_scope scope(view);
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page), sizeof page - 1),
                       tool::chars("file:///fuzz/editor.htm")))
    return 0;
  auto lay = [&] {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  };
  lay();
  const uint8_t flags = in.byte();
  const editor_kind& kind = editor_kinds[flags & 3];
  tool::handle<html::element> e(view->current_document()->element_by_id(tool::wchars(kind.id)));
  tool::handle<html::element> other(view->current_document()->element_by_id(tool::wchars(u"other")));
  textarea_ctl* ed = e ? dynamic_cast<textarea_ctl*>(e->find_behavior(tool::chars(kind.name))) : nullptr;
  if (!ed) fail("no editor");
  // The text as the editor keeps it (the password's real text, not its mask).
  auto text_now = [&] {
    tool::wstring out;
    ed->get_text(view, e, out);
    return out;
  };
  if (flags & 4) e->set_attribute(html::attribute_name_to_id(tool::chars("filter")), wide(in.text()), view);
  if (flags & 8) {
    std::string n = std::to_string(in.byte());
    e->set_attribute(html::attribute_name_to_id(tool::chars("maxlength")), tool::wstring(tool::chars(n.c_str())), view);
  }
  ed->set_text(view, e, wide(in.text()).view());
  tool::wstring last_set = text_now();
  view->set_focus_element(e, 0);
  lay();
  check(e, ed);

  // LX_PLAIN_EDITOR_TRACE=1 prints each operation with the text, caret and anchor after it.
  static const bool trace = std::getenv("LX_PLAIN_EDITOR_TRACE") != nullptr;
  while (in.more()) {
    const int op = in.byte() % operation_count;
    switch (op) {
      case 0:
        for (char16_t u : in.text()) view->on_key(html::KEY_CHAR, u, 0);
        break;
      case 1: {
        uint32_t code = keys[in.byte() % std::size(keys)];
        uint32_t state = in.byte() & 0x2F;
        fuzz_controls::press_key(view, code, state);
        break;
      }
      case 2: {
        const char16_t* name = commands[in.byte() % std::size(commands)];
        if (in.byte() & 1) {
          html::event_command query(e, e->document());
          query.code_word = html::COMMAND_QUERY;
          query.command_name = tool::wstring(tool::wchars(name));
          ed->on_command(view, e, query);
        } else {
          view->exec_command(e, e, tool::wchars(name), tool::value());
        }
        break;
      }
      case 3: view->exec_command(e, e, tool::wchars(u"edit:paste"), tool::value(wide(in.text()))); break;
      case 4: {
        tool::wstring text = wide(in.text());
        view->on_ime_text(0, text.view(), 0, -1, caret_of(in.byte()));
        break;
      }
      case 5: {
        tool::wstring text = wide(in.text());
        view->on_ime_text(1, text.view(), 0, -1, int32_t(0x80000000u));
        break;
      }
      case 6: {
        int16_t a = in.number<int16_t>(), b = in.number<int16_t>();
        ed->select_range(view, a, b);
        break;
      }
      case 7:
        ed->set_text(view, e, wide(in.text()).view());
        last_set = text_now();
        break;
      case 8: ed->undo(view); break;
      case 9: view->set_focus_element((in.byte() & 1) ? e.ptr() : other.ptr(), 0); break;
      case 10:
        ed->set_value(view, e, tool::value::make_null());
        last_set = text_now();
        break;
      case 11: ed->redo(view); break;
      case 12: {
        uint32_t c = (uint32_t(in.byte()) | uint32_t(in.byte()) << 8 | uint32_t(in.byte()) << 16) % 0x110000;
        if (c >= 0x10000) {
          view->on_key(html::KEY_CHAR, 0xD800 + ((c - 0x10000) >> 10), 0);
          view->on_key(html::KEY_CHAR, 0xDC00 + ((c - 0x10000) & 0x3FF), 0);
        } else {
          view->on_key(html::KEY_CHAR, c, 0);
        }
        break;
      }
    }
    view->do_idle_now();
    lay();
    if (trace) {
      std::string shown;
      for (char16_t c : ed->text()) shown += c < 0x80 ? std::string(1, char(c)) : "?";
      std::fprintf(stderr, "op %d: \"%s\" caret %d anchor %d composition %d..%d\n", op, shown.c_str(),
                   textarea_ctl::char_index(ed->caret()), textarea_ctl::char_index(ed->anchor()),
                   ed->composition.caret.valid() ? textarea_ctl::char_index(ed->composition.caret) : -1,
                   ed->composition.anchor.valid() ? textarea_ctl::char_index(ed->composition.anchor) : -1);
    }
    check(e, ed);
  }
  // A string still being composed is no part of the text: the input method would end it.
  ed->end_composition(view);
  check(e, ed);
  for (int i = 0; ed->can_undo() && i < max_undo_steps; ++i) {
    ed->undo(view);
    check(e, ed);
  }
  if (ed->can_undo()) fail("the history does not end");
  if (text_now() != last_set) fail("undoing everything does not restore the text last set");
  view->close();
  view->window_handlers = nullptr;
  return 0;
}
