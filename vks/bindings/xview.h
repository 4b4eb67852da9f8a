// vks::xview: the script-enabled view. An html::view bound to a window machine: it chooses or
// makes the machine, binds its console streams and loader to it while it is the machine's first
// view, gives every document a namespace and runs its script elements, forwards the script
// values its native structures hold at every collection, and hands the machine over when it
// detaches.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/image.h"
#include "html/css/style_object.h"
#include "html/view/view.h"
#include "html/view/window_params.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "vks/bindings/event_delivery.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/virtual_console.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"

namespace html {
class event;
class event_behavior;
class request;
}  // namespace html

namespace tool {
class audio;
}

namespace vks {

class stream;
class view_window;

class xview : public html::view, public loader {
 public:
  explicit xview(const html::window_params& p);
  ~xview() override;

  tool::chars type_name() const override { return tool::chars("vks::xview"); }

  // ---- Members
  pinned_value view_object;   // the window's View object; its native pointer is this view
  pinned_value event_object;  // the reusable Event object handlers read the current event through
  pinned_value parameters;    // the window's creation parameters
  tool::handle<xvm> vm;
  int32_t console_owner = 255;  // 1 while this view's console streams are the machine's
  // The native event being delivered to script handlers (saved and restored around each
  // delivery), and the value the delivery uses.
  html::event* delivering_event = nullptr;
  pinned_value delivery_value;
  tool::string default_base_url;
  virtual_console_stream std_in{virtual_console_stream::input, nullptr};
  virtual_console_stream std_out{virtual_console_stream::output, nullptr};
  virtual_console_stream std_err{virtual_console_stream::error, nullptr};
  // The script log handler: its function and the native output object that feeds it.
  pinned_value log_handler;
  tool::handle<tool::resource> log_output;
  pinned_value return_value;  // the window's close result
  // Elements whose script wrappers wait to be cut from them.
  tool::array<tool::handle<html::element>> pending_releases;
  // Sounds playing through this view (Audio objects): each is held here from its start to its
  // stop, and closing the view stops those still playing.
  tool::array<tool::handle<tool::audio>> playing_sounds;
  int32_t pending_count = 0;
  // The machine's collection count at the last forwarding pass.
  uint32_t last_collection = 0xFFFFFFFFu;
  tool::wstring home;

  // ---- View operations
  bool is_feature_enabled(uint32_t mask) override;
  void raise_permission_error(const char* feature) override;
  // The script side of closing: the base close, then the View object is cut from the view, the
  // machine is handed to the next view and released.
  void close() override;
  void detach_script();
  bool on_media_change() override;
  void set_debug_mode(int32_t mode) override;
  // An engine option set for this window: 8 the script feature flags of its machine, 10 its
  // debug mode (also the machine's debug flag); other options and a view without a machine
  // change nothing.
  void set_machine_option(int option, int64_t value) override;

  // ---- Loader face (the machine's loader while this view is its first view)
  tool::wstring resolve_url(const tool::wstring& base, const tool::wstring& relative) override;
  stream* open_source(const tool::wstring& url, bool text) override;

  // ---- Documents and their scripts
  void on_document_attached(html::document* d) override;
  void on_document_loaded(html::document* d, bool collect) override;
  // The base unload; a document that left loses its namespace.
  bool unload_document(bool forced) override;
  bool eval_in_document(html::document* d, tool::chars source_name, tool::wchars text);
  bool include_script(html::document* d, tool::chars url, tool::chars type) override;
  bool include_in_document(html::document* d, tool::chars url, tool::chars type);
  tool::wstring home_url();
  bool idle() override;
  void load_script_element(html::document* d, html::element* script);
  // Compiles and runs the stream (consumed) in the document's namespace; errors are reported.
  void run_stream_in_document(stream* s, html::document* d, int start_line);
  // The same as a function body; the value it returned (undefined on error).
  value run_body_in_document(stream* s, html::document* d, int start_line);
  // Replaces a reactor or component element by what its type, attributes and text build in its
  // document (component_build.cpp); true when it was replaced.
  bool build_component(html::element* e);
  // Calls the object's method of that name (looked up on it and its class chain) when it is a
  // function; true when called, its result in `out`.
  bool call_method0(html::document* d, value obj, value name, value* out);
  bool call_method1(html::document* d, value obj, value name, value arg, value* out);
  bool call_method2(html::document* d, value obj, value name, value arg1, value arg2, value* out);
  // The namespace of a document: an undefined word when it has none.
  static value namespace_of(html::document* d);

