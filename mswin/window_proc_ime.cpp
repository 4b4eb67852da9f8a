// The dispatcher's input-method messages: the start and the end of a composition, each change of
// its string (the result, then the string being composed with its highlighted clause and caret)
// as the view's composition text, and the window's context becoming active or not. The view may
// close the window while it handles a text: nothing runs for it after that.
#include "html/dom/element.h"
#include "mswin/ime_state.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/input_method.h"
#include "pal/window/messages.h"

namespace mswin {

namespace {

using rect = gool::geom::rect_t<int>;

// The caret position the view reads as none.
constexpr int32_t no_caret = int32_t(0x80000000u);

// WM_IME_COMPOSITION: the result first, then the string being composed; at last the candidates
// follow the focus element's caret when its behaviours know it.
void composition(window* w, pal::window_handle h, uint32_t flags) {
  ime_state& ime = w->ime;
  ime.position_candidates(h);
  pal::input_context context = pal::window_input_context(h);
  ime_text result;
  if (ime_read_string(context, flags, pal::GCS_RESULTSTR, result)) {
    w->on_ime_text(1, result.text, 0, -1, no_caret);
    if (w->hwnd() != h) return;
    ime.composing = 0;
  }
  ime_text composed;
  if (ime_read_string(pal::window_input_context(h), flags, pal::GCS_COMPSTR, composed)) {
    context = pal::window_input_context(h);
    int32_t cursor = pal::composition_cursor(context);
    ime_target_clause(ime, context, flags, composed);
    ime.composing = 1;
    const int32_t length = int32_t(composed.text.length());
    const bool clause = composed.clause_start >= 0 && composed.clause_start < composed.clause_end;
    w->on_ime_text(0, composed.text, clause ? composed.clause_start : 0, clause ? composed.clause_end - 1 : -1,
                   cursor >= 0 && cursor <= length ? cursor : no_caret);
    if (w->hwnd() != h) return;
  }
  tool::handle<html::element> focus(w->focus_element.ptr());
  rect caret;
  if (!focus || !focus->ask_behaviors(w, caret)) return;
  gool::geom::point_t<int> origin = focus->view_position(w);
  caret = {caret.left + origin.x, caret.top + origin.y, caret.right + origin.x, caret.bottom + origin.y};
  pal::associate_input_context(h, true);
  context = pal::window_input_context(h);
  if (context && !caret.empty()) {
    ime.caret = caret;
    ime.set_candidate_forms(context);
  }
}

}  // namespace

bool on_ime_message(window* w, pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam,
                    bool& handled) {
  ime_state& ime = w->ime;
  switch (message) {
    case pal::WM_IME_STARTCOMPOSITION:
      ime.start_composition(h);
      ime.composing = 0;
      handled = true;
      return true;
    case pal::WM_IME_ENDCOMPOSITION:
      // A composition that never delivered its result leaves nothing behind.
      if (ime.composing) {
        w->on_ime_text(0, tool::wchars(), 0, -1, no_caret);
        if (w->hwnd() != h) return true;
        ime.composing = 0;
      }
      if (ime.caret_created) {
        pal::destroy_caret();
        ime.caret_created = 0;
      }
      return true;
    case pal::WM_IME_COMPOSITION:
      composition(w, h, uint32_t(lparam));
      handled = true;
      return true;
    case pal::WM_IME_SETCONTEXT:
      ime.context_active = wparam == 1 ? 1 : 0;
      if (ime.context_active) ime.start_composition(h);
      ime.complete_composition(h);
      if (w->hwnd() != h) return true;
      // The engine draws the composition itself: the system is asked for no composition window.
      pal::default_window_procedure(h, pal::WM_IME_SETCONTEXT, wparam,
                                    lparam & ~intptr_t(pal::ISC_SHOWUICOMPOSITIONWINDOW));
      handled = true;
      return true;
    default: return false;
  }
}

}  // namespace mswin
