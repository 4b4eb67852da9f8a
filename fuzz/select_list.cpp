// Fuzz target: a list of one of the list behaviours whose options come from the input (nesting,
// OPTION or role "option", "disabled", "selected", "value", hidden options), driven by keys,
// type-ahead, clicks with modifiers, drags, value assignments and :current set from outside.
// After every step a single-selection list has at most one :checked element, every list at most
// one :current element, and in the check-mark tree each branch with enabled options has the kind
// its options give it; a drop-down's list is checked the same way, and a single drop-down shows
// the list's checked option. Every walk must end. A violation aborts.
//
// Input: byte 0 picks the behaviour ("select", "select-multiple", "select-checkmarks", "tree",
// "tree-view", "tree-checkmarks", "dropdown-select", "dropdown-multi-select"); byte 1 the option count (at most 40); then per option a flags
// byte (bit 0 opens a nested branch under the previous option, bit 1 closes one level first,
// bit 2 role "option" on a DIV, bit 3 "disabled", bit 4 "selected", bit 5 hidden) and a value
// token byte. Then operations, each an opcode byte (modulo the number of operations):
//   0 key: code index, state byte       1 type: a character byte
//   2 click: option byte, state byte    3 drag: two option bytes
//   4 value: kind byte, token bytes     5 :current from outside on an option: element byte
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "gool/d2d/application.h"
#include "html/behaviors/dropdown_select_ctl.h"
#include "html/behaviors/select_ctl.h"
#include "html/behaviors/tree_ctl.h"
#include "html/css/selector_queries.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"

namespace {

using html::behavior::tree_checkmarks_ctl;

constexpr const char* behaviours[] = {"select",    "select-multiple", "select-checkmarks",     "tree",
                                      "tree-view", "tree-checkmarks", "dropdown-select", "dropdown-multi-select"};
constexpr int first_dropdown = 6;
constexpr const char* tokens[] = {"1", "2", "12", "12a", "", "a", "b", "Banana", "true", "2.5"};
constexpr uint32_t keys[] = {33, 34, 35, 36, 37, 38, 39, 40, 32, 65, 9, 13};
constexpr int operation_count = 6;
constexpr int max_options = 40;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "select_list: %s\n", what);
  std::abort();
}

tool::wstring wide(const char* s) {
  tool::wstring w;
  for (const char* c = s; *c; ++c) w += char16_t(*c);
  return w;
}

const char* token(uint8_t b) { return tokens[b % std::size(tokens)]; }

bool single_selection(int kind) { return kind == 0 || kind == 3 || kind == 4 || kind == 6; }

