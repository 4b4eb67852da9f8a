// The input-method state of one engine window and the reads of a composition: through it the input
// method's candidates and caret follow the focused editor's caret, and the dispatcher's WM_IME_*
// messages become the view's composition text (window_proc_ime.cpp).
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "pal/window/input_method.h"
#include "tool/string.h"

namespace mswin {

struct ime_state {
  uint8_t composing = 0;      // a composition string was delivered and not yet completed
  uint8_t ime_keyboard = 0;   // the keyboard's keys pass through an input method
  uint16_t language = 0;      // the keyboard's language identifier
  uint8_t caret_created = 0;  // this window made the 1 x 1 system caret
  // Window client coordinates, inclusive; an inverted (empty) rectangle: no caret.
  gool::geom::rect_t<int> caret;
  uint8_t context_active = 0;  // kept by the dispatcher; not read here

  // The primary language (low 10 bits) that selects behaviour.
  uint16_t primary_language() const { return uint16_t(language & 0x3FF); }
  bool chinese() const { return primary_language() == pal::LANG_CHINESE; }
  bool japanese() const { return primary_language() == pal::LANG_JAPANESE; }
  bool korean() const { return primary_language() == pal::LANG_KOREAN; }

  // Reads the keyboard's language and whether an input method takes its keys (every window's
  // keys pass through its input context here).
  void refresh_keyboard();
  // A composition starts, or the window's context became active: Chinese and Japanese input
  // methods get the 1 x 1 caret once, and the candidates follow the caret.
  void start_composition(pal::window_handle window);
  // The candidate forms at the caret, when there is one and the window has a context.
  void position_candidates(pal::window_handle window);
  // Candidates at the caret's top-left, the caret moved below it for Japanese, and the caret's
  // area kept clear (one pixel lower for Korean).
  void set_candidate_forms(pal::input_context context);
  // A composition under way is completed (its shown text becomes the result).
  void complete_composition(pal::window_handle window);
  // Associates the window with its context, completes a composition and puts the candidates at the
  // rectangle (view coordinates of the window, inclusive) when it is not inverted. False when the
  // window has no context.
  bool enable_for_caret(pal::window_handle window, const gool::geom::rect_t<int>& rect);
  // Completes a composition, then detaches the window from its context.
  void disable(pal::window_handle window);
};

// A composition string read for the view: its kind (GCS_RESULTSTR or GCS_COMPSTR), the text and
// the highlighted clause [start, end), -1 when there is none.
struct ime_text {
  uint32_t string_kind = 0;
  tool::wstring text;
  int32_t clause_start = -1, clause_end = -1;
};

// The string of the kind when the message's change flags name it and it is not empty.
bool ime_read_string(pal::input_context context, uint32_t change_flags, uint32_t kind, ime_text& out);
// The highlighted clause of the text read: Japanese target attributes, the character a Korean
// input method composes, else none. The clause lies within the text.
void ime_target_clause(const ime_state& state, pal::input_context context, uint32_t change_flags, ime_text& out);

}  // namespace mswin
