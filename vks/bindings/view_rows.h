// The View class's natives, one group per file, and what they share: the argument readers, the
// receiver check, the closed check with the reference held for a window call, and the tables the
// class record is assembled from.
#pragma once

#include "html/view/window_params.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "vks/bindings/view_class.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/native.h"

namespace vks::view_natives {

inline xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
// The arguments after the receiver and the hidden slot.
inline int argn(VM* vm) { return vm->arg_count() - 2; }
inline value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }
// Error 6 naming View unless the receiver is a View object.
void need_view_receiver(xvm* vm, value self);
// The view behind a View receiver, counted for the call; "view is already closed" without one.
tool::handle<xview> closed_check(VM* vm, value self);
// The view behind the receiver, counted; null without one (no error).
tool::handle<xview> view_or_null(VM* vm, value self);

// ---- Methods (view_methods.cpp)
value close(VM* vm, value self, value data);
value load(VM* vm, value self, value data);
value select_printer(VM* vm, value self, value data);
value do_event(VM* vm, value self, value data);
value update(VM* vm, value self, value data);
value media_vars(VM* vm, value self, value data);
value media_var(VM* vm, value self, value data);
value cursor_location(VM* vm, value self, value data);
value tray_icon(VM* vm, value self, value data);
value focusable(VM* vm, value self, value data);
value activate(VM* vm, value self, value data);
value get_node_by_uid(VM* vm, value self, value data);
value get_element_details(VM* vm, value self, value data);

// ---- Geometry (view_geometry.cpp)
value box(VM* vm, value self, value data);
value move(VM* vm, value self, value data);
value display(VM* vm, value self, value data);
value screen_box(VM* vm, value self, value data);

// ---- Pickers (view_dialogs.cpp)
value select_file(VM* vm, value self, value data);
value select_folder(VM* vm, value self, value data);

// ---- Windows opened from script (view_open_window.cpp)
value open_window(VM* vm, value self, value data);
// The "html" option's text as the UTF-8 document bytes behind the signature EF BB BF.
void read_html_option(tool::wchars text, tool::array<tool::byte>& out);
// The URL text escaped and resolved against the view's document.
tool::string resolve_against_document(xview& parent, tool::wchars url);
// The options caption, alignment, screen, width, height, x, y, client and direct.
void read_placement_options(VM* vm, value options, html::window_params& p);

// ---- Modal dialogs and message boxes (view_modal.cpp)
value dialog(VM* vm, value self, value data);
value msgbox(VM* vm, value self, value data);

// ---- The clipboard and drags (view_clipboard.cpp)
value clipboard(VM* vm, value self, value data);
value perform_drag(VM* vm, value self, value data);

// ---- Script requests (view_request.cpp)
value request(VM* vm, value self, value data);

}  // namespace vks::view_natives

namespace vks {

// The property table (view_properties.cpp) and the constants (view_constants.cpp), each ended
// by an empty record.
native_property_def* view_class_properties();
const constant_def* view_class_constants();

}  // namespace vks
