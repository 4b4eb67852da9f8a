// Fuzz target: a masked edit on a laid-out page, its mask taken from the input as a "-mask" text or
// as an array written in extended JSON, then driven by distributed, pasted and typed text, keys,
// group selections, presses, wheel turns, values of any shape and new masks. After every step each
// group's span must be a child of the element holding exactly one text node, every group must lie
// inside the mask text, an array-form value must have one item per group, and a group just left
// must carry :invalid exactly when it is not valid. A violation aborts.
//
// Input: byte 0 holds flags: bit 0 an array mask (else a string mask), bit 1 the placeholder '_',
// bit 2 a read-only field. Then the mask as a short text. Then operations, each an opcode byte
// (modulo the number of operations):
//   0 distribute a text               1 paste a text (Shift+Insert)
//   2 type a text, one KEY_CHAR a unit  3 key: code index, state byte
//   4 set a value (extended JSON text)  5 select a group: a signed byte
//   6 mouse: kind byte, group byte      7 write the mask: kind byte, text (a string or JSON)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "gool/d2d/application.h"
#include "html/behaviors/masked_edit_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"
#include "tool/xjson.h"

namespace {

using html::behavior::masked_edit_ctl;

constexpr uint32_t keys[] = {8, 16, 35, 36, 37, 38, 39, 40, 45, 46, 65, 67, 86, 88, 9, 13};
constexpr int operation_count = 8;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "masked_edit: %s\n", what);
  std::abort();
}

tool::wstring text_of(const std::vector<char16_t>& units) { return tool::wstring(tool::wchars(units.data(), units.size())); }

tool::value json_of(const std::vector<char16_t>& units) {
  tool::wchars t(units.data(), units.size());
  return tool::xjson::parse(t, false, [](tool::wchars) {});
}

void check(html::view* v, html::element* e, masked_edit_ctl* m) {
  size_t mask_length = m->mask_text().size();
  for (int32_t i = 0; i < m->group_count(); ++i) {
    const html::behavior::masked_group& g = m->group(i);
    if (g.position < 0 || uint64_t(g.position) + g.width > mask_length) fail("group outside the mask text");
    html::element* span = g.span.ptr();
    if (!span || span->parent() != e) fail("group span not a child of the element");
    if (span->child_count() != 1 || !span->child(0)->is_text()) fail("group span without its one text node");
  }
  if (m->is_array_form()) {
    tool::value val;
    m->get_value(v, e, val);
    if (!val.is_array() || val.size() != size_t(m->group_count())) fail("array value without one item per group");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  html::behavior::register_masked_edit_maker();
  html::install_desktop_services(html::desktop_services{});
  html::reset_local_clipboard();
  fuzz_input::reader in{data, size};
  const uint8_t flags = in.byte();
  std::vector<char16_t> mask_units = in.text();
  std::string page = std::string("<html><head><style>#m { behavior: masked-edit; display: inline-block; white-space: pre }"
                                 " #m > span { display: inline-block }</style></head><body style='margin:0'>"
                                 "<div id=m") +
                     ((flags & 2) ? " style=\"-placeholder: '_'\"" : "") + ((flags & 4) ? " readonly" : "") +
                     "></div><div id=next tabindex=0>next</div></body></html>";
  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  html::current_view_scope scope(view);
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                       tool::chars("file:///fuzz/masked.htm")))
    return 0;
  auto lay = [&] {
    view->do_idle_now();
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  };
  lay();
  tool::handle<html::element> e(view->current_document()->element_by_id(tool::wchars(u"m")));
  auto* m = e ? dynamic_cast<masked_edit_ctl*>(e->find_behavior(tool::chars("masked-edit"))) : nullptr;
  if (!m) fail("no masked edit");
  tool::handle<html::ctl> hold(m);
  if (flags & 4) e->state |= html::state_readonly;
  if (flags & 1)
    m->write_mask(view, json_of(mask_units));
  else
    m->write_mask(view, tool::value(text_of(mask_units)));
  view->set_focus_element(e, 0);
  lay();
  check(view, e, m);

  auto span_point = [&](uint8_t b) {
    html::element* target = m->group_count() ? m->group(b % m->group_count()).span.ptr() : nullptr;
    gool::geom::rect_t<int> r = (target ? target : e.ptr())->border_box(view, 4);
    return gool::geom::point_t<int>{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  while (in.more()) {
    switch (in.byte() % operation_count) {
      case 0: {
        tool::wstring t = text_of(in.text());
        m->set_text(view, t.view());
        break;
      }
      case 1:
        html::replace_clipboard_text(text_of(in.text()).view());
        view->on_key(html::KEY_DOWN, 45, 2);
        break;
      case 2:
        for (char16_t c : in.text()) view->on_key(html::KEY_CHAR, c, 0);
        break;
      case 3: {
        uint32_t code = keys[in.byte() % std::size(keys)];
        uint32_t state = in.byte() & 0x2B;
        fuzz_controls::press_key(view, code, state);
        break;
      }
      case 4:
        m->set_value(view, e, json_of(in.text()));
        break;
      case 5: {
        int32_t left = m->current();
        m->select_group(view, int8_t(in.byte()));
        if (left >= 0 && left < m->group_count() && left != m->current()) {
          const html::behavior::masked_group& g = m->group(left);
          html::element* span = g.span.ptr();
          if (span && bool(span->state & html::state_invalid) == g.is_valid())
            fail("a group left is :invalid exactly when it is not valid");
        }
        break;
      }
      case 6: {
        uint8_t kind = in.byte() % 3;
        gool::geom::point_t<int> at = span_point(in.byte());
        if (kind == 0) {
          view->on_mouse(html::MOUSE_DOWN, 1, 0, at);
          view->on_mouse(html::MOUSE_UP, 1, 0, at);
        } else if (kind == 1) {
          view->on_mouse(html::MOUSE_DCLICK, 1, 0, at);
          view->on_mouse(html::MOUSE_UP, 1, 0, at);
        } else {
          view->on_mouse(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(in.byte()) - 128)), 0, at);
        }
        break;
      }
      case 7: {
        bool json = in.byte() & 1;
        std::vector<char16_t> units = in.text();
        m->write_mask(view, json ? json_of(units) : tool::value(text_of(units)));
        break;
      }
    }
    lay();
    check(view, e, m);
  }
  view->paint();
  check(view, e, m);
  return 0;
}
