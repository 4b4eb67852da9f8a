// The GTK driver's input method (internal to pal/window): a top-level's GtkIMContext composes for
// the window that has the focus inside it (else the top-level) and reports into that window's
// input context (input_method.h).
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "pal/window/window.h"

namespace pal::window_detail {

// Connects the context's preedit and commit signals for the top-level.
void watch_input_method(GtkIMContext* im, window_handle top);
// Hands a key to the context. `text` gets what it committed as plain characters; true when it took
// a press for a composition (the key then stands for the input method's key, without characters).
bool filter_input_method_key(GtkIMContext* im, window_handle top, GdkEventKey* event, std::string& text);
// The top-level got or lost the focus: the context follows when the window it composes for is
// associated, and that window hears WM_IME_SETCONTEXT (before the context lets go on a loss).
void input_method_focus(GtkIMContext* im, window_handle top, bool focused);
// The area of the text being composed in `w` (client coordinates, device pixels) as the context's
// cursor location, relative to the top-level's GDK window in logical pixels.
void locate_input_method(GtkIMContext* im, window_handle top, window_handle w, const window_rect& area, int scale);
// The window was associated again (the context takes the focus when its top-level has it) or
// detached (the context lets go).
void associate_input_method(GtkIMContext* im, bool associated, bool top_focused);

}  // namespace pal::window_detail