void check(html::element* list, int kind) {
  std::vector<html::element*> all;
  fuzz_page::collect_elements(list, all);
  int current = 0, checked = 0;
  for (html::element* e : all) {
    if (e == list) continue;
    if (e->state & html::state_current) ++current;
    if (e->state & html::state_checked) ++checked;
    // A branch's kind follows its enabled OPTION children; a disabled branch is not counted by the
    // marks and keeps its own.
    if (kind != 5 || e->tag_id() != html::tag::t_option || (e->state & html::state_disabled)) continue;
    // The marks follow branches reached through OPTION parents only: one wrapped in another
    // element is outside the tree the marks walk.
    bool reached = true;
    for (html::element* up = e->parent(); up && up != list && reached; up = up->parent())
      reached = up->tag_id() == html::tag::t_option && !(up->state & html::state_disabled);
    if (!reached) continue;
    int children = 0, on = 0, off = 0, mixed = 0;
    for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling()) {
      if (c->tag_id() != html::tag::t_option || (c->state & html::state_disabled)) continue;
      ++children;
      int k = tree_checkmarks_ctl::kind_of(c);
      (k == 3 ? mixed : k == 2 ? on : off)++;
    }
    if (!children) continue;
    int expected = (mixed || (on && off)) ? 3 : on ? 2 : 1;
    if (tree_checkmarks_ctl::kind_of(e) != expected) fail("a branch's mark disagrees with its options");
  }
  if (current > 1) fail("more than one :current");
  if (single_selection(kind) && checked > 1) fail("more than one :checked in a single-selection list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  html::behavior::register_select_makers();
  fuzz_input::reader in{data, size};
  int kind = in.byte() % std::size(behaviours);
  int count = in.byte() % (max_options + 1);
  std::string body;
  int open = 0;
  for (int i = 0; i < count; ++i) {
    uint8_t f = in.byte();
    const char* value = token(in.byte());
    if ((f & 2) && open) {
      body += "</option>";
      --open;
    }
    bool role = f & 4;
    std::string attrs = std::string(" value='") + value + "'";
    if (f & 8) attrs += " disabled";
    if (f & 16) attrs += " selected";
    if (f & 32) attrs += " style='display: none'";
    if (role) {
      body += "<div role='option'" + attrs + ">" + value + "</div>";
    } else if (f & 1) {
      body += "<option" + attrs + "><caption>" + value + "</caption>";
      ++open;
    } else {
      body += "<option" + attrs + ">" + value + "</option>";
    }
  }
  while (open--) body += "</option>";
  std::string page = std::string("<html><head><style>#l { behavior: ") + behaviours[kind] +
                     "; display: block; width: 200px; height: 160px; overflow: auto }"
                     " option, [role=option] { display: block; line-height: 14px }"
                     " option:collapsed > option { display: none } #l > popup.list { behavior: select }"
                     " #l > popup { display: none } #l[multiple] > popup.list { behavior: select-checkmarks }"
                     " #l > caption, #l > button { behavior: clickable; display: block; height: 14px }</style></head><body style='margin:0'>"
                     "<div id=l" + (kind == 7 ? " multiple" : "") + ">" + body + "</div></body></html>";
  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  html::current_view_scope scope(view);
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                       tool::chars("file:///fuzz/select.htm")))
    return 0;
  auto lay = [&] {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
    view->do_idle_now();
  };
  lay();
  tool::handle<html::element> list(view->current_document()->element_by_id(tool::wchars(u"l")));
  if (!list) fail("no list");
  html::ctl* top = list->find_behavior(tool::chars(behaviours[kind]));
  auto* dropdown = dynamic_cast<html::behavior::dd_select_ctl*>(top);
  if (kind >= first_dropdown && !dropdown) fail("no drop-down behaviour");
  // A drop-down's options live in its popup list, whose own list behaviour keeps their states.
  tool::handle<html::element> options(dropdown ? dropdown->popup_list() : list.ptr());
  if (!options) fail("no popup list");
  html::behavior::select_ctl* ctl = nullptr;
  for (html::ctl* b = options->first_behavior(); b && !ctl; b = b->next.ptr())
    ctl = dynamic_cast<html::behavior::select_ctl*>(b);
  if (!ctl) fail("no list behaviour");
  tool::handle<html::ctl> hold(ctl), hold_top(top);
  auto check_all = [&] {
    check(options, kind);
    if (kind != first_dropdown) return;
    html::element* checked = html::select_first(view, options, u"option:checked,[role='option']:checked", false, false);
    if (checked && dropdown->shown_option() != checked) fail("the drop-down does not show the checked option");
  };
  view->set_focus_element(list, 0);
  lay();
  check_all();
  // Held: a drop-down's caption replaces the copies it shows, so elements may leave meanwhile.
  std::vector<html::element*> found;
  fuzz_page::collect_elements(list, found);
  std::vector<tool::handle<html::element>> elements(found.begin(), found.end());
  auto point_of = [&](uint8_t b) {
    return fuzz_controls::inside(view, elements[b % elements.size()], 4);
  };
  while (in.more()) {
    switch (in.byte() % operation_count) {
      case 0: {
        uint32_t code = keys[in.byte() % std::size(keys)];
        uint32_t state = in.byte() & 0x23;
        fuzz_controls::press_key(view, code, state);
        break;
      }
      case 1:
        view->on_key(html::KEY_CHAR, 'A' + in.byte() % 26 + ((in.byte() & 1) ? 32 : 0), 0);
        break;
      case 2: {
        gool::geom::point_t<int> at = point_of(in.byte());
        uint32_t state = in.byte() & 3;
        view->on_mouse_raw(html::MOUSE_MOVE, 0, state, at);
        view->on_mouse_raw(html::MOUSE_DOWN, 1, state, at);
        view->on_mouse_raw(html::MOUSE_UP, 1, state, at);
        break;
      }
      case 3: {
        gool::geom::point_t<int> from = point_of(in.byte()), to = point_of(in.byte());
        view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, from);
        view->on_mouse_raw(html::MOUSE_DOWN, 1, 0, from);
        view->on_mouse_raw(html::MOUSE_MOVE, 1, 0, to);
        view->on_mouse_raw(html::MOUSE_UP, 1, 0, to);
        break;
      }
      case 4: {
        uint8_t k = in.byte() % 3;
        tool::value v;
        if (k == 0) v = tool::value::parse_auto(wide(token(in.byte())).view());
        if (k == 1) {
          v = tool::value::make_array();
          for (int i = in.byte() % 4; i > 0; --i) v.push(tool::value::parse_auto(wide(token(in.byte())).view()));
        }
        top->set_value(view, list, v);
        break;
      }
      case 5: {
        // Script giving an option :current, which a single-selection list adopts; other elements
        // and the lists that check several options leave such a mark to the script.
        html::element* e = elements[in.byte() % elements.size()];
        if (e != list && ctl->is_option(view, e) && !(e->state & html::state_disabled) && ctl->selection_mode() == 0)
          html::set_states(e, html::state_current, view);
        break;
      }
    }
    lay();
    check_all();
  }
  return 0;
}