  // ---- Script objects of elements
  bool element_script_object(tool::handle<html::element> e, tool::value& out) override;
  void release_element_script_object(tool::handle<html::element> e) override;
  // The idle pass's release: the objects of unloaded elements the element model marked are reset,
  // wrappers given up explicitly are cut from their elements, and the machine collects unless
  // the view is closing.
  void release_unloaded_elements();
  // Elements that left the view with a script object, until the next idle pass.
  tool::array<tool::handle<html::element>> unloaded_elements;
  // Elements whose leaving calls run now.
  std::vector<html::element*> leaving_now;

  // ---- Script classes and aspects named by styles (xview_classes.cpp)
  // The style's "prototype" class and "aspect" functions for the element, after a style change
  // (previous: the style before it).
  void bind_element_class(html::element* e, const html::style* previous) override;
  // Unbinds the old class when the name changed, then binds the new one; attached and detached
  // run as the class link changes.
  void apply_prototype(html::element* e, const tool::string& name, const tool::string& old);
  void apply_aspects(html::element* e, const html::aspect_list* list);
  // The element's holders already record an aspect of that function name.
  bool aspect_applied(html::element* e, const html::aspect_list::entry& a);
  void apply_aspect(html::element* e, const html::aspect_list::entry& a);
  // The `attached` method of the class of the element's object, when it is a function.
  void call_attached(html::element* e);
  // Sets each handler bit of the element exactly when its object has that method.
  void update_handler_flags(html::element* e);
  // The property read through the object finds a Function.
  bool has_method(value obj, value name);
  // An element leaves the view (its behaviours detached): its object's "detached" observers
  // fire, the element waits for the idle release, and a bound class is unbound.
  void element_removed(html::element* e) override;
  void on_element_unloading(html::element* e);
  void on_element_detached(html::element* e);
  // The value hooks: a `value` property defined by the class of the element's object is the
  // element's value; otherwise the behaviours answer.
  bool get_element_value(tool::handle<html::element> e, tool::value& out, int flags) override;
  bool set_element_value(tool::handle<html::element> e, const tool::value& val, int flags) override;
  // A property of the element's object as text: a String's characters, a symbol's name, else
  // empty; false without the object or the property.
  bool get_element_text_property(html::element* e, tool::wchars name, tool::wstring& out);
  bool element_property(html::element* e, tool::wchars name, tool::wstring& out) override;

  // ---- Collection
  // Forwards every script value the view's structures hold, once per collection.
  void after_collection();
  // Forwards the script values the element's behaviours hold.
  static void forward_behavior_values(xvm* vm, html::element* e);

  // ---- Posted script functions
  // Queues a call of the function on the UI thread; with coalesce an equal queued call
  // suppresses it.
  void post_function(value fn, bool coalesce);
  void deliver_posted_event(html::posted_event* evt) override;
  // Installs the script log handler (undefined removes it).
  virtual void set_log_handler(value fn);
  // A call of a View method its table lacks: the window-level behaviours are offered it by name.
  virtual bool script_call(html::element* e, tool::chars name, const tool::value* argv, int argc,
                           tool::value& out);
  // A debug statement's values to the script log handler when one accepts script output;
  // false sends them to the standard output instead.
  virtual bool log_to_handler(const value* values, int n, value label, bool template_flag);
  // Window events to the View object's observers (filled by the event delivery).
  virtual bool fire_view_event(tool::wchars name, value arg);
  // The window operations the View class drives; a platform window answers with its own.
  virtual view_window& window_ops();
  // The icon of a view without a platform window (a platform window keeps its own).
  void set_icon(gool::image* icon) override { icon_image = icon; }
  tool::handle<gool::image> icon_image;

