// pal input contexts, standing in for imm32's input contexts, composition strings and candidate
// windows, the system caret and the keyboard layout's language. Each window has a context that is
// associated with it until detached. The driver's input method (a top-level's GtkIMContext; tests
// headless) fills the context of the window it composes for and sends that window the WM_IME_*
// messages, synchronously, in the order the engine expects: start, compositions, result, end.
// Main thread only: elsewhere every call answers false, 0 or nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace pal {

// ---- The values the messages carry
// WM_IME_COMPOSITION's lParam: what changed.
inline constexpr uint32_t GCS_COMPSTR = 0x0008;
inline constexpr uint32_t GCS_COMPATTR = 0x0010;
inline constexpr uint32_t GCS_CURSORPOS = 0x0080;
inline constexpr uint32_t GCS_RESULTSTR = 0x0800;
inline constexpr uint32_t CS_INSERTCHAR = 0x2000;
// CS_NOMOVECARET (0x4000, window_constants.h) is a change flag too: the caret did not move.
// One attribute per UTF-16 unit of the composition string.
inline constexpr uint8_t ATTR_INPUT = 0;
inline constexpr uint8_t ATTR_TARGET_CONVERTED = 1;
inline constexpr uint8_t ATTR_CONVERTED = 2;
inline constexpr uint8_t ATTR_TARGET_NOTCONVERTED = 3;
// WM_IME_SETCONTEXT's lParam: the parts of the system's window asked for; the composition window
// is one of them.
inline constexpr uint32_t ISC_SHOWUICOMPOSITIONWINDOW = 0x80000000u;
inline constexpr uint32_t ISC_SHOWUIALL = 0xC000000Fu;
// Candidate form styles.
inline constexpr uint32_t CFS_CANDIDATEPOS = 0x0040;
inline constexpr uint32_t CFS_EXCLUDE = 0x0080;
// Primary languages (the low 10 bits of a language identifier) the engine tells apart.
inline constexpr uint16_t LANG_CHINESE = 0x04;
inline constexpr uint16_t LANG_JAPANESE = 0x11;
inline constexpr uint16_t LANG_KOREAN = 0x12;

// ---- Contexts
using input_context = uint64_t;  // 0: none

// The context associated with the window; 0 once it was detached, or for a window that is gone.
input_context window_input_context(window_handle window);
// Associates the window with its context again (true) or detaches it (false): the driver's input
// method composes nothing for a detached window. False for a window that is gone.
bool associate_input_context(window_handle window, bool associate);

// What a context holds: the string being composed (GCS_COMPSTR) with one ATTR_* value per unit
// and the cursor in units, and the last result (GCS_RESULTSTR). Another kind reads empty.
std::u16string composition_string(input_context context, uint32_t kind);
std::vector<uint8_t> composition_attributes(input_context context);
int32_t composition_cursor(input_context context);
// A composition has started and not yet ended.
bool composition_active(input_context context);

// Candidate form `index`: CFS_CANDIDATEPOS puts the candidates at the point, CFS_EXCLUDE keeps
// them off the area (client coordinates of the window, right and bottom exclusive). The driver's
// input method is told where the text being composed is. False for an unknown context.
struct candidate_form {
  uint32_t index = 0, style = 0;
  int x = 0, y = 0;
  window_rect area;
};
bool set_candidate_form(input_context context, const candidate_form& form);
// The form last set at the index; false when none was.
bool candidate_form_of(input_context context, uint32_t index, candidate_form& out);

// Completes the composition as it is shown: the text becomes the result (unless the input method
// commits text of its own while it is reset), the input method is reset and the composition ends.
// False when no composition is active.
bool complete_composition(input_context context);

// ---- The system caret of the thread: recorded for the input method, never drawn.
struct caret_record {
  window_handle window = 0;
  int width = 0, height = 0, x = 0, y = 0;
};
// Creating replaces the caret of the thread; false for a window that is gone.
bool create_caret(window_handle window, int width, int height);
// False when the thread has no caret.
bool set_caret_position(int x, int y);
bool destroy_caret();
// False when the thread has no caret (the window that owned it is gone, or it was destroyed).
bool thread_caret(caret_record& out);

// ---- The keyboard
// The language identifier of the keyboard: the user locale's, as ICU maps it (0x0411 Japanese).
uint16_t keyboard_language();

// ---- What the driver's input method reports (tests call these headless). Each answers false and
// sends nothing when the window is gone or detached.
// WM_IME_STARTCOMPOSITION, unless a composition is active.
bool composition_started(window_handle window);
// The new composition string with its attributes and cursor as given, then WM_IME_COMPOSITION
// with GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPATTR; a composition that had not started starts
// first. While the composition is being completed the string is only kept.
bool composition_changed(window_handle window, std::u16string text, std::vector<uint8_t> attributes,
                         int32_t cursor);
// The result, then WM_IME_COMPOSITION with GCS_RESULTSTR. While the composition is being
// completed the text is kept as the result the completion delivers instead.
bool composition_committed(window_handle window, std::u16string text);
// The composition string empties, then WM_IME_ENDCOMPOSITION, unless no composition is active.
// While the composition is being completed the end waits for the completion.
bool composition_ended(window_handle window);
// WM_IME_SETCONTEXT with wParam 1 (the window's input method gets the focus) or 0, and lParam
// ISC_SHOWUIALL.
bool input_context_focused(window_handle window, bool focused);

// Tests, headless: what the stand-in input method does when it is reset (it may report a commit,
// as some input methods do); an empty function: nothing.
void set_headless_input_method_reset(std::function<void(window_handle)> on_reset);

}  // namespace pal
