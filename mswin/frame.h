// mswin::frame and mswin::dialog: the top-level engine windows over a backend window. A frame has
// a window class of its own per backend ("B-GLADE-FRAME" and the backend's suffix), is placed on
// its monitor's work area when it is made, and ends the message loop when it is the main window
// and goes. A dialog is a frame that gives its owner back the input and the activation when it is
// destroyed and runs modally over it. The work is in frame.cpp: the templates only bind it to the
// backend class.
#pragma once

#include <cstdint>

#include "html/view/window_params.h"
#include "mswin/window.h"

namespace mswin {

// What a frame adds to its backend window.
class frame_host {
 public:
  virtual ~frame_host() = default;

  html::host_window_proc host_proc = nullptr;
  void* host_param = nullptr;
  uint8_t creating = 0;         // the native window is being made and placed
  uint8_t close_requested = 0;  // WM_CLOSE came while creating: carried out once creation ends
  uintptr_t close_wparam = 0;   // that WM_CLOSE's wParam
};

// The backend's suffix of the frame class name: none for the default backend.
template <class Backend>
inline const char16_t* frame_class_suffix() {
  return u"";
}

// The frame window class of the suffix, registered on first use; its name.
std::u16string frame_class_name(const char16_t* suffix);
// The frame class's procedure: WM_CREATE binds the window to the object it was made for; every
// other message goes to the dispatcher, then to the host's procedure, whose handled answer wins.
// WM_DESTROY of the main window posts the quit message (0); WM_CLOSE is deferred while creating,
// otherwise destroys the window unless it was handled.
intptr_t frame_window_proc(pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Makes and places the native window of a frame: the class, the window with the parameters'
// geometry (grown from a client size), the window's setup (which loads the document), then its
// size from the document where the parameters give none and its placement by the alignment on
// the work area or the owner. A close asked for meanwhile is carried out once at the end. Stops
// when the window is gone. False when there is no window afterwards; a failed creation shows
// "CreateWindowEx failed with error N: text".
bool create_frame_native(window& w, frame_host& f, const html::window_params& p, const char16_t* suffix);
// The frame's creation; a window left without a document is destroyed.
bool create_dialog_native(window& w, frame_host& f, const html::window_params& p, const char16_t* suffix);
// A dialog goes: its owner is enabled, the window destroyed, the owner activated.
bool destroy_dialog_window(window& w);

// The part of the creation text that names the failed call.
inline constexpr const char* create_failure_call = "CreateWindowEx";

template <class Backend>
class frame : public Backend, public frame_host {
 public:
  explicit frame(const html::window_params& p) : Backend(p) {}
  tool::chars type_name() const override { return tool::chars("mswin::frame"); }
  // Makes the native window; false when there is none afterwards.
  virtual bool create(const html::window_params& p) {
    return create_frame_native(*this, *this, p, frame_class_suffix<Backend>());
  }
};

template <class Backend>
class dialog : public frame<Backend> {
 public:
  explicit dialog(const html::window_params& p) : frame<Backend>(p) {}
  tool::chars type_name() const override { return tool::chars("mswin::dialog"); }
  bool create(const html::window_params& p) override {
    return create_dialog_native(*this, *this, p, frame_class_suffix<Backend>());
  }
  bool destroy_window() override { return destroy_dialog_window(*this); }
};

}  // namespace mswin
