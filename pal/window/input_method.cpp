// pal input contexts: one record per window, made on first use and dropped once its window is
// gone; the context's number is its window's handle. Messages are sent to the window while no
// record is held: a procedure may destroy windows, so every record is looked up again after a send.
#include "pal/window/input_method.h"

#include <unicode/uloc.h>

#include <unordered_map>
#include <utility>

#include "pal/window/messages.h"
#include "pal/window/window_driver.h"

namespace pal {

namespace {

struct context_record {
  bool associated = true;
  bool active = false;      // started and not yet ended
  bool completing = false;  // complete_composition runs
  bool committed_while_completing = false;
  std::u16string text, result;
  std::vector<uint8_t> attributes;
  int32_t cursor = 0;
  std::vector<candidate_form> forms;
};

std::unordered_map<window_handle, context_record>& records() {
  static auto* table = new std::unordered_map<window_handle, context_record>;
  return *table;
}

// The window's record, made on first use; null off the main thread and for a window that is gone
// (whose record goes with it).
context_record* record_of(window_handle w) {
  if (!on_main_thread() || !w) return nullptr;
  auto& table = records();
  if (!is_window(w)) {
    table.erase(w);
    return nullptr;
  }
  auto it = table.find(w);
  if (it != table.end()) return &it->second;
  // A new record: those of windows gone since are dropped first.
  std::erase_if(table, [](const auto& entry) { return !is_window(entry.first); });
  return &table[w];
}

context_record* associated_record(window_handle w) {
  context_record* r = record_of(w);
  return r && r->associated ? r : nullptr;
}

// WM_IME_COMPOSITION's wParam is the last unit the change touched.
uintptr_t last_unit(const std::u16string& text) { return text.empty() ? 0 : uintptr_t(text.back()); }

constexpr uint32_t composition_flags = GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPATTR;

void end_record(context_record& r) {
  r.active = false;
  r.text.clear();
  r.attributes.clear();
  r.cursor = 0;
}

// ---- The caret
struct caret_state {
  bool exists = false;
  caret_record caret;
};

caret_state& caret() {
  static caret_state state;
  return state;
}

// The thread's caret, null when there is none (its window is gone with it).
caret_record* live_caret() {
  if (!on_main_thread()) return nullptr;
  caret_state& c = caret();
  if (c.exists && !is_window(c.caret.window)) c.exists = false;
  return c.exists ? &c.caret : nullptr;
}

}  // namespace

// ---- Contexts

input_context window_input_context(window_handle window) {
  return associated_record(window) ? input_context(window) : 0;
}

bool associate_input_context(window_handle window, bool associate) {
  context_record* r = record_of(window);
  if (!r) return false;
  if (r->associated == associate) return true;
  r->associated = associate;
  // A detached window's composition is dropped with its context; the engine completes it first.
  if (!associate) end_record(*r);
  window_detail::driver().input_method_associated(window, associate);
  return true;
}

std::u16string composition_string(input_context context, uint32_t kind) {
  context_record* r = associated_record(window_handle(context));
  if (!r) return {};
  if (kind == GCS_COMPSTR) return r->text;
  if (kind == GCS_RESULTSTR) return r->result;
  return {};
}

std::vector<uint8_t> composition_attributes(input_context context) {
  context_record* r = associated_record(window_handle(context));
  return r ? r->attributes : std::vector<uint8_t>{};
}

int32_t composition_cursor(input_context context) {
  context_record* r = associated_record(window_handle(context));
  return r ? r->cursor : 0;
}

bool composition_active(input_context context) {
  context_record* r = associated_record(window_handle(context));
  return r && r->active;
}

bool set_candidate_form(input_context context, const candidate_form& form) {
  window_handle w = window_handle(context);
  context_record* r = associated_record(w);
  if (!r) return false;
  bool replaced = false;
  for (candidate_form& f : r->forms)
    if (f.index == form.index) f = form, replaced = true;
  if (!replaced) r->forms.push_back(form);
  // The input method learns where the text is: the area to keep clear, or the point itself.
  window_rect where = form.style == CFS_EXCLUDE ? form.area : window_rect{form.x, form.y, form.x, form.y};
  window_detail::driver().input_method_located(w, where);
  return true;
}

bool candidate_form_of(input_context context, uint32_t index, candidate_form& out) {
  context_record* r = associated_record(window_handle(context));
  if (!r) return false;
  for (const candidate_form& f : r->forms)
    if (f.index == index) {
      out = f;
      return true;
    }
  return false;
}

// The input method is reset with the completion under way, so that what it reports then neither
// reaches the window nor ends the composition early; text it commits while being reset is the
// result instead of the text shown (an input method may commit its preedit itself on a reset).
bool complete_composition(input_context context) {
  window_handle w = window_handle(context);
  context_record* r = associated_record(w);
  if (!r || !r->active || r->completing) return false;
  r->completing = true;
  r->committed_while_completing = false;
  std::u16string shown = r->text;
  window_detail::driver().input_method_reset(w);
  r = record_of(w);
  if (!r) return true;
  r->completing = false;
  std::u16string result = r->committed_while_completing ? r->result : shown;
  if (!result.empty()) {
    r->result = result;
    send_message(w, WM_IME_COMPOSITION, last_unit(result), intptr_t(GCS_RESULTSTR));
    r = record_of(w);
    if (!r) return true;
  }
  if (r->active) {
    end_record(*r);
    send_message(w, WM_IME_ENDCOMPOSITION, 0, 0);
  }
  return true;
}

// ---- The caret

bool create_caret(window_handle window, int width, int height) {
  if (!on_main_thread() || !is_window(window)) return false;
  caret() = {true, {window, width, height, 0, 0}};
  return true;
}

bool set_caret_position(int x, int y) {
  caret_record* c = live_caret();
  if (!c) return false;
  c->x = x, c->y = y;
  return true;
}

bool destroy_caret() {
  if (!live_caret()) return false;
  caret().exists = false;
  return true;
}

bool thread_caret(caret_record& out) {
  caret_record* c = live_caret();
  if (!c) return false;
  out = *c;
  return true;
}

// ---- The keyboard

uint16_t keyboard_language() { return uint16_t(uloc_getLCID(uloc_getDefault()) & 0xFFFF); }

// ---- What the input method reports

bool composition_started(window_handle window) {
  context_record* r = associated_record(window);
  if (!r || r->active || r->completing) return false;
  end_record(*r);
  r->active = true;
  send_message(window, WM_IME_STARTCOMPOSITION, 0, 0);
  return true;
}

bool composition_changed(window_handle window, std::u16string text, std::vector<uint8_t> attributes,
                         int32_t cursor) {
  context_record* r = associated_record(window);
  if (!r) return false;
  if (!r->active && !r->completing) {
    composition_started(window);
    r = associated_record(window);
    if (!r) return false;
  }
  r->text = std::move(text);
  r->attributes = std::move(attributes);
  r->cursor = cursor;
  if (r->completing) return true;
  send_message(window, WM_IME_COMPOSITION, last_unit(r->text), intptr_t(composition_flags));
  return true;
}

bool composition_committed(window_handle window, std::u16string text) {
  context_record* r = associated_record(window);
  if (!r) return false;
  if (r->completing) {
    r->result = r->committed_while_completing ? r->result + text : text;
    r->committed_while_completing = true;
    return true;
  }
  r->result = std::move(text);
  send_message(window, WM_IME_COMPOSITION, last_unit(r->result), intptr_t(GCS_RESULTSTR));
  return true;
}

bool composition_ended(window_handle window) {
  context_record* r = record_of(window);
  if (!r || !r->active) return false;
  if (r->completing) return true;  // the completion ends it once the result is out
  end_record(*r);
  send_message(window, WM_IME_ENDCOMPOSITION, 0, 0);
  return true;
}

bool input_context_focused(window_handle window, bool focused) {
  if (!record_of(window)) return false;
  send_message(window, WM_IME_SETCONTEXT, focused ? 1 : 0, intptr_t(ISC_SHOWUIALL));
  return true;
}

}  // namespace pal
