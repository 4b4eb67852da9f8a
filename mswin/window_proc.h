// The dispatcher's own entries beside mswin/window.h: how a host window's view is made on
// WM_CREATE or WM_INITDIALOG, the gesture messages (window_proc_gestures.cpp) and the input-method
// messages (window_proc_ime.cpp).
#pragma once

#include <cstdint>

#include "html/view/window_params.h"
#include "pal/window/window.h"
#include "tool/handle.h"

namespace html {
class view;
}

namespace mswin {

class window;

// WM_CREATE's or WM_INITDIALOG's wParam that gives the new view a script machine of its own.
inline constexpr uintptr_t own_machine_marker = 0xC0DADEFA;

// The tablet's query whether press-and-hold and flicks apply; the answer turns flicks off.
inline constexpr uint32_t tablet_gesture_status_query = 0x02CC;

// Makes the view of a host window from its parameters. By default the application's window view,
// else a plain engine window; tests install their own (null restores the default).
using window_view_maker = void (*)(tool::handle<html::view>& out, const html::window_params& params);
void set_window_view_maker(window_view_maker maker);

// WM_GESTURENOTIFY: the gestures the view wants under the first contact are configured.
intptr_t on_gesture_notify(window* w, pal::window_handle h, intptr_t lparam, bool& handled);
// WM_GESTURE: a step of a configured gesture to the view.
intptr_t on_gesture(window* w, pal::window_handle h, uintptr_t wparam, intptr_t lparam, bool& handled);

// WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_COMPOSITION and WM_IME_SETCONTEXT
// (window_proc_ime.cpp): true when the message was one of them; each answers 0.
bool on_ime_message(window* w, pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam,
                    bool& handled);

}  // namespace mswin