  // ---- Events to script handlers (event_delivery.cpp, event_timers.cpp)
  // Before an element's behaviours: its script object's handler method and observer records.
  script_answer deliver_to_script(html::element* e, uint32_t group, html::event& evt) override;
  void after_behaviors(html::element* e, uint32_t group, html::event& evt) override;
  bool deliver_to_element_script(html::document* d, html::event& evt, html::element* e, value obj,
                                 value handler_name);
  void run_subscriptions(script_delivery& ctx, value obj, bool inherited);
  bool call_subscription_handler(html::element* self, html::element* second, value handler);
  // A function, or a method name read from the object; true when it ran and answered true.
  bool call_handler(html::document* d, value obj, value handler, value arg, bool with_arg);
  // call_script counted in the machine's nesting: past the limit refused with error 2 reported.
  value call_for_event(value fn, value self, const value* args, int n, value ns);
  int32_t event_calls = 0;       // calls of call_for_event running
  bool nesting_refused = false;  // a refusal was reported since the outermost call began
  script_answer behavior_event_method(html::document* d, html::event_behavior& evt, value obj);
  void element_resized(html::element* e) override;
  // Size notices also for an element whose script object has onSize.
  bool wants_size_events(html::element* e) override;
  // A point over an element whose script object has isPointInside hits it when that answers true.
  bool hit_filter(html::element* e, gool::geom::point_t<int> pt) override;
  bool fire_element_timer(html::element* e, uint64_t& user_id, uint32_t kind) override;
  // The element's paint handler of the layer with a Graphics object (xview_paint.cpp).
  handler_answer call_paint_handler(gool::graphics* g, html::element* e, paint_layer layer,
                                    gool::geom::point_t<int> at) override;

  // ---- Window events to script (event_window.cpp)
  bool window_event(value method, tool::wchars event_name, value arg);
  bool rectangle_event(tool::wchars event_name, gool::geom::rect_t<int>& r, bool with_side, int side);
  void on_size(gool::geom::point_t<int> size) override;
  bool on_sizing(int edge, gool::geom::rect_t<int>& r) override;
  // The window is being moved to the proposed rectangle: true when script changed it.
  virtual bool on_moving(gool::geom::rect_t<int>& r);
  void on_move() override;
  void on_enter_size_move() override;
  void on_exit_size_move() override;
  void on_resolution_changed(int x, int y) override;
  // Activation kinds (the window layer's): 1 activated, 2 activated by a click, anything else
  // deactivated.
  virtual bool on_activation(int kind);
  void on_window_state_changed() override;
  // A tray icon event (code 255 a click) with the point and the button code.
  virtual bool on_tray_icon(gool::geom::point_t<int> pt, int button, int code);
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool ask_close(html::element* e, uint32_t reason) override;
  bool notify_unload(html::element* e) override;

  // ---- Request hooks (xview_requests.cpp): the function property onRequest, and
  // onRequestResponse, of the requesting element's script object (the View object without an
  // element) sees each request as it is issued and once its response was delivered.
  void on_request_issued(html::element* requester, html::request* rq) override;
  void request_consumer_added(html::element* e, html::request* rq) override;
  // The response handler's turn: the request's consumed marker becomes 1 when it answered true,
  // else 0 (unchanged when it threw). Always true.
  bool on_request_response(html::element* e, html::request* rq);

  // Every native call into script: the view becomes the machine's current view, the values are
  // roots, a script error goes to the machine's report (the exit exception goes unreported). The
  // call's answer, undefined on error, when `raised` is then set.
  value call_script(value fn, value self, const value* args, int n, value ns, bool* raised = nullptr);

 private:
  void bind_console(xview* v);
  void unbind_machine();
  // False when the class must stay (set by the component renderer) or the machine went.
  bool unbind_prototype(html::element* e, const tool::string& old);
  bool bind_prototype(html::element* e, html::document* d, const tool::string& name);
  void call_aspect(html::document* d, value fn, value obj, value arg, bool with_arg);
};

// The view whose machine runs script now (the machine's fixed view) for a scope.
class running_view_scope {
 public:
  running_view_scope(xvm* vm, xview* v) : vm(vm), saved(vm->fixed_view) { vm->fixed_view = v; }
  ~running_view_scope() { vm->fixed_view = saved; }
  running_view_scope(const running_view_scope&) = delete;
  running_view_scope& operator=(const running_view_scope&) = delete;

 private:
  xvm* vm;
  xview* saved;
};

}  // namespace vks
