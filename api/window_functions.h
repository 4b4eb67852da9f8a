// The window and host family of the function table: windows, documents, callbacks, styles,
// painting into a host's cairo surfaces and window-level handlers. Each function follows the
// table's conventions: a bool is a 32-bit 0 or 1, a window handle that names no view is no
// window, work on a document runs on the view's UI thread, and no C++ exception leaves a slot.
#pragma once

#include "html/view/window_params.h"
#include "velkin.h"

namespace api {

const VWCHAR* class_name();
uint32_t version(uint32_t which);
VBOOL data_ready(HWINDOW hwnd, const VWCHAR* uri, const uint8_t* data, uint32_t length);
VBOOL data_ready_async(HWINDOW hwnd, const VWCHAR* uri, const uint8_t* data, uint32_t length, HREQUEST request);
LRESULT proc(HWINDOW hwnd, uint32_t msg, WPARAM wparam, LPARAM lparam);
LRESULT proc_nd(HWINDOW hwnd, uint32_t msg, WPARAM wparam, LPARAM lparam, VBOOL* handled);
VBOOL load_file(HWINDOW hwnd, const VWCHAR* filename);
VBOOL load_html(HWINDOW hwnd, const uint8_t* html, uint32_t length, const VWCHAR* base_url);
void set_callback(HWINDOW hwnd, VelkinHostCallback cb, void* param);
VBOOL set_master_css(const uint8_t* utf8, uint32_t length);
VBOOL append_master_css(const uint8_t* utf8, uint32_t length);
VBOOL set_css(HWINDOW hwnd, const uint8_t* utf8, uint32_t length, const VWCHAR* base_url, const VWCHAR* media_type);
VBOOL set_media_type(HWINDOW hwnd, const VWCHAR* media_type);
VBOOL set_media_vars(HWINDOW hwnd, const VALUE* media_vars);
uint32_t get_min_width(HWINDOW hwnd);
uint32_t get_min_height(HWINDOW hwnd, uint32_t width);
void update_window(HWINDOW hwnd);
void get_ppi(HWINDOW hwnd, uint32_t* px, uint32_t* py);
VBOOL render_cairo(HWINDOW hwnd, struct _cairo* target);
VBOOL graphics_factory(void** out);
VBOOL text_factory(void** out);
VBOOL graphics_caps(uint32_t* caps);
VBOOL set_home_url(HWINDOW hwnd, const VWCHAR* url);
HWINDOW create_window(uint32_t flags, const RECT* frame, VelkinWindowDelegate delegate, void* delegate_param,
                      HWINDOW parent);
void setup_debug_output(HWINDOW hwnd, void* param, VelkinDebugOutput output);
int32_t window_attach_event_handler(HWINDOW hwnd, ElementEventProc proc, void* tag, uint32_t subscription);
int32_t window_detach_event_handler(HWINDOW hwnd, ElementEventProc proc, void* tag);
void* get_callback_param(HWINDOW hwnd);
VBOOL create_on_directx_window(HWINDOW hwnd, void* swap_chain);
VBOOL render_on_directx_window(HWINDOW hwnd, HELEMENT he, VBOOL front_layer);
VBOOL render_on_texture(HWINDOW hwnd, HELEMENT he, struct _cairo_surface* surface);

// ---- Archives and atoms (archive_functions.cpp)
HARCHIVE open_archive(const uint8_t* data, uint32_t length);
VBOOL get_archive_item(HARCHIVE archive, const VWCHAR* path, const uint8_t** data, uint32_t* length);
VBOOL close_archive(HARCHIVE archive);
uint64_t atom_value(const char* name);
VBOOL atom_name(uint64_t atom, LPCSTR_RECEIVER rcv, void* param);

// ---- Engine options (options.cpp)
VBOOL set_option(HWINDOW hwnd, uint32_t option, uintptr_t value);
// The initialisation script of new windows' machines (option 13): UTF-8, empty for none.
tool::string init_script();

// ---- Pieces the tests check on their own
// The window parameters of the creation flags (type, styles and the flags' fields).
void apply_creation_flags(html::window_params& p, uint32_t flags);
// The type a creation-flag set makes: child, tool or frame.
int32_t window_type_of(uint32_t flags);
// How load_file reads its text: a URL ("*://*", or "*:*" without a backslash) kept as it is, else
// a local path made into a file URL. A text beginning with '/' is always a local path.
tool::string load_file_url(tool::wchars text);
// The data type a URL's extension gives (image, style, script, else HTML).
int32_t data_type_of_url(tool::chars url);

}  // namespace api
