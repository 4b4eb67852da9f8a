// mswin::window: the view bound to one pal window, the platform window of every document. The core
// (geometry, invalidation, timers and the idle wake-up, resolution and metrics, icon, style bits,
// custom frames) is in window_core*.cpp; construction, setup, detach, focus, painting, size limits
// and the destruction order in window.cpp; window state, caption, focus, cursor, capture and the
// animation timer in window_state.cpp; native scroll bars, file dialogs, the modal step and the
// media variables in window_scroll_bars.cpp, window_file_dialogs.cpp, window_modal_step.cpp and
// window_media.cpp; the layered and topmost styles in window_services.cpp; drag images in
// window_drag_images.cpp; popup windows in window_popups.cpp; the tray icon in window_tray.cpp;
// the input method and the touch keyboard in window_ime.cpp; the dispatcher itself in
// window_proc*.cpp.
// Every operation runs on the window's thread unless its comment says otherwise.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "gool/geom.h"
#include "html/view/view.h"
#include "html/view/window_params.h"
#include "vks/bindings/xview.h"
#include "mswin/ime_state.h"
#include "pal/cursor.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace gool {
class cursor;
class image;
class bitmap;
}  // namespace gool

namespace html {
template <class Window>
class drop_target;
}  // namespace html

namespace mswin {

class window_controls;
class popup;

// The child window class every engine document window uses.
inline constexpr const char16_t* child_class_name = u"B-GLADE-CHILD";
// Registers the class and the three messages once per process; true when the class exists.
bool register_child_class();
// The numbers of the registered messages (0 before register_child_class).
uint32_t whois_message();
uint32_t idle_message();
uint32_t tray_callback_message();
// The reply of an engine window to "VelkinWhois".
inline constexpr intptr_t whois_reply = 175;
// The timer that wakes the idle pass, and the one that steps animations.
inline constexpr uintptr_t idle_timer_id = uintptr_t(-84);
inline constexpr uintptr_t animation_timer_id = uintptr_t(-86);
// The animation timer's procedure: the timer stops, and the window's view steps its animations.
void animation_timer_proc(pal::window_handle window, uint32_t message, uintptr_t id, uint32_t time);
// The pending idle requests from which the wake-up is a posted message instead of the timer.
inline constexpr uint32_t idle_post_threshold = 100;
// A track-size component that is not set, and the marker that inherits the system's value.
inline constexpr int32_t track_not_set = int32_t(0x80000000u);
inline constexpr int32_t track_inherit = int32_t(0x80000001u);
// The largest track size a window accepts.
inline constexpr int32_t track_size_limit = 32767;

// The window procedure of the child class, and the dispatcher it calls: the result with the
// handled flag (cleared first). Frame, dialog and host windows call the dispatcher themselves.
intptr_t child_window_proc(pal::window_handle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t handle_window_message(pal::window_handle window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                               bool* handled);
// The timer procedure of the window's platform timers: the idle timer runs the idle pass, any other
// id goes to the view's timer entry; a window without a view loses the timer.
void timer_proc(pal::window_handle window, uint32_t message, uintptr_t id, uint32_t time);

// Conversions between screen points and window coordinates: client coordinates when `client` (a
// standard frame, kind 0), else relative to the window rectangle. A minimized or hidden window
// counts from its normal placement; a right-to-left window mirrors x.
int mirror_x(pal::window_handle window, int x);
gool::geom::point_t<int> screen_to_window(pal::window_handle window, gool::geom::point_t<int> pt, bool client);
gool::geom::point_t<int> window_to_screen(pal::window_handle window, gool::geom::point_t<int> pt, bool client);

// The element an engine window of this thread shows at its root (a popup's element for a popup
// window); null for a window of another thread or one that is not the engine's.
html::element* element_of_window(pal::window_handle window);

class window : public vks::xview {
 public:
  explicit window(const html::window_params& params);
  // Releases, in order: the host object, the root element, the window controls (detached first),
  // the icon, the cursor and the parent background; then the view.
  ~window() override;

  tool::chars type_name() const override { return tool::chars("mswin::window"); }

  // The window's handle (0 when none is bound).
  pal::window_handle hwnd() { return pal::window_handle(reinterpret_cast<uintptr_t>(window_handle())); }
  // The window of a handle's view when that view is an engine window; null otherwise.
  static window* from_handle(pal::window_handle h);

  // ---- Attaching (window.cpp)
  // Binds the view to the window: double clicks for the class, the child flag, then the handle.
  virtual void on_attach(pal::window_handle h);
  // Lets go of the host object, then unbinds the handle.
  virtual void on_detach();
  // Applies the creation parameters: the view's state (direction, owner, flags, type, debug mode,
  // layered), the media variables, then the first document. False when no document was loaded.
  virtual bool setup(const html::window_params& params);
  // The window goes away: the idle timer stops, a tray icon is removed and the view closes.
  virtual void detach();
  // Asks the platform to make the window the active one (to the foreground when `front`).
  virtual bool activate(bool front);

  // ---- Geometry (window_core.cpp)
  gool::geom::point_t<int> window_position() override;
  gool::geom::point_t<int> window_size() override;
  // The cached client size, re-read from the window when a component is below 1.
  gool::geom::point_t<int> current_client_size();
  gool::geom::point_t<int> screen_origin() override;
  void refresh() override;
  void invalidate(const gool::geom::rect_t<int>& r) override;
  void update_now() override;
  bool is_window_visible() override;
  bool is_window_minimized() override;
  void move_to(const gool::geom::rect_t<int>& r, bool adjust) override;
  // The borders the style adds around the client area (left, top, right, bottom thicknesses).
  gool::geom::rect_t<int> frame_margins() override;
  gool::geom::point_t<int> cursor_position() override;
  html::element* element_under_cursor() override;
  bool is_screen_point_over(gool::geom::point_t<int> screen_pt) override;
  // The work area of the monitor nearest the rectangle's centre (an inverted one: the window's).
  gool::geom::rect_t<int> monitor_work_area(const gool::geom::rect_t<int>& near) override;
  // The view's size handling: the cached client size follows.
  void on_size(gool::geom::point_t<int> size) override;
  // The resolution moved (WM_DPICHANGED): the view's resolution change, then the window moves to
  // the suggested rectangle as it is.
  virtual void on_dpi_changed(gool::geom::point_t<int> dpi, const gool::geom::rect_t<int>& suggested);

  // ---- Closing (window_core.cpp)
  // Posts WM_CLOSE with the window as wParam (the engine's own close); a child window is not
  // closed. False without a document or window.
  bool request_close() override;
  virtual bool destroy_window();
  // Closing from inside a message: the close-pending flag is set and the window procedure
  // destroys the window once the message is done.
  void close_window() override;
  // Runs the window modally (modal_loop.cpp): shown, the windows of its owner chain disabled,
  // messages dispatched while it is shown, the disabled windows that still exist enabled again.
  // True when the window was closed with a value (dialog_result).
  virtual bool show_modal();
  // The same loop; true when it ran (false: too many loops nest, no window, a zero size).
  bool run_modal_loop();
  tool::value dialog_result;  // the value the window was closed with; undefined without one

  // ---- Timers and the idle wake-up (window_core.cpp)
  void arm_platform_timer(uint64_t system_id, uint32_t period_ms, uint64_t handle) override;
  // Starts the 10 ms idle timer below 100 pending requests, else posts "VelkinIdle"; from another
  // thread it always posts.
  void schedule_idle() override;

  // ---- Resolution and metrics (window_core.cpp)
  gool::geom::point_t<int> pixels_per_inch() override;
  // Metric kinds 18 to 27 in device pixels (10 for any other kind).
  int system_metric(int keyword_code) override;
  // A platform metric (SM_* index) at the window's resolution.
  int device_metric(int index) override;

  // ---- Media variables (window_media.cpp)
  // The view's variables, then the window's: sizes, screen, resolution, devices, identity.
  void update_media_variables() override;
  // 1 for a GDI+ window, else the surface's target code.
  virtual int32_t graphics_layer();
  int32_t physical_resolution = 0;  // 0: not set

  // ---- Style switches, icon and frames (window_core.cpp, window_controls.cpp)
  // Switches a style bit inside a window update scope; switching on adds WS_CLIPCHILDREN unless
  // layered; the style is written only when it changed.
  void set_style_bit(bool on, uint32_t bit);
  void set_resizable(uint8_t on) override;
  // The stored answer, else the root's "resizeable", then "window-resizable" (default: a frame
  // window is, others are not); the answer is stored. Hides the view's field reader.
  bool is_resizable();
  void set_minimizable(bool on) override;
  bool is_minimizable() override;
  void set_maximizable(bool on) override;
  bool is_maximizable() override;
  void set_icon(gool::image* icon) override;
  gool::image* icon() { return window_icon.ptr(); }
  // ---- The notification-area icon (window_tray.cpp), identifier 0 of the window. Setting adds the
  // icon the first time and modifies it after; a picture (asked for at 64 x 64) replaces the
  // remembered one, a tooltip is cut to 128 units. Removing deletes it when added. Both answer
  // true. The location is the icon's screen rectangle, false when it is not shown in a tray.
  bool set_tray_icon(gool::image* icon, tool::wchars tooltip) override;
  bool remove_tray_icon() override;
  bool tray_icon_location(gool::geom::rect_t<int>& out) override;
  // Replaces the window controls for the kind (0 removes them). False without a document.
  virtual bool change_frame_kind(int32_t kind);
  void set_frame_kind(int32_t kind) override { change_frame_kind(kind); }
  int32_t current_frame_kind();
  // The composition effects of a frame kind; there is no compositor to ask here: false.
  virtual bool apply_frame_effects(int32_t requested_kind, int32_t kind_in_force);
  // Sets or clears WS_EX_LAYERED and remembers the setting (window_services.cpp).
  void set_layered(bool on) override;
  // Puts a top-level into the topmost band or takes it out, without moving, sizing or activating
  // it; always true. is_topmost answers whether WS_EX_TOPMOST is set.
  virtual bool set_topmost(bool on);
  bool is_topmost();
  // Drops what the window made for its surface (the layered style changed): repaint.
  virtual void reset_graphics();

  // ---- Size limits, aspect ratio, sizing (window.cpp)
  bool on_sizing(int edge, gool::geom::rect_t<int>& r) override;
  double aspect_ratio() override { return aspect; }
  void set_aspect_ratio(double ratio) { aspect = ratio; }
  // False when not set; else the size with 0 for the inherit marker.
  bool min_track_size(gool::geom::point_t<int>& out) const;
  bool max_track_size(gool::geom::point_t<int>& out) const;
  // A component below 1 (other than the inherit marker) leaves the size unset; larger ones clamp
  // to 32,767. Always true.
  bool set_min_track_size(gool::geom::point_t<int> size);
  bool set_max_track_size(gool::geom::point_t<int> size);
  // The window operations of the View class (window_script_ops.cpp).
  vks::view_window& window_ops() override;
  // Moving and tray-icon notices reach script through the script view's operations.
  void enable(bool on) override;

  // ---- Focus (window.cpp)
  bool set_focus_element(html::element* e, int cause, bool force = false) override;
  bool do_set_focus(html::element* e, int cause, bool force) override;

  // ---- Painting (window.cpp)
  // WM_PAINT: begins painting, paints the update rectangle unless the view is closing, ends it.
  virtual void on_paint();
  // Paints an area (client coordinates, inclusive) of the paint the window began; the backends
  // draw on their surfaces. The plain window paints the view's area.
  virtual bool paint_dc(pal::paint_info& paint, gool::geom::rect_t<int> area);
  // WM_PRINTCLIENT: paints the area into the device context; the plain window has none.
  virtual bool print_client(uintptr_t dc, const gool::geom::rect_t<int>& area);
  // WM_NCCALCSIZE: frame kind 4 reports an empty non-client area (handled, 0).
  virtual intptr_t on_nc_calc_size(uintptr_t wparam, intptr_t lparam, bool& handled);
  // The backend's side: drops the surface, answers the surface's target code and the name.
  virtual void reset_surface() {}
  virtual int32_t target_code() { return 0; }
  virtual tool::chars backend_name() { return tool::chars("{unknown}"); }
  // Stores the transparency wish; the backends drop their surface.
  virtual void set_transparent(bool on) { transparent = on ? 1 : 0; }
  // The first layered paint showed something: the window's state is brought up to date.
  virtual void update_state() { refresh(); }

  // ---- Window state, caption, activity and animation (window_state.cpp)
  // Undoes full screen (the overlapped style back, not topmost) or maximized (the sizing frame
  // back for a resizable window) first, then shows, minimizes (the view's pointer leaves, new
  // animations are refused until shown again), maximizes, hides or makes full screen (popup
  // style, topmost, maximized). Codes outside 1 to 5 change nothing; false without a window.
  bool set_window_state(int32_t code) override;
  // At most 1,024 characters of the window's text; empty without a window.
  tool::wstring caption() override;
  void set_caption(tool::wchars text) override;
  // Shows the window normally and paints it; false without a window.
  virtual bool show();
  // The active window is this one or one this window lies in.
  virtual bool is_active();
  // The window under the screen point is this one, or an engine window showing an element of
  // this document.
  virtual bool contains_point(gool::geom::point_t<int> screen_pt);
  // Refused while the engine keeps the window minimized, and without a window.
  bool start_animation(html::element* e, html::animation* a, const html::style* new_style,
                       const html::style* old_style) override;
  // Arms the 10 ms animation timer once, unless a paint is due or runs; true.
  virtual bool request_animation_frame();
  void request_animation_timer(uint32_t /*delay_ms*/) override { request_animation_frame(); }
  void cancel_animation_timer() override;
  // The primary monitor's work area size; (0, 0) when there is none.
  virtual gool::geom::point_t<int> work_area_size();

  // ---- Native scroll bars (window_scroll_bars.cpp)
  // Sets the bar's range (low 32 bits min, high 32 bits max) with the client width (height) as
  // page, or an empty range without redraw below 2 client pixels; `client` gets the client size
  // afterwards. True when the other dimension changed (the other bar's room came or went).
  virtual bool set_hscroll(uint64_t range, bool disable_when_not_needed, gool::geom::point_t<int>& client);
  virtual bool set_vscroll(uint64_t range, bool disable_when_not_needed, gool::geom::point_t<int>& client);
  // Moves both bars; when either position changed the document is laid out at the client size and
  // refreshed. Answers the horizontal bar's position.
  virtual int set_scroll_pos(int x, int y);
  gool::geom::point_t<int> scroll_pos() override;
  // Whether the bar's page is shorter than its range; false when the bar cannot be read.
  virtual bool hscroll_needed(bool& needed);
  virtual bool vscroll_needed(bool& needed);

  // ---- File and folder dialogs (window_file_dialogs.cpp)
  // Kind 0 opens one file, 1 several, 2 saves. The path's folder is where the chooser opens and its
  // last part the proposed name; the filter is "name|pattern;pattern" pairs. The chosen full paths
  // ('/' kept; a saved name without extension gets the default one); empty when cancelled.
  using html::view::open_file_dialog;
  virtual tool::array<tool::wstring> open_file_dialog(int kind, tool::wchars caption, tool::wchars path,
                                                      tool::wchars default_extension, tool::wchars filter);
  // Chooses a folder starting at the path, which becomes the chosen one; false when cancelled.
  virtual bool folder_dialog(tool::wchars caption, tool::wstring& path);
  // A chosen name as text; false (with a diagnostic) when it is not valid UTF-8.
  bool take_file_name(const std::string& name, tool::wstring& out);

  // ---- The modal message step (window_modal_step.cpp)
  // One step of a modal loop by mode: 0 wait for a message, 1 take one without waiting (else
  // sleep 1 ms), 2 all queued then sleep 1 ms, 3 the left-button capture loop (`result` false on
  // ESC or a lost capture), 4 the view's asynchronous pump. WM_QUIT is posted again and answers
  // false; so do a missing window or document, a closing view, an unknown mode and a step past
  // the nesting limit of modal loops.
  virtual bool do_event(int mode, bool& result);
  bool do_event() override {
    bool result = false;
    return do_event(0, result);
  }

  // ---- Drag images (window_drag_images.cpp)
  // The move, copy and no-drop images of a drag: canvases holding the picture (opacity 96) placed
  // so that the hot spot is the pointer, the system arrow at the pointer and, for copy and no drop,
  // the sign picture at the arrow's centre; the hot spot becomes the pointer's place on the canvas.
  // Without an arrow picture the view's images are used.
  void make_drag_images(gool::image* img, gool::geom::point_t<int>& hot_spot, tool::handle<gool::image>& move,
                        tool::handle<gool::image>& copy, tool::handle<gool::image>& no_drop) override;
  // A picture loaded synchronously through the window's loader; null when it cannot be loaded.
  tool::handle<gool::image> load_sign_image(tool::chars url);

  // ---- Drag and drop (window_drag.cpp; the drop target and source in drop_target.h)
  // Runs the drag with the view's drag-in-progress flag set, restored on every way out.
  bool do_drag(html::clipboard::data* data, uint32_t& modes, html::element* source, gool::image* img,
               gool::geom::point_t<int> hot_spot) override;
  // The window's drop target, registered while the window is attached.
  html::drop_target<window>& drop_state();
  std::unique_ptr<html::drop_target<window>> drop;

  // ---- Popups (window_popups.cpp; the popup window itself in popup.h)
  // A popup window (type 2, or 3 for a tool popup) owned by this window for the element: its
  // class by whether the element's style needs per-pixel alpha, placed by `place` and moved to the
  // element's shadow box, shown without activation. Null when no window can be made.
  html::popup* create_popup_window(html::element* e, html::element* anchor, int type,
                                   std::function<gool::geom::rect_t<int>()> place, int placement_mode) override;
  // The backend's popup object; null when the window has no backend to paint one.
  virtual tool::handle<mswin::popup> make_popup();
  // Refused while a popup's menu loop runs; the mouse is re-checked once a native popup went.
  void close_popup(html::element* e, bool restore_focus) override;
  // Moves each hosted child window to its element's content box (windowed_behavior.cpp), then
  // each shown popup window whose element moved to the element's shadow box.
  void reposition_child_windows() override;
  // The hosted child windows follow their elements after every update (windowed_behavior.cpp).
  void after_update() override;

  // ---- Input method and touch keyboard (window_ime.cpp)
  // Enabling with a focus element puts the input method at the element's content box (true when
  // the window has an input context); otherwise a composition under way is completed and the
  // window's context detached (false).
  virtual bool enable_ime(bool enable);
  // The focus code's wish for the new focus.
  void set_input_method_wish(html::element* /*focus*/, bool wanted) override { enable_ime(wanted); }
  // The host's callback first; otherwise the touch keyboard is shown or hidden. Always true.
  bool toggle_touch_keyboard(bool show) override;
  ime_state ime;

  // ---- Dispatcher entries (window_proc*.cpp, window_state*.cpp)
  // WM_NCHITTEST of a custom frame: the document answers; handled tells whether it did.
  virtual intptr_t on_nc_hit_test(intptr_t lparam, bool& handled);
  // 0 no window, 1 shown, 2 minimized, 3 maximized, 4 not visible, 5 full screen.
  int32_t window_state() override;
  // WM_WINDOWPOSCHANGED: the show command now in force is compared with the last one seen.
  virtual void track_show_state();
  virtual void on_set_focus(pal::window_handle other);
  virtual void on_kill_focus(pal::window_handle other);
  // Nothing while the non-client-move guard is set.
  void set_cursor(gool::cursor* c) override;
  void set_capture(html::element* e) override;

  // ---- Accessibility (window_accessibility.cpp)
  // WM_GETOBJECT: an object for the root element when asked for the client area (OBJID_CLIENT);
  // any other object id is left unhandled for the default procedure.
  virtual intptr_t on_get_object(uintptr_t wparam, intptr_t lparam, bool& handled);
  // The accessibility report of the event, then the view's send.
  bool send_event(html::event_behavior& e) override;
  // A focus report in place of the view's popup closing.
  void close_popups_unless_focused(html::element* e, bool skip) override;
  void accessibility_focus(html::element* e) override;
  // Reports the event for the element while an accessibility client has asked for objects.
  void report_accessibility(uint32_t event, html::element* e);
  uint8_t accessibility = 255;      // set once a client asked the window for its objects
  uint8_t ole_initialized = 255;    // set when the window initialised OLE itself for a client

  // ---- Window-core fields (their unset states are set by the constructor)
  gool::geom::point_t<int> cached_client{0, 0};  // 0 or less: read on the next ask
  uint8_t transparent_frame = 255;
  uint8_t child = 0;  // the window had WS_CHILD when attached
  uint8_t transparent = 255;
  tool::handle<window_controls> controls;
  tool::handle<gool::image> window_icon;
  uint8_t nc_move_guard = 0;     // set: the cursor and capture setters do nothing
  uint8_t click_focus = 255;     // set while a press gives the window the system focus
  uint8_t own_vm = 0;            // the window was made with its own script machine (kept for the script view)
  tool::handle<gool::cursor> current_cursor;
  bool wake_timer = false;       // the 10 ms idle timer runs
  bool close_pending = false;    // destroy the window when the current message is done (view_lock)
  // Whether the view asked to close (read under its lock, which is left before the window goes).
  bool close_is_pending() {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    return close_pending;
  }
  bool painting = false;         // a paint of this window runs
  int8_t tray_state = -1;         // 1: the tray icon was added; 0 removed; -1 not set
  pal::cursor_value tray_icon;   // the icon made for the tray; empty: none
  uint8_t full_screen = 255;          // set while the engine keeps the window full screen
  uint8_t minimized_by_engine = 255;  // set from the engine's minimize until shown again
  bool animation_timer = false;       // the 10 ms animation timer runs
  int32_t shown_command = 0;     // the last show command seen (0 hidden, as a window starts)
  int32_t reported_state = -1;   // the state code the view was last told of
  uint32_t last_message_time = 0;
  gool::geom::point_t<int> min_track{track_not_set, track_not_set};
  gool::geom::point_t<int> max_track{track_not_set, track_not_set};
  double aspect = std::numeric_limits<double>::infinity();  // not set
  tool::handle<tool::resource> host_object;          // what the host attached to the view
  tool::handle<gool::bitmap> parent_background;      // the parent's pixels behind a child window
  // The behaviours hosting a child window of the application in an element, oldest first.
  tool::array<tool::handle<html::ctl>> hosted_windows;
};

}  // namespace mswin
