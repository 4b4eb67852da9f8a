// The input-method state of a window and the reads of a composition. There is no system caret to
// show here: the 1 x 1 caret is recorded by the window layer for the input method, never drawn.
// Calls that send messages (completion) may re-enter the dispatcher; the window's owner holds it.
#include "mswin/ime_state.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mswin {

// ---- The state

void ime_state::refresh_keyboard() {
  language = pal::keyboard_language();
  ime_keyboard = 1;
}

void ime_state::start_composition(pal::window_handle window) {
  if ((chinese() || japanese()) && !caret_created && pal::create_caret(window, 1, 1)) caret_created = 1;
  position_candidates(window);
}

void ime_state::position_candidates(pal::window_handle window) {
  if (caret.empty()) return;
  if (pal::input_context context = pal::window_input_context(window)) set_candidate_forms(context);
}

void ime_state::set_candidate_forms(pal::input_context context) {
  const int x = caret.left, y = caret.top, w = caret.width(), h = caret.height();
  pal::candidate_form at;
  at.style = pal::CFS_CANDIDATEPOS;
  at.x = x, at.y = y;
  pal::set_candidate_form(context, at);
  // A Japanese input method draws its composition below the caret it follows.
  if (caret_created) pal::set_caret_position(x, japanese() ? y + h : y);
  // A Korean one shows its candidates one pixel lower.
  const int shown_y = korean() ? y + 1 : y;
  pal::candidate_form exclude;
  exclude.style = pal::CFS_EXCLUDE;
  exclude.x = x, exclude.y = shown_y;
  exclude.area = {x, shown_y, x + w, shown_y + h};
  pal::set_candidate_form(context, exclude);
}

void ime_state::complete_composition(pal::window_handle window) {
  if (!composing) return;
  if (pal::input_context context = pal::window_input_context(window)) pal::complete_composition(context);
  composing = 0;
}

bool ime_state::enable_for_caret(pal::window_handle window, const gool::geom::rect_t<int>& rect) {
  pal::associate_input_context(window, true);
  pal::input_context context = pal::window_input_context(window);
  if (!context) return false;
  if (composing) {
    pal::complete_composition(context);
    composing = 0;
  }
  if (!rect.empty()) {
    caret = rect;
    set_candidate_forms(context);
  }
  return true;
}

void ime_state::disable(pal::window_handle window) {
  complete_composition(window);
  pal::associate_input_context(window, false);
}

// ---- Reading a composition

bool ime_read_string(pal::input_context context, uint32_t change_flags, uint32_t kind, ime_text& out) {
  if (!(change_flags & kind)) return false;
  std::u16string text = pal::composition_string(context, kind);
  if (text.empty()) return false;
  out.text = tool::wstring(text.data(), text.size());
  out.string_kind = kind;
  return true;
}

// The attributes may be longer than the string they describe: the clause is cut to the string.
void ime_target_clause(const ime_state& state, pal::input_context context, uint32_t change_flags, ime_text& out) {
  out.clause_start = out.clause_end = -1;
  if (state.japanese() && (change_flags & pal::GCS_COMPATTR)) {
    std::vector<uint8_t> attributes = pal::composition_attributes(context);
    if (attributes.empty()) return;
    auto target = [](uint8_t a) { return a == pal::ATTR_TARGET_CONVERTED || a == pal::ATTR_TARGET_NOTCONVERTED; };
    const int32_t count = int32_t(std::min<size_t>(attributes.size(), INT32_MAX));
    int32_t start = 0, end = count;
    auto first = std::find_if(attributes.begin(), attributes.end(), target);
    if (first != attributes.end()) {
      start = int32_t(first - attributes.begin());
      end = int32_t(std::find_if_not(first, attributes.end(), target) - attributes.begin());
    }
    const int32_t length = int32_t(std::min<size_t>(out.text.length(), INT32_MAX));
    out.clause_start = std::min(start, length);
    out.clause_end = std::min(end, length);
    return;
  }
  if (state.korean() && (change_flags & pal::CS_NOMOVECARET)) {
    // The character being composed is shown highlighted.
    out.clause_start = 0;
    out.clause_end = std::min<int32_t>(1, int32_t(out.text.length()));
  }
}

}  // namespace mswin
