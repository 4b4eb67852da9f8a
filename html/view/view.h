// html::view: the host that shows a document. This is the part of the view the document model
// calls: update requests, children-changed notices, invalidation, deferred changes, the pending
// style pass, posted closures, the hover, focus, capture and root element handles, the removal
// step for an element leaving the tree, named values, language and theme. The queues are public
// so that the view's passes (and tests) read what the tree asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "gool/geom.h"
#include "html/css/length_context.h"
#include "html/dom/dom_types.h"
#include "html/layout/float_span.h"
#include "html/view/airborne_ctx.h"
#include "html/view/event_classes.h"
#include "html/view/event_handler.h"
#include "html/view/iwindow.h"
#include "html/view/popup.h"
#include "html/view/update_queue.h"
#include "html/view/view_diagnostics.h"
#include "tool/async/pump.h"
#include "tool/array.h"
#include "tool/dictionary.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace gool {
class application;
class bitmap;
class path;
class cursor;
class image;
class element_style;
class font;
class graphics;
class text_layout;
}

namespace html {

class forwarded_object;

// Children-changed kinds.
enum children_change : int { children_added = 1, children_removed = 2, children_exchanged = 3 };

// A closure handed to the view's UI thread.
class istream;
class request;
class event_behavior;
class posted_event;
class animation;
class box_shadow_cache;
class view_selection;
class pump;
class view_callback;
struct window_params;
struct touch_contact;
struct window_attributes;
class deferred_action;

}  // namespace html
namespace tool::eval {
class conduit;
}
namespace tool {
class cabinet;
}
namespace html::clipboard {
class data;
}
namespace html::tflow {
class text_flow;
struct glyph_run;
}  // namespace html::tflow
namespace html {

// A closure handed to the view's UI thread. `run` answers whether it is done; one that answers
// false is queued again and retried on every idle pass until it answers true.
class view_closure : public tool::resource {
 public:
  explicit view_closure(std::function<void()> f) : fn(std::move(f)) {}
  ~view_closure() override = default;
  // A closure that is done only when the function answers true.
  static view_closure* retrying(std::function<bool()> f);
  virtual bool run() {
    if (fn) fn();
    return true;
  }
  // The queue is dropped with the closure unrun (the view closed): a caller waiting for it is
  // told it will never run.
  virtual void drop() {}
  std::function<void()> fn;
};

class ctl;
class event;
class event_mouse;
class event_gesture;
class event_exchange;
struct method_params;

class view : public tool::resource,
             public iwindow,
             public tool::weakable,
             public length_view,
             public event_handler,
             public html::pump {
 public:
  view();
  // Stops the platform timers of the timers still armed. A class that records its platform
  // timers calls kill_all_timers in its own destructor, where its override is still reached.
  ~view() override;

  tool::chars type_name() const override { return tool::chars("html::view"); }

  // ---- Updates and notices (the queue's work in update_queue.cpp, the view's in view_updates.cpp)
  // Queues the element for an update of the level, keeping the highest level asked for; the first
  // entry of an empty queue asks for an idle pass. An element that is not connected only has its
  // layout and style caches reset; level 0 queues nothing.
  void request_update(html::element* e, uint32_t kind);
  // request_update through a view that may be null: without one, a detached element only has its
  // layout and style caches reset.
  static void update(html::view* v, html::element* e, uint32_t kind);
  // The element's children changed (kind 1 added, 2 removed, 3 two elements exchanged places):
  // walks over the tree see a new generation. A view with mutation listeners tells them too.
  virtual void children_changed(html::element* e, int kind);
  // Invalidates part of an element's painted area at once (refresh_element); {0, 0, -1, -1} is
  // the whole area. Nothing for an element that this view does not show.
  void refresh_area(html::element* e, const gool::geom::rect_t<int>& area);
  // The deferred-change stack: a batch of child and attribute changes of one element. Change
  // flags: 1 children inserted, 2 a child removed, 4 an attribute set or removed, 8 a batch of
  // attribute and state changes.
  // True when the caller must act now; false when the element heads the stack, whose flags then
  // collect the change for the end of the batch.
  bool defer_change(html::element* e, uint32_t change_flags);
  // Pushes the element; false (nothing pushed) when it heads the stack already.
  bool begin_deferred_changes(html::element* e);
  // Pops the top entry; when it collected changes, apply_deferred_changes runs for them, as the
  // outermost batch when no entry left below has changes.
  void end_deferred_changes();
  // Applies the changes a batch collected for the element: its children are restyled and
  // renumbered and it is relaid out and announced (1, 2), or restyled (4, 8).
  virtual void apply_deferred_changes(html::element* e, uint32_t change_flags, bool outermost);
  struct deferred_entry {
    tool::handle<html::element> element;
    uint32_t flags = 0;
  };
  tool::array<deferred_entry> deferred_changes;
  // Drops the subtree's styles now and remembers the pending restyle root, which only a strict
  // ancestor replaces; the first root asks for an idle pass, which restyles it. False when the
  // element was never styled.
  bool schedule_element_update(html::element* e);
  tool::weak_handle<html::element> pending_restyle_root;

  // ---- Queued events and closures (view_queues.cpp). Both queues are guarded by view_lock; any
  // thread may add to them, the idle pass delivers them on the UI thread.
  // Appends a closure and asks for an idle pass. With `unique`, a closure already queued (the same
  // object) is not queued again and the answer is false.
  virtual bool post_closure(view_closure* c, bool unique);
  // Queues a copy of the behaviour event. With `unique`, an older queued event equal for queuing
  // is removed first, so the new one takes the end of the queue. Asks for an idle pass only when
  // the queue was empty. A full queue (posted_event_limit) drops the new event.
  virtual void queue_event(html::event_behavior& evt, bool unique);
  // Queues a script post, which keeps its extra reference. With `coalesce`, an equal queued event
  // (reason and extra reference included) makes the new one be dropped.
  void post_event(html::posted_event* evt, bool coalesce);
  // Queues (unique) VISUAL_STATUS_CHANGED for the element with the reason byte.
  virtual void notify_visual_status(html::element* e, uint8_t reason);
  // ORs the reasons into a queued CONTENT_CHANGED (exactly 21) of the element, else queues one.
  virtual void notify_content_changed(html::element* e, uint32_t reasons);
  // Hands a queued event over: an internal one to its target's internal-event operation, any
  // other through send_event.
  virtual void deliver_posted_event(html::posted_event* evt);
  // Two queued events equal for queuing: code word, target, source, data, custom name and
  // internal flag; with `strict` (script posts) also reason and extra reference.
  static bool equal_for_queuing(const html::event_behavior& a, const html::event_behavior& b, bool strict);
  static constexpr size_t posted_event_limit = 100000;
  tool::array<tool::handle<html::posted_event>> posted_events;
  // The batches that running deliveries took from the queue, innermost last: a collection during
  // one event's delivery must still see the events waiting behind it.
  tool::array<tool::handle<html::posted_event>> delivering_events;
  tool::array<tool::handle<view_closure>> posted_closures;
  bool posted_events_overflowed = false;  // reported once until the queue drains
  std::recursive_mutex view_lock;

  // ---- Idle pass and timers (view_idle.cpp, view_timers.cpp)
  // Asks for an idle pass: the first request since the last pass schedules one with the window,
  // later ones are counted.
  void request_idle();
  // True while an idle pass is asked for; read under the view lock, since other threads ask.
  bool idle_requested();
  // Asks the window for an idle pass; a view without a window has none to ask.
  virtual void schedule_idle() {}
  // Runs the idle pass now as the thread's view; true at once on a closing view.
  virtual bool do_idle_now();
  // The idle pass: true when there was nothing to do.
  virtual bool idle();
  // Delivers the queued events and closures in at most 32 rounds. ANIMATION events of reason 0
  // wait while animations run; with `requeue`, a closure answering false is queued again.
  void deliver_queues(bool requeue);
  uint32_t idle_pending = 0;
  uint32_t idle_request_count = 0;

  // A timer of an element, or of the view itself (no element). System ids come from one
  // process-wide counter, start at 1001 and are never reused.
  struct timer_record {
    tool::handle<html::element> element;
    uint64_t system_id = 0;
    uint64_t user_id = 0;
    uint32_t period = 0;
    uint32_t due = 0;
    uint32_t kind = 0;
    uint64_t platform_handle = 0;
  };
  // Arms a timer, replacing one of the same element, user id and kind; answers the stored record.
  timer_record* set_timer(html::element* e, uint32_t period_ms, uint64_t user_id, uint32_t kind);
  // Stops the newest timer of the element, user id and kind.
  void kill_timer(html::element* e, uint64_t user_id, uint32_t kind);
  // Stops every timer of the element the predicate (user id, kind) picks.
  void remove_timers_if(html::element* e, const std::function<bool(uint64_t, uint32_t)>& pick);
  void kill_all_timers();
  // The platform timer of the system id fired: true when it was one of this view's. An element
  // timer stays armed (same id, due time renewed) while its element answers true.
  virtual bool on_timer(uint64_t system_id);
  // A view timer (no element) fired; the input layer answers its mouse timers.
  virtual bool on_mouse_timer(uint64_t user_id, uint32_t kind);
  // An element timer fired: the element's behaviours hear it; true keeps it armed. The script
  // view answers the timers whose identifier is a script function itself, and writes back the
  // identifier when a collection moved the function.
  virtual bool fire_element_timer(html::element* e, uint64_t& user_id, uint32_t kind);
  // Fires every armed element timer once, as if each were due; answers how many fired.
  int fire_timers();
  // Called by paints: on every 16th call of the thread, fires the overdue timers of every view
  // and runs their idle passes.
  static void service_overdue_timers();
  // Arms (period > 0) or stops (period 0) the platform timer of a system id; a view without a
  // window has no timers to arm.
  virtual void arm_platform_timer(uint64_t /*system_id*/, uint32_t /*period_ms*/, uint64_t /*handle*/) {}
  tool::array<timer_record> timers;
  // Runs on_media_change unless a refresh is already running.
  void refresh_media();
  bool refreshing_media = false;
  // ---- Media variables of the view (view_media.cpp)
  // Writes the view's own variables: "screen" or "print", "desktop", "device", and for windows
  // other than child and print views "blur-behind" by the blur mode and "on-glass".
  virtual void update_media_variables();
  // The display, theme or settings changed: the view's variables are written again, every media
  // condition re-evaluated with force, and MEDIA_CHANGED queued (unique) for the document.
  virtual bool on_media_change();
  // Whether the window is drawn on glass; a view without a window is not.
  virtual bool is_on_glass() { return false; }
  // Resumes (true) or suspends (false) the animations as the window is shown or hidden.
  void animation_switch(bool shown);

  // ---- Repainting (view_repaint.cpp)
  // Repaints part of an element (an inclusive rectangle in its coordinates; empty for the whole
  // element), clipped by the clipping ancestors, in the view that shows it.
  virtual void refresh_element(html::element* e, const gool::geom::rect_t<int>& area);
  // Windows whose every repaint is a whole repaint answer true.
  virtual bool always_full_repaint() { return false; }
  // Invalidates the whole window, or a rectangle of it in view coordinates.
  virtual void refresh();
  // An empty rectangle stands for the whole client area; the window's invalidate receives it.
  virtual void invalidate_rect(const gool::geom::rect_t<int>& r);
  virtual void invalidate(const gool::geom::rect_t<int>& /*r*/) {}
  // Whether the window is shown: visible and not minimised.
  virtual bool is_shown() { return is_window_visible() && !is_window_minimized(); }
  // Paints the window at once.
  virtual void update_now() {}
  // Flushes the updates, then updates the window that shows the element at once.
  virtual void update_element_window(html::element* e);
  // Flushes the updates and measures the document root; with `repaint`, paints at once.
  virtual void update_layout_now(bool repaint);
  // One caret move of `kind` inside `e` (html::element::move_caret, the point a copy); the
  // position is restored and the answer false when the move fails or leaves the element.
  bool move_caret_in(html::element* e, html::bookmark& pos, int kind, gool::geom::point_t<int> pt);
  // The element became current: the window announces it to accessibility clients.
  virtual void accessibility_focus(html::element* /*e*/) {}
  uint8_t shown_state = 255;  // the last is_shown answer seen by a repaint; 255 none yet

  // ---- The update queue and update scopes (update_scope.h)
  html::update_queue updates;
  // Runs the queued updates (process_updates); a flush started while one runs returns at once.
  void flush_updates_now();
  // Run at the end of every flush; the platform window keeps its native child windows in place.
  virtual void after_update() {}
  // Scrolls the element into view through its nearest scroll container: true at once for none,
  // an airborne element or a popup; false when no displayed container takes it.
  virtual bool scroll_to_view_now(html::element* e, bool alignment, int how);
  // Lays a popup element out again against its anchor's positioning container, keeping its
  // requested position.
  virtual void position_popup_element(html::element* e);

  // ---- Focus (view_focus.cpp). Causes: 0 program, 1 mouse, 2 TAB, 3 Shift+TAB, 4 access key.
  // Gives the focus to the element once the current dispatch ends (cause 0).
  void set_focus_async(html::element* e);
  // Moves the focus; a request made while a change runs is posted and runs after it.
  virtual bool set_focus_element(html::element* e, int cause, bool force = false);
  // The focus change itself: the request event, the redirect, FOCUS_OUT and FOCUS_IN through the
  // common ancestor, LOST_FOCUS and GOT_FOCUS, then the input-method wish told to the window.
  virtual bool do_set_focus(html::element* e, int cause, bool force);
  // Navigation: 0 next, 1 previous, 2 and 8 first, 3 and 9 last.
  virtual bool focus_next(int kind);
  // The element navigation of the kind picks from `from` (the focus when null); `wrapped` is set
  // when it went round the end.
  html::element* focus_candidate(int kind, html::element* from, bool& wrapped);
  // The element a "for" attribute (searched in "at") names instead of the element, else itself.
  html::element* focus_redirect(html::element* e);
  // The focus-change hook: closes the popups anchored to the element unless the focus is inside.
  virtual void close_popups_unless_focused(html::element* e, bool skip);
  // The window was activated or deactivated: the focus goes and comes back.
  virtual bool on_window_activate(bool active);
  // Told to the window: whether the focus wants an input method, and a change of "editable".
  virtual void set_input_method_wish(html::element* /*focus*/, bool /*wanted*/) {}
  virtual void focus_editable_changed(html::element* /*focus*/, bool /*editable*/) {}
  tool::weak_handle<html::element> last_focus;
  uint32_t focus_changing = 0;
  uint32_t focus_busy = 0;

  // ---- Keys (view_keys.cpp)
  using event_handler::on_key;
  // The window's key entry: code KEY_DOWN, KEY_UP or KEY_CHAR, a virtual-key code (a UTF-16 unit
  // for KEY_CHAR) and the keyboard state. True when handled.
  virtual bool on_key(uint32_t code, uint32_t key_code, uint32_t key_state);
  // Keys nobody handled: TAB navigation, default and cancel buttons, access keys.
  virtual bool on_unhandled_key(uint32_t code, uint32_t key_code, uint32_t key_state);
  // The "accesskey" word of a key and keyboard state; empty when the key has none.
  static tool::wstring access_key_name(uint32_t key_code, uint32_t key_state);
  bool alt_key_handled = false;

  // ---- Floats and layout in progress (view_floats.cpp)
  // The float root, filled from the element (its nearest layout ancestor that holds floats)
  // when empty.
  html::element* float_root_for(html::element* e);
  // The free span at line y (element coordinates) beside the floats of the float root, relative
  // to the element; the element's own content span when the root has no float context.
  html::float_span free_span_at(int32_t y, html::element* e);
  // Place the float in the float root's context at line y of the element, then answer as
  // free_span_at does.
  html::float_span place_float_left(html::element* float_element, int32_t y, html::element* e);
  html::float_span place_float_right(html::element* float_element, int32_t y, html::element* e);
  // The element whose float context answers the float queries of the current layout.
  tool::handle<html::element> float_root;
  // The element being measured and the element being laid out (layout_at_size sets both).
  tool::handle<html::element> element_in_measurement;
  tool::handle<html::element> element_in_layout;
  // ---- Layout services (view_layout.cpp; notify_size_change in element_boxes.cpp)
  // The font of a computed style, made through the graphics application (the view's, else the
  // process's) and cached in the style; the application's default font when none can be made.
  tool::handle<gool::font> get_font(html::style* s);
  // The advance of "0" in the element's font, measured once per font; 0 when it cannot be told.
  float zero_advance(length_element* e) override;
  // Print views skip the scroll-bar relayout; screen views do not.
  virtual bool suppresses_scrollbars() const { return false; }
  // Marks the heavy scroll containers (scrolling, nine element children or more) within `depth`
  // levels of the element for deferred measuring (flag_deferred_pending and timer 5 of 20 ms);
  // true when one was marked.
  bool defer_heavy_children(html::element* e, int depth);
  // Records the element's new inner size, tells its size hook and, once per burst (flag 0x20000)
  // and when the element wants size events, posts a notifier that tells element_resized later.
  void notify_size_change(html::element* e);
  // The element's size changed: its behaviours that subscribe to size changes hear it at once.
  virtual void element_size_changed(html::element* e);
  // Whether the element wants posted size notices: a behaviour of its chain subscribes to sizes.
  virtual bool wants_size_events(html::element* e);
  // A posted size-change notice for a laid-out element; the script view calls its size handler.
  virtual void element_resized(html::element* e);
  // Queues (unique) a behaviour event with the target as its source.
  void queue_behavior_event(html::element* target, uint32_t code, uint32_t reason);
  // Where the point (0, 0) of the view's window is on the screen; (0, 0) without a window.
  virtual gool::geom::point_t<int> screen_origin();

  // ---- Painting and hit testing of laid-out elements
  // The size of the view's client area; painting widens the unclipped axes of a box by it.
  gool::geom::point_t<int> client_size{0, 0};
  // True when painting must visit every child, culling none by the paint area.
  bool paints_everything = false;
  // Whether a point over the element counts as a hit; the plain view accepts every point.
  virtual bool hit_filter(html::element* e, gool::geom::point_t<int> pt);
  // Where the view keeps an out-of-flow element it placed itself; its layout position here.
  virtual gool::geom::point_t<int> positioned_position(html::element* e);

  // ---- Paint hooks (view_paint.cpp)
  // True when the element is not to be painted on the surface: an element in the popup state
  // while the surface paints this view's own root tree or another popup's element (popups are
  // painted by their windows).
  virtual bool skip_element_paint(gool::graphics* g, html::element* e, gool::geom::point_t<int> at);
  // The children step of an element's content layer (html/paint/element_paint.cpp).
  virtual void draw_children(html::element* e, gool::graphics* g, gool::geom::point_t<int> at);
  // The element's script paint handler of a layer: true when it ran and answered true. Each
  // keeps the surface's state and antialiasing around the handler and clears the element's
  // handler flag when the handler turns out to be missing; false at once when the flag is clear.
  bool on_paint_background(gool::graphics* g, html::element* e, gool::geom::point_t<int> at);
  bool on_paint_content(gool::graphics* g, html::element* e, gool::geom::point_t<int> at);
  bool on_paint_foreground(gool::graphics* g, html::element* e, gool::geom::point_t<int> at);
  bool on_paint_outline(gool::graphics* g, html::element* e, gool::geom::point_t<int> at);
  // The layers a script paint handler exists for.
  enum paint_layer : int { paint_background = 0, paint_content = 1, paint_foreground = 2, paint_outline = 3 };
  // What calling a script paint handler gave.
  enum handler_answer : int { handler_missing = -1, handler_declined = 0, handler_painted = 1 };
  // Calls the element's script paint handler of the layer. The plain view runs no script, so the
  // handler is always missing; the script view calls the element's function.
  virtual handler_answer call_paint_handler(gool::graphics* g, html::element* e, paint_layer layer,
                                            gool::geom::point_t<int> at);
  // Paints the background of a run of text: the plain view fills the rectangle with the pixel.
  virtual void draw_text_background(gool::graphics* g, html::tflow::text_flow* flow,
                                    const html::tflow::glyph_run& run, gool::geom::rect_t<int> r,
                                    uint32_t pixel);
  // Draws a glyph run through the graphics application of the surface (else the view's, else
  // the process's); false when none can draw it.
  virtual bool draw_glyph_run(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                              gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style);
  // Lets go of what the view made for the current paint surface (the script view's wrapper of
  // it); the plain view made nothing.
  virtual void release_paint_graphics() {}
  // The surface being painted; a whole-element capture swaps in its own for the capture.
  gool::graphics* current_graphics = nullptr;
  // The blurred box-shadow bitmaps of this view's elements, made on first use.
  html::box_shadow_cache& shadow_cache();
  std::unique_ptr<html::box_shadow_cache> shadow_cache_;
  // Which text a paint draws: 255 all of it; text editing sets 1 while it paints the drag image of
  // a selection.
  int32_t text_paint_filter = 255;

  // The selection painting shows; none by default (the editors set theirs while they paint).
  tool::handle<html::view_selection> current_selection;
  // While `collect_first_visible` is set, the first text block painted within the vertical band
  // of the surface's clip is kept in `first_visible`.
  bool collect_first_visible = false;
  tool::weak_handle<html::element> first_visible;
  // A standalone text layout of the text, attached to this view's document (text_layout_block.cpp).
  tool::handle<gool::text_layout> create_text_layout(tool::wchars text);

  // ---- Clock, animation timer and window
  // Milliseconds of the view's clock: the process's millisecond clock unless a view keeps its own.
  virtual uint32_t ms_clock();
  // Asks the window to arm the animation timer, and to disarm it; a view without a window has no
  // timer to arm.
  virtual void request_animation_timer(uint32_t /*delay_ms*/) {}
  virtual void cancel_animation_timer() {}

  // ---- Animations (view_animations.cpp). Each animating element is listed once per started
  // animation; one timer steps every due animation, at most once per 8 ms bucket of the clock.
  // Clock times compare by their signed 32-bit difference, so the wrap after 49.7 days is harmless.
  // Starts the animation on the element: false when the animation is already on a chain, while
  // every animation is being stopped, or when its start answers 0 (then it ends at once).
  virtual bool start_animation(html::element* e, html::animation* a, const html::style* new_style,
                               const html::style* old_style);
  // Stops one animation of the element, or all of them when `a` is null.
  virtual void stop_animation(html::element* e, html::animation* a);
  // Stops the animations of the element the predicate picks.
  void stop_animations_if(html::element* e, const std::function<bool(html::animation*)>& pick);
  // Stops every animation of every element; used styles stay as they are.
  void stop_all_animations();
  // Stops the animations that end when the window is hidden; the others stay and wait.
  void stop_animations_on_hide();
  // Steps the due animations: 16 while the view has a window, else 0.
  int animation_tick(uint32_t now);
  // The animation timer fired: the running animations are stepped here.
  virtual void on_animation_timer();
  // Whether animations are running; while they are, a paint steps them first.
  virtual bool has_animations() { return !animating_elements.is_empty(); }
  // The window was shown (the handler runs) or hidden (the animations that stop on hide stop).
  virtual void on_visibility_changed(bool visible);
  // The update-queue pass: flushes the queue (also at the end of an animation tick).
  virtual void process_updates();
  // Told of every step of a tick with the answer the animation gave.
  virtual void animation_stepped(uint32_t /*now*/, html::element*, html::animation*, int32_t /*answer*/) {}
  // Queues an ANIMATION behaviour event for the element with the animation's name as data;
  // `coalesce` queues it unique.
  void queue_animation_event(html::element* e, html::animation* a, uint32_t reason, bool coalesce);

  // ---- Scrolling into view (view_scroll.cpp, view_ensure_visible.cpp)
  // Scrolls the container to the point. Modes: 0 as the container's scroll manner says, 1 and 2 at
  // once, 3 and 4 animated when the view allows smooth scrolling (a running scroll animator is
  // retargeted). With `close_popups`, the popups shown for or anchored inside the container close
  // first. `extra` goes to the container with the position.
  virtual bool scroll_to(gool::geom::point_t<int> pt, html::element* e, int mode, bool close_popups = false,
                         int extra = 0);
  // Scrolls the element into view, after the pending updates when the update queue holds work
  // (then answers true at once); `how` above 2 asks for an animated scroll.
  virtual bool scroll_to_view(html::element* e, bool alignment, int how);
  // Makes the target rectangle (view coordinates) visible in the container and then, in turn, in
  // each enclosing scroll container, unless a container is absolutely positioned or in a popup.
  // False when an enclosing container was wanted and none was found.
  virtual bool ensure_visible(html::element* container, gool::geom::rect_t<int> target, bool align_top, int mode);
  bool smooth_scrolling = true;

  tool::array<tool::handle<html::element>> animating_elements;
  uint32_t animations_running = 0;  // set while a tick runs
  uint32_t last_bucket = 0;      // the 8 ms bucket of the last timer run
  uint8_t window_visible = 255;  // the last visibility seen; 255 (the start) counts as hidden
  bool animations_disabled = false;
  bool stopping_all_animations = false;
  // The window that shows the view; null without one.
  virtual void* window_handle() { return stored_handle; }
  // Stores a window handle and registers the view under it; null unregisters a stored one.
  void set_window_handle(void* h);
  void* stored_handle = nullptr;
  // Whether that window is visible, and whether it is minimised; a view without a window is
  // neither.
  virtual bool is_window_visible() { return false; }
  virtual bool is_window_minimized() { return false; }

  // ---- Removal of an element from the tree (the view's side)
  void element_removing(html::element* e, bool force);
  // Around unbind: the element is leaving, then it is gone. The plain view does nothing; the
  // script view tracks its wrappers.
  virtual void element_leaving(html::element* e);
  virtual void element_added(html::element* e);
  virtual void element_removed(html::element* e);
  // For an element shown as the root of a popup window, the element that window was opened for
  // (its anchor); null otherwise.
  virtual html::element* popup_root_for(html::element* e);
  // Closes the popups anchored inside the element and, for a popup element, its own popup window.
  virtual bool close_for_element(html::element* e, bool force);

  // ---- Popups (view_popups.cpp): the popup windows this view shows, oldest first. Popup kinds are
  // window types 2 and 1. `popup_lock` guards the list; it is re-entrant, as nested closing needs.
  tool::array<tool::handle<html::popup>> child_popups;
  std::recursive_mutex popup_lock;
  // The anchor of the newest popup whose root is the element; null when none.
  html::element* popup_anchor_of(html::element* root);
  // The root of the newest popup whose root's owner is the element; null when none.
  html::element* popup_element_of(html::element* owner);
  // The popup window (of any type) whose root is the element, newest first; not counted.
  virtual html::popup* popup_window_of(html::element* root);
  // Closes the popups anchored inside the element (itself included), each after its own popups,
  // keeping those whose root contains the element. No focus is restored.
  void close_popups_of(html::element* e);
  // Closes every popup whose root does not contain the element (moving and copying roots stay).
  virtual void close_popups_unless(html::element* e);
  // Closes the popup showing the element after the popups opened from inside it. With
  // `restore_focus`, its anchor gets the focus after the current dispatch; without, the popup
  // forgets its return-focus element. A hovered element inside it hears MOUSE_LEAVE and the hover
  // moves to the anchor; the element hears POPUP_DISMISSING at once.
  virtual void close_popup(html::element* e, bool restore_focus);
  // Closes the popups anchored inside the element, then the element's own popup (restoring the
  // focus). Always true.
  virtual bool hide_popups_of(html::element* e);
  // The popup's window is going away: the view lets go of it. False when it is not in the list.
  virtual bool close_popup_view(html::popup* p);
  // Closes every popup of the document; always true.
  virtual bool close_all_popups();
  // Queues one request to close every popup: a request already waiting is not queued again.
  virtual void post_close_all_popups();
  tool::handle<html::view_closure> close_all_popups_request;  // the one queued request, made once
  // Whether the element is the anchor of a popup this view shows.
  bool owns_popup_window(html::element* e);
  // A press while popups are open: CLOSE_POPUPS_INSIDE goes at once to the nearest element above
  // the one under the point (through owners and parents) that owns a popup, else to the topmost.
  void close_popups_outside(gool::geom::point_t<int> pt);
  // Stops the element's animations (the animation view runs them).
  virtual void stop_animations(html::element* e);
  // The synthetic mouse-leave of a removed hovered element (the event view sends it).
  virtual void send_mouse_leave(html::element* e);

  // ---- Events and dispatch (view_dispatch.cpp, window-level handlers in view_handlers.cpp)
  // The view's own handler answers the reload request (code 197) while it has a document.
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  // Pointer, gesture and exchange passes: the view's handler, the window-level chain (with the
  // document root as the element), the sinking pass root to target, the bubbling pass target to
  // root, the chain and the view's handler again. HANDLED never stops a pass; each answers the
  // HANDLED bit at the end. dispatch_* redirect a target outside the input root to the root.
  bool dispatch_mouse(html::element* target, html::event_mouse& evt);
  bool send_mouse_phases(html::element* target, html::event_mouse& evt);
  bool dispatch_gesture(html::element* target, html::event_gesture& evt);
  bool send_gesture_phases(html::element* target, html::event_gesture& evt);
  bool send_exchange_phases(html::element* target, html::event_exchange& evt);
  // One element pass from the start element, leaving out `stop` and everything above it.
  bool send_sinking(html::element* start, html::element* stop, html::event_mouse& evt);
  bool send_bubbling(html::element* start, html::element* stop, html::event_mouse& evt);
  // As above for exchange events; `first` (when given and still empty) takes the first element
  // that answered true.
  bool send_exchange_sinking(html::element* start, html::element* stop, html::event_exchange& evt,
                             tool::handle<html::element>* first = nullptr);
  bool send_exchange_bubbling(html::element* start, html::element* stop, html::event_exchange& evt,
                              tool::handle<html::element>* first = nullptr);
  // The target itself when nothing on its layout-parent path is disabled, else the nearest
  // element above the outermost disabled one (null when the root is disabled).
  html::element* enabled_target(html::element* e);
  // The element an event goes through: a popup's owner, else the parent.
  static html::element* event_parent(html::element* e, html::view* v);
  // Whether the element is shown in this view.
  bool owns(html::element* e);

  // Window-level handlers: a chain of behaviours attached to the window.
  void attach_window_handler(html::ctl* b);
  void detach_window_handler(html::ctl* b);
  void detach_window_handler_by_name(tool::chars name);
  // The first handler of the chain with METHOD_CALL in its mask that takes the call.
  virtual bool call_window_handlers_method(html::method_params& p);
  // Offers the call to the element's own behaviours.
  virtual bool call_behavior_method(html::element* e, html::method_params& p);
  // A behaviour by name: the factory registry, then the host, then the owner view, climbing.
  tool::handle<html::ctl> create_behavior(html::element* e, tool::chars name);
  // The host's behaviour of that name; none in a view without host callback.
  virtual tool::handle<html::ctl> host_attach_behavior(html::element* e, tool::chars name);
  // The owner view, if any (view_registry.cpp).
  virtual html::view* parent_view();

  tool::handle<html::ctl> window_handlers;      // first of the window-level chain
  tool::weak_handle<html::element> input_root;  // confines pointer and key input when set
  // ---- The inspector (view_inspector.cpp)
  // Moves the view's highlighter (made on first use) to the element: the old element's area is
  // repainted and loses it; false, with nothing marked, for null or an element of another view.
  bool set_highlighted_element(html::element* e);
  // The marked element, null when none or when it went away.
  html::element* get_highlighted_element();
  // A named debug question about the element (null: about the window): the element's behaviours
  // (the window-level handlers without an element) answer first through on_script_call, then the
  // view answers "_applied_style_rules_", "_used_style_properties_" and "_notifyWinEvent" (one
  // integer: that accessibility event for the element). False when nobody answers.
  bool get_debug_info(html::element* e, tool::chars name, int argc, const tool::value* argv, tool::value& result);
  tool::handle<html::ctl> highlighter;  // the single html::behavior::highlighted_ctl
  // Counts the tree changes this view is told about; a dispatch re-checks its path after one.
  uint64_t tree_generation = 0;

  // ---- Registry, owner and language (view_registry.cpp)
  // Stores the view under the window handle in the process-wide registry, replacing an older
  // view of that handle; unregistering removes it, and later entries move down by one.
  virtual void register_window(uint64_t handle);
  virtual void unregister_window();
  // The registered view of the handle, without a reference; null when none.
  static html::view* from_hwnd(uint64_t handle);
  // The same, counted while the registry's lock is held: safe from any thread.
  static tool::handle<html::view> find_registered(uint64_t handle);
  // The registered views, oldest first, counted.
  static tool::array<tool::handle<html::view>> snapshot_all();
  // The newest registered view, counted; null when none is registered.
  static tool::handle<html::view> newest_registered();
  // The registered views whose owner is this view, newest first, counted.
  tool::array<tool::handle<html::view>> owned_views();
  virtual void set_parent_view(html::view* owner);
  // The input language: the stored one, else the process's default.
  virtual tool::wstring input_language();
  // The user's "language-country" in lower case, read once per process; empty when unknown.
  virtual tool::wstring default_language();
  // The owner view's inherited language; empty without owner.
  virtual tool::wstring inherited_language();
  // Stores the language and queues INPUT_LANGUAGE_CHANGED to the focus element (else the root).
  virtual void set_language(tool::wchars lang);
  tool::weak_handle<html::view> parent_view_;
  // CSS px are 1/96 inch (true) or device pixels; the process's choice when the view was made.
  bool px_as_dip() override { return px_as_dip_; }
  bool px_as_dip_ = gool::px_as_dip_default();
  // Debug mode: 0 off; 255 the process-wide default.
  int32_t debug_mode = 0;
  bool unowned = false;
  bool main_window = false;
  uint64_t registered_handle = 0;

  // ---- Named values, language and theme
  bool variable(tool::chars name, tool::value& out) const;
  tool::dictionary<tool::string, tool::value> variables;
  tool::wstring language;
  tool::wstring theme;
  // The URL a host set as the view's home (the embedding interface stores it).
  tool::wstring home_url;
  // The media type the host chose ("screen", "print", ...); empty: the window's own.
  tool::wstring media_type;
  // Stores the type; "screen" and "print" become the media variables of those names (the other
  // one false), then the media are refreshed.
  virtual void set_media_type(tool::wchars type);
  // An option of the view's script machine (8 feature flags, 10 debug mode); the plain view has
  // no machine, the script view passes it on.
  virtual void set_machine_option(int /*option*/, int64_t /*value*/) {}
  // The graphics application whose memory fonts install_font adds to; none in a plain view.
  gool::application* graphics_app = nullptr;
  // The application the view's own drawing uses: the borrowed one, else the process's.
  gool::application* graphics_application() const;

  // ---- Loading documents (view_loading.cpp)
  // Loads a document from a URL that the router serves at once (a network URL answers false; its
  // document arrives later through the pump). False when nothing was loaded.
  bool load_url(tool::chars url);
  // Makes a completed request the document; consumes the handle. A request without data loads
  // nothing and answers true.
  virtual bool load_document(tool::handle<html::request>& rq);
  // Loads markup bytes with their base URL.
  bool load_html(tool::bytes data, tool::chars url);
  // The common end of every load: unloads the old document (which may refuse), parses the stream
  // into a new one and sends the document notices. False when nothing was loaded, or when a
  // handler loaded another document or closed the view while this one was being made.
  bool load_html_stream(html::istream& in);
  // Removes the document; false when a handler refused the close request (not when forced).
  virtual bool unload_document(bool forced);
  // The document part of setting a view up: markup bytes, else the URL loaded synchronously.
  virtual bool setup_document(const html::window_params& p);
  // "closerequest" to the element with the reason (0 by chrome, 1 by code, 2 by load): true unless
  // a handler refused.
  virtual bool ask_close(html::element* e, uint32_t reason);
  // "beforeunload" and "unload" to the element and, without bubbling, to its parent.
  virtual bool notify_before_unload(html::element* e);
  virtual bool notify_unload(html::element* e);
  // Final handling of a completed request on the UI thread: the host, else the request's
  // completion callbacks; true when one of them took it.
  virtual bool on_request_done(html::request* rq);
  // The view's document (its root element) or null.
  html::document* current_document() const;
  // As a window, a view shows its document; it keeps no anchor or return focus.
  html::element* root() const override;
  tool::handle<html::request> doc_request;  // the request of the document being loaded
  uint32_t in_layout = 0;                   // set while a load makes its document
  // A length in viewport units was resolved since the document was loaded: a new size restyles.
  bool viewport_units_used = false;
  void mark_size_dependent() override { viewport_units_used = true; }

  // ---- Behaviour hooks (view_behavior_hooks.cpp): each walks the element's behaviour chain
  // first to last, holding each behaviour while it is called.
  // A completed request to the behaviours subscribed to DATA_ARRIVED; true at the first that
  // takes it.
  virtual bool offer_data_to_behaviors(html::element* e, html::request* rq);
  // A request before it is loaded, to the same behaviours; true at the first that answers true.
  virtual bool offer_data_request_to_behaviors(html::element* e, html::request* rq);
  // Tells every behaviour of the chain, subscribed or not.
  virtual void notify_behaviors(html::element* e);
  // The element's chain was brought in line with its style ("behavior" text before and after):
  // each behaviour of the chain is told, first to last.
  virtual void behaviors_changed(html::element* e, tool::chars previous, tool::chars now);
  // The used style of the element names script bindings ("prototype", "aspect"); the plain view
  // binds nothing.
  virtual void bind_element_class(html::element* /*e*/, const html::style* /*previous*/) {}
  // A property of the element's script object as text; the plain view has none.
  virtual bool element_property(html::element* /*e*/, tool::wchars /*name*/, tool::wstring& /*out*/) {
    return false;
  }
  // The cursor of an element's style changed: the view's cursor needs an update.
  virtual void mark_cursor_update() { cursor_update_pending = true; }
  bool cursor_update_pending = false;

  // ---- The resource router (view_router.cpp)
  // Offers the request to the DATA_ARRIVED behaviours of the requesting element (else the
  // document) and its ancestors, root first, then runs the router; when synchronous and not yet
  // done, waits for it (polling every millisecond, at most 60 seconds). True when the request is
  // done (successful or not).
  bool request_data(html::request* rq, bool synchronous, html::element* requester = nullptr);
  // The router: mounted archives, the host, the owner view, the network, then the local sources.
  // True when the request was answered before returning.
  virtual bool load_data(html::request* rq);
  // Mounts the request's bytes as an archive when they are a zip (documents and style sheets
  // only); false only for a zip archive that holds no page to show.
  virtual bool mount_zip(html::request* rq);
  // Counts the request as pending on its document (and marks its requesting element busy).
  void count_pending(html::request* rq);
  // Starts a network request through the pump's client.
  virtual void open_internet_client(html::pump* p, html::request* rq);
  // The archive of a zip request's bytes under its prefix (the URL before its last '#', else the
  // URL, with '/'): the request's data becomes the inner item named after the '#', else the first
  // of the index pages, and its final URL that item's. Null when the bytes hold no such page.
  static tool::handle<tool::cabinet> open_cabinet(html::request* rq, tool::string& prefix);
  tool::handle<html::view_callback> host_callback;
  // Requests counted as pending on a document, until they are done.
  struct counted_request {
    tool::weak_handle<html::request> request;
    tool::weak_handle<html::element> document;
  };
  tool::array<counted_request> counted_requests;
  // The request of the view's own document load while the router runs it.
  html::request* own_document_request = nullptr;
  // Records the element (null for the view itself) as a consumer of the request, once: answers
  // its index in the request's consumers, telling request_consumer_added about a new one.
  int add_request_consumer(html::element* e, html::request* rq);
  // A new consumer of a request was recorded. The plain view does nothing; the script view tells
  // scripts.
  virtual void request_consumer_added(html::element* e, html::request* rq);
  // Records the element as a receiver of the request, once: answers its index in the request's
  // receivers, telling request_receiver_added about a new one (whose answer is then returned).
  int add_request_receiver(html::element* e, html::request* rq);
  // A new receiver was recorded at the index; the plain view answers the index.
  virtual int request_receiver_added(html::element* e, html::request* rq, int index);
  // Hands a request to the loader; a request answered at once is delivered at once, one that
  // goes to the network arrives later through the pump. False when nothing will deliver it.
  bool issue_request(html::request* rq);
  // A request is about to be loaded: request_data calls it after the requester routed the
  // request and before the router loads it, with the requesting element (null for none). A
  // request completed here is not loaded. The plain view does nothing; the script view tells
  // scripts.
  virtual void on_request_issued(html::element* /*requester*/, html::request* /*rq*/) {}
  // Whether a media text applies to the document in this view: an empty text does; otherwise the
  // text is compiled as a media condition and evaluated (a text that does not compile does not).
  virtual bool evaluate_media(html::document* d, tool::wchars media);
  // Evaluates a media condition chain for the document and stores the result in the conduit:
  // "all" is true, other names come from the document's constants (then this view's variables),
  // calls go to the function handler. A parent's chain is ANDed in. False without a document.
  bool eval_media_query(html::document* d, tool::eval::conduit* c);

  // ---- Extension points the style sheets use
  // Runs a script a sheet's @include names (the script view does); the plain view runs none.
  virtual bool include_script(html::document* d, tool::chars url, tool::chars type);

  // ---- Script hooks: the script-enabled view overrides them; the plain view runs no script.
  // A new document was attached, before its content is parsed and DOCUMENT_CREATED is sent.
  virtual void on_document_attached(html::document* /*d*/) {}
  // The document was parsed and laid out and its ready notices are queued; `collect` asks for a
  // collection of the script heap afterwards.
  virtual void on_document_loaded(html::document* /*d*/, bool /*collect*/) {}
  // Whether the view's script machine grants one of the feature bits; a plain view grants none.
  virtual bool is_feature_enabled(uint32_t /*mask*/) { return false; }
  // The feature test native code asks before a guarded operation (bit 1: file input/output):
  // the view's script machine decides; a view without one allows nothing.
  bool script_feature_allowed(uint32_t mask) { return is_feature_enabled(mask); }
  // A native operation called from script needs a feature the calling machine lacks: the script
  // view raises that machine's permission error naming the feature; the plain view does nothing.
  virtual void raise_permission_error(const char* /*feature*/) {}
  // What the script handlers made of an element's event, asked before its behaviours see it:
  // handled, or decided unhandled (the base handling is skipped), or left to the behaviours.
  enum class script_answer : uint8_t { unhandled, handled, decided };
  // The script handlers' turn at an event of the group, before the element's behaviours.
  virtual script_answer deliver_to_script(html::element* /*e*/, uint32_t /*group*/, html::event& /*evt*/) {
    return script_answer::unhandled;
  }
  // After the element's behaviours saw an event the script left to them.
  virtual void after_behaviors(html::element* /*e*/, uint32_t /*group*/, html::event& /*evt*/) {}
  // Raised when the document leaves or the view closes: a running script pass stops.
  bool stop_flag() const { return stop_scripts != 0; }
  uint8_t stop_scripts = 0;
  // Answers a function that a style expression calls; the plain view knows none.
  virtual bool call_function(tool::wchars name, int argc, const tool::value* argv, tool::value& out);
  // Sends a behaviour event now: without target to the view's handlers, a bubbling one through
  // the dispatch passes (then hover is re-checked when the pointer is elsewhere than last seen),
  // any other to its target alone.
  virtual bool send_event(html::event_behavior& e);
  // The raw mouse entry (the input layer); the plain view takes no input.
  virtual bool on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, gool::geom::point_t<int> pt);
  // The pointer position in view coordinates, as the window reports it.
  virtual gool::geom::point_t<int> cursor_position() { return last_mouse_point; }
  gool::geom::point_t<int> last_mouse_point{0, 0};

  // ---- Mouse input (view_mouse.cpp), hit testing and capture (view_hit.cpp), touchpad contacts
  // (view_touch.cpp), the paint and size entries (view_paint_entry.cpp)
  // The mouse state machine: target and hover pairs, press, click, triple click, drag request,
  // ticks, idle and the cursor. Also driven by the view's mouse timers and recheck_mouse.
  virtual bool on_mouse(uint32_t code, uint32_t buttons, uint32_t key_state, gool::geom::point_t<int> pt);
  // Hit-tests the last point again so that hover and cursor follow layout changes; unless
  // `force`, not after a move or a check.
  virtual void recheck_mouse(bool force);
  // The element a mouse event for the hit element goes to: above a smooth-scrolling ancestor, the
  // nearest enabled element over the topmost disabled one; null for none.
  html::element* mouse_target(html::element* e);
  // Touchpad contacts came down (252) or the last one left (253); takes the list over (the
  // caller's handle is empty on return). Always true.
  bool on_touchpad_contacts(tool::array<html::touch_contact>& contacts, uint32_t modifiers);
  // The element under a view point: popups newest first, airborne elements, then the capture or
  // the document.
  virtual html::element* element_at(gool::geom::point_t<int> pt);
  // The element under the pointer for checks, ticks and idle: the base view hit-tests the last
  // point.
  virtual html::element* element_under_cursor();
  virtual void set_capture(html::element* e);
  void set_capture_strict(html::element* e);
  // The capture, or null when it is no longer shown in this view (then it is cleared).
  html::element* get_capture();
  // Clears the capture when the element holds it; answers the capture otherwise.
  html::element* release_capture_of(html::element* e);
  virtual void set_input_root(html::element* e);
  // The input root, or null when it is no longer shown in this view (then it is cleared).
  html::element* get_input_root();
  // The window's side of mouse input: shows the cursor; whether a screen point is over the window
  // (the leave check); the double-click time in milliseconds.
  virtual void set_cursor(gool::cursor* /*c*/) {}
  virtual bool is_screen_point_over(gool::geom::point_t<int> /*screen_pt*/) { return true; }
  virtual uint32_t double_click_time() { return 400; }
  // Paints the element (the document when null) on the window's drawing surface; with
  // `paint_airborne`, the airborne elements after it.
  virtual void paint(html::element* e, bool paint_airborne);
  // The window's current drawing surface; a view without a window has none.
  virtual gool::graphics* drawing_surface() { return nullptr; }
  // The client area got a new size.
  virtual void on_size(gool::geom::point_t<int> size);
  // Refreshes the window's child windows and frame after a size change.
  virtual void refresh_window_frame() {}
  tool::weak_handle<html::element> pressed_element;  // got a press with the main button alone
  gool::geom::point_t<int> mouse_down_point{0, 0};
  uint32_t last_mouse_buttons = 0;
  uint32_t last_mouse_kind = 0;
  uint32_t last_dclick_time = 0;
  bool dclick_armed = false;  // a double click was seen and no triple click has followed it
  uint32_t drag_request_sent = 0;
  uint32_t mouse_inside = 255;       // 1 inside; 0, 255 and -1 not
  int32_t touch_active = 255;        // 1 while touch contacts are down; 0, 255 and -1 not set
  uint32_t focus_taken_on_press = 0;
  bool capture_strict = false;
  bool drag_in_progress = false;     // the window runs its own drag loop

  // ---- Drag and drop: the window's drop-target calls (view_drop.cpp) and drag sources
  // (view_drag.cpp). `effect` points to the drag mode the window offers; the drop target's handlers
  // may change it. Each answers whether the view accepted or handled.
  virtual bool on_drag_enter(uint32_t* effect, html::clipboard::data* data, gool::geom::point_t<int> pt,
                             html::element* source);
  virtual bool on_drag_over(uint32_t* effect, html::clipboard::data* data, gool::geom::point_t<int> pt,
                            html::element* source);
  virtual bool on_drop(uint32_t* effect, html::clipboard::data* data, gool::geom::point_t<int> pt,
                       html::element* source);
  virtual bool on_drag_leave(html::element* source);
  virtual bool on_drag_cancel(html::element* source);
  // One exchange code (X_DRAG_ENTER, X_DRAG_LEAVE, X_DRAG, X_DROP, X_DRAG_CANCEL) for the element
  // under the point.
  bool on_exchange_input(uint32_t code, uint32_t* effect, html::clipboard::data* data, html::element* under,
                         gool::geom::point_t<int> pt, html::element* source);
  // The element on the path to `e` that accepts a drop there; null when none does or one refused.
  tool::handle<html::element> drop_target_for(html::element* e, html::event_exchange& query);
  tool::weak_handle<html::element> drop_target;
  // Renders the element into a bitmap (in the drag-source state, which it keeps until the drag
  // ends) and starts the window's drag with it and the last press's offset; false for an element
  // with an empty rectangle. `chosen`, when given, receives the effect the drop target chose (0
  // when nothing was dropped).
  virtual bool start_drag(html::element* e, html::clipboard::data* data, uint32_t modes, uint32_t* chosen = nullptr);
  // The element painted into a new transparent bitmap covering the view rectangle (edges
  // inclusive) on the current settings (selection, text filter); null when the rectangle is empty,
  // past the image limit or no surface can be made.
  tool::handle<gool::bitmap> paint_drag_picture(html::element* painted, gool::geom::rect_t<int> r);
  virtual bool start_drag_with_image(gool::image* img, gool::geom::point_t<int> pt, html::clipboard::data* data,
                                     uint32_t modes, uint32_t* chosen = nullptr);
  // The window's drag loop: data, allowed modes (the chosen one written back), source element,
  // drag image (or null) and its hot spot. A view without a window drags nothing.
  virtual bool do_drag(html::clipboard::data* /*data*/, uint32_t& /*modes*/, html::element* /*source*/,
                       gool::image* /*img*/, gool::geom::point_t<int> /*hot_spot*/) {
    return false;
  }
  // The images of a running drag for move, copy and no drop: the base view uses the one image.
  virtual void make_drag_images(gool::image* img, gool::geom::point_t<int>& hot_spot,
                                tool::handle<gool::image>& move, tool::handle<gool::image>& copy,
                                tool::handle<gool::image>& no_drop);
  bool in_size_move = false;         // the window is being moved or sized
  // Installs font bytes under a family, process-wide (the graphics application's memory fonts).
  virtual bool install_font(tool::wchars family, int weight, bool italic, tool::bytes data);
  // A system metric of length keywords 18-22 (10 until windows exist).
  int system_metric(int keyword_code) override;

  // ---- Resolution and the style of last resort
  // The resolution set for this view, else the process-wide provider's.
  gool::geom::point_t<int> pixels_per_inch() override;
  void set_pixels_per_inch(gool::geom::point_t<int> ppi) override { resolution = ppi; }
  void refresh_pixels_per_inch() override { resolution = {int32_t(0x80000000u), int32_t(0x80000000u)}; }
  // The style a parentless element inherits from, made on the first call: "Verdana" at 10
  // points, no colour, right to left when the view is.
  virtual html::style* default_style();
  gool::geom::point_t<int> resolution{int32_t(0x80000000u), int32_t(0x80000000u)};
  bool rtl = false;
  // Parses markup into or around the element, in one of six modes: 0 replaces its content; 1
  // inserts at `index`; 2 appends; 3 replaces the element itself; 4 inserts before it; 5 after
  // it. On return the handle names the element the mode designates. False for an unknown mode,
  // and for modes 3-5 on an element without a parent (nothing changes then). A null document
  // means the element's own; an element in no document and no document given answers false.
  bool parse_html_into(html::istream& in, html::document* d, tool::handle<html::element>& e, int mode,
                       int index);
  // The element's content was replaced (kind 3) or nodes were inserted into it (kind 1): a
  // content-changed notice with the kind as its reasons (notify_content_changed).
  virtual void content_changed(html::element* e, uint32_t kind);
  // A document has been parsed: sends it "parsed" (196) with its URL as the data.
  virtual void notify_parsed(html::document* d);

  // ---- Diagnostics: the view's output of html::debug_printf (view_diagnostics.h routes it).
  // Records the message in `messages` and hands it to `diagnostics`.
  virtual void debug_output(int subsystem, int severity, tool::wchars text);
  // Debug mode on: the view's own byte when not 255, else the process-wide option
  // (html/view/debug_mode.h).
  bool is_debug_mode() const;
  virtual void set_debug_mode(int32_t mode) { debug_mode = mode & 0xFF; }
  html::view_diagnostics diagnostics;
  // The newest messages the view was given, at most `kept_messages`.
  static constexpr size_t kept_messages = 200;

  // Runs the pending updates when it ends (html/view/update_guard.h).
  class update_guard;

  // ---- Deferred element actions (view_deferred.cpp). An element's actions wait in its chain
  // (layout_flag_pending_update set) and the element once in `deferred_elements`, until the
  // pending-updates step runs them: the animation timer, an outermost update scope, or an unload.
  // Appends the action to the element's chain and lists the element; false (nothing queued) for
  // a closed view or an element this view does not show.
  bool queue_deferred_action(html::element* e, html::deferred_action* a);
  // Whether the animation timer has deferred actions to run.
  virtual bool has_pending_updates();
  // Runs the deferred actions of every listed element, including those the actions queue; an
  // element no longer shown by this view has its chain dropped unrun.
  void process_pending_updates();
  // Runs the element's actions in order, each announced by a behaviour event (160) named after it;
  // then clears the element's flag and refreshes it.
  void run_deferred_element(html::element* e);
  tool::array<tool::handle<html::element>> deferred_elements;

  // ---- The window the view shows its document in (view_window_attributes.cpp). The base view
  // keeps what a window would be told; the platform window acts on it.
  // Reads the root's "window-frame"/"custom-frame", "window-resizable"/"resizeable",
  // "window-blurbehind", "window-width" and "window-height"; nothing without a root.
  void read_window_attributes(html::window_attributes& out);
  // Applies the root's window attributes, the icon and the caption (popup, tool, frame and dialog
  // windows only), in one window update scope.
  virtual void apply_window_attributes(html::element* root);
  // The window's state changed: popups close, the root's "window-state" follows and the hover is
  // left (hidden, minimized) or checked again.
  virtual void on_window_state_changed();
  // 0 no window, 1 shown, 2 minimized, 3 maximized, 4 not visible, 5 full screen.
  virtual int32_t window_state();
  // Removes the "window-frame" window handler and, for a kind other than 0, attaches a new one
  // (through set_window_frame).
  virtual void set_frame_kind(int32_t kind);
  // Removes the window-level "window-frame" handler and, when on, attaches a new one; true.
  virtual bool set_window_frame(bool on);
  // Shows, minimizes, maximizes, hides or makes full screen (codes 1 to 5); the base view has no
  // window: false.
  virtual bool set_window_state(int32_t /*code*/) { return false; }
  // Asks the window to close, as its own close button does; the base view closes at once.
  virtual bool request_close();
  // Enabling clears the disabled flag and gives the focus back to the element remembered as
  // focused; disabling sets the flag. Windows enable or disable their native window too.
  virtual void enable(bool on);
  bool is_enabled() const { return window_disabled == 0 || window_disabled == -1 || window_disabled == 255; }
  int32_t window_disabled = 0;
  tool::weak_handle<html::element> focus_before_disable;
  // A platform metric (an SM_* index) in pixels: the desktop theme's, scaled to the view's
  // resolution, else the platform's default.
  virtual int device_metric(int index);
  virtual void set_resizable(uint8_t on) { resizable = on; }
  bool is_resizable() const { return resizable != 255 && resizable != 0; }
  virtual void set_minimizable(bool /*on*/) {}
  virtual bool is_minimizable() { return false; }
  virtual void set_maximizable(bool /*on*/) {}
  virtual bool is_maximizable() { return false; }
  // False when the mode is the stored one; otherwise stores it and refreshes the media.
  virtual bool set_blur_behind(int32_t mode);
  bool is_tool_window() const { return window_type == WINDOW_TYPE_TOOL; }
  bool is_layered() const { return layered != 255 && layered != 0; }
  // The work area of the monitor nearest the rectangle's centre ({0, 0, -1, -1}: the window's
  // own); the base view answers its client area.
  virtual gool::geom::rect_t<int> monitor_work_area(const gool::geom::rect_t<int>& near);
  // Where the window is on the screen and its outer size; the base view is its client area at
  // its screen origin.
  virtual gool::geom::point_t<int> window_position() { return screen_origin(); }
  virtual gool::geom::point_t<int> window_size() { return client_size; }
  gool::geom::rect_t<int> window_rect();
  gool::geom::rect_t<int> client_rect_on_screen();
  // Moves and sizes the window; the base view only records that code placed it.
  virtual void move_to(const gool::geom::rect_t<int>& /*r*/, bool /*adjust*/) { explicitly_placed = true; }
  // Moves and shrinks the rectangle into its monitor's work area: true when it was inside.
  bool fit_rect_to_monitor(gool::geom::rect_t<int>& r);
  // Loads the icon from the URL (relative to the document) and hands the decoded image to set_icon.
  virtual void set_icon_url(tool::chars url);
  virtual void set_icon(gool::image* /*icon*/) {}
  virtual void set_caption(tool::wchars /*text*/) {}
  // The window's notification-area icon: set (a picture, a tooltip), removed, and where it is on the
  // screen (inclusive edges). The base view has none: false.
  virtual bool set_tray_icon(gool::image* /*icon*/, tool::wchars /*tooltip*/) { return false; }
  virtual bool remove_tray_icon() { return false; }
  virtual bool tray_icon_location(gool::geom::rect_t<int>& /*out*/) { return false; }
  // The window frame changed: media refreshed and the view sized again.
  virtual void refresh_frame();
  virtual void on_enter_size_move() { in_size_move = true; }
  virtual void on_exit_size_move() { in_size_move = false; }
  // Activation repaints the whole window; false.
  virtual bool on_activate(bool active);
  virtual void on_move() { reposition_child_windows(); }
  virtual void reposition_child_windows() {}
  // The screen resolution changed: the new pixels per inch, every element told, media refreshed.
  virtual void on_resolution_changed(int x, int y);
  // Lays the document out at the client size.
  void relayout_at_client_size();
  virtual double aspect_ratio();
  virtual gool::geom::rect_t<int> frame_margins() { return {0, 0, 0, 0}; }
  void grow_by_frame(gool::geom::rect_t<int>& r);
  // The window's paint of an area: the animation step while animations run, the overdue timers,
  // then the whole client area of a layered window or the area of any other.
  bool paint_window(gool::geom::rect_t<int> area);
  // Paints an area of the client (view coordinates) on the window's surface.
  virtual bool paint_area(const gool::geom::rect_t<int>& area);
  // The application outlives the destructor of a view that held its last reference.
  void final_release() override;
  int32_t frame_kind = 0;
  uint8_t layered = 255;
  bool explicitly_placed = false;

  // ---- Defaults of the view's services (view_defaults.cpp); windows and the script view
  // override them.
  virtual tool::handle<gool::path> create_path();
  void set_host_callback(html::view_callback* cb);
  uint8_t user_byte = 0;
  // One step of a modal loop: the base view has none to run.
  virtual bool do_event() { modal_step = 0; return false; }
  uint8_t modal_step = 0;
  virtual tool::wstring caption() { return tool::wstring(); }
  virtual tool::value open_file_dialog() { return tool::value(); }
  virtual tool::string view_name() { return tool::string("{unknown}"); }
  virtual gool::geom::point_t<int> scroll_pos() { return {0, 0}; }
  virtual uint32_t timer_clock() { return ms_clock(); }
  // Passes the code, the rectangle and the value on to the object and answers its answer; print
  // views may answer from their page layout first. False without an object.
  virtual bool forward_to_object(html::forwarded_object* object, const tool::value& val,
                                 const gool::geom::rect_t<int>& rc, int code);
  // The script object of an element and its release: the plain view has no script objects.
  virtual bool element_script_object(tool::handle<html::element> /*e*/, tool::value& /*out*/) { return false; }
  virtual void release_element_script_object(tool::handle<html::element> /*e*/) {}
  // The element's own value operations, with the element held during the call.
  virtual bool get_element_value(tool::handle<html::element> e, tool::value& out, int flags);
  virtual bool set_element_value(tool::handle<html::element> e, const tool::value& val, int flags);
  // The view's media variables.
  virtual tool::dictionary<tool::string, tool::value>& media_vars_of() { return variables; }
  // The element shows as a popup and the owner's document is this view's.
  virtual bool is_popup_of(html::view* owner, html::element* e);
  virtual bool toggle_touch_keyboard(bool show);
  html::element* element_under_cursor(gool::geom::point_t<int> pt);
  // Tells the host of a graphics failure, else the parent view; nothing without either.
  virtual void report_graphics_failure(int code);
  // A 16-bit diagnostic to the narrow output, as UTF-8.
  virtual void debug_print_w(int subsystem, int severity, tool::wchars text);

  // ---- Cross-thread calls and request delivery (view_delivery.cpp)
  // Runs the closure on the UI thread. Called there, it runs at once and its answer is the
  // result. From another thread a copy is queued and the caller polls every millisecond until it
  // ran (true, whatever it answered), the limit passed or the view closed (false). A queued copy
  // may still run after its caller gave up, so closures capture by value or counted handle only.
  virtual bool exec_on_ui_thread(std::function<bool()> fn);
  // Queues a copy of the closure; with `wait`, returns once it ran, the limit passed or the view
  // closed. On the UI thread a waited closure runs at once. A closed view takes nothing.
  void post(std::function<bool()> fn, bool wait) override;
  // On the UI thread: hands a completed request to its consumer, the requesting view, the loading
  // code or the document; every exit records the view as a consumer. Consumes the handle.
  bool deliver(tool::handle<html::request>& r) override;
  // Loads the request through request_data and, when that took it, delivers it here.
  virtual bool load_and_deliver(html::request* rq, bool synchronous);
  // Let the window drive the calling thread's dispatcher: one pump (its answer: work remains),
  // and whether it has work (live handles or posted closures). False without a dispatcher.
  virtual bool pump_async();
  virtual bool has_async_work();
  // Whether the caller runs on the thread that made the view.
  bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread; }
  // How long a cross-thread caller waits, in milliseconds; tests lower it.
  static inline std::atomic<uint32_t> ui_call_limit_ms{20000};
  std::thread::id ui_thread = std::this_thread::get_id();

  // ---- The loading code's part that closing calls (view_router.cpp): every pending request that
  // is not done and not taken by the host completes with status 0, delivered at once; the pump
  // stays closed.
  virtual void abort_requests();

  // ---- Closing (view_close.cpp)
  // The window is going away: owned views close (all of them for a main window, else those not
  // unowned), the pump stops, the view is marked closed, the window-level handlers are told they
  // are detached, the owned views that want to are swept, the document is unloaded unasked and
  // the view's state is dropped. Runs once.
  virtual void close();
  // Closes the window of the view; a view without a window closes itself and leaves the registry.
  virtual void close_window();
  // Closes the registered views this view owns that want_sweep_close, newest first.
  virtual void sweep_child_views();
  // Whether an owned view closes when its owner sweeps; the base view does not.
  virtual bool wants_sweep_close() { return false; }
  bool close_started = false;

  // ---- Showing popups (view_show_popup.cpp; placement in popup_placement.h)
  // Shows the element in a popup window anchored to `anchor` (null for none). Modes 1 and 2 keep
  // the window on the work area (1 also leaves other popups open and the anchor unmarked), 3 is an
  // airborne element's window. The placement word and the point (view coordinates) say where;
  // kind 1 is an ordinary popup, 2 to 4 airborne windows. A shown popup is only placed again.
  // False when the anchor lies inside the popup or no window shows it; then the element is left
  // as it was.
  virtual bool show_popup(html::element* popup, html::element* anchor, int mode, uint32_t placement,
                          gool::geom::point_t<int> pt, int kind);
  // The window's side: a popup window (type `mode`) for the element that asks `place` for its
  // rectangle, at once and whenever it positions itself, and joins the child popup list; null when
  // none can be made, as in a view without a window.
  virtual html::popup* create_popup_window(html::element* popup, html::element* anchor, int mode,
                                           std::function<gool::geom::rect_t<int>()> place, int kind);

  // ---- Window sizing and transparency (view_sizing.cpp, window_update_scope.h)
  // Sizing modes 1 and 2 let on_sizing constrain a rectangle the user drags.
  virtual int sizing_mode() { return 1; }
  // Constrains the window rectangle dragged by the edge (a keypad code): the aspect ratio, else the
  // root's minimum and maximum sizes. True when it applied a rule.
  virtual bool on_sizing(int edge, gool::geom::rect_t<int>& r);
  // Switches the window to per-pixel transparency or back; the base view records it.
  virtual void set_layered(bool on) { layered = on ? 1 : 0; }

  // ---- Context menus, gestures and composition (view_context_menu.cpp, view_gesture.cpp,
  // view_ime.cpp)
  // The context-menu request at a view point; both coordinates negative for the menu key, which
  // then gets the point the menu opened at. True when a menu was shown.
  virtual bool on_context_menu(gool::geom::point_t<int>& pt);
  // The element the menu key opens a menu for: the innermost :current item under the first
  // focusable element from `start` (the focus when null); null when there is none.
  html::element* context_menu_target(html::element* start);
  using event_handler::on_gesture;
  // A gesture is starting at the point: fixes its target and answers the flags it wants.
  virtual bool on_gesture_request(gool::geom::point_t<int> pt, uint32_t& flags);
  // A step of the gesture (code, GESTURE_STATE_* flags, point, argument) for the target.
  virtual bool on_gesture(uint32_t code, uint32_t state, gool::geom::point_t<int> pt, double argument);
  tool::weak_handle<html::element> gesture_target;
  gool::geom::point_t<int> gesture_point{0, 0};
  double gesture_argument = 0;
  uint32_t gesture_time = 0;
  // Input-method text: kind 0 composing, 1 committed; the text is not copied.
  virtual bool on_ime_text(int kind, tool::wchars text, int32_t clause_start, int32_t clause_end, int32_t caret);

  // ---- Airborne elements (view_airborne.cpp): elements out of the flow, in the order of their
  // latest take-off, each with its context.
  struct airborne_entry {
    tool::handle<html::element> element;
    tool::handle<html::airborne_ctx> ctx;
  };
  tool::array<airborne_entry> airborne;
  // Takes the element off (again) at the point (view coordinates; in/out), with the size when
  // given, in mode 1 (inside the view), 2 (attached window), 3 (detached) or 4 (detached topmost),
  // the point designating the keypad position `anchor_point` of its border box (0: its content
  // origin).
  virtual void take_off(html::element* e, gool::geom::point_t<int>& pt, const gool::geom::point_t<int>* size,
                        int mode, int anchor_point);
  // Returns the element to the flow.
  virtual void land(html::element* e);
  // An element taken off inside the view that leaves its window's root or overlaps another shown
  // popup needs a window of its own.
  bool needs_own_window(html::element* e);
  // Where the airborne element stands in view coordinates; `cached_index` (0x80000000 not looked
  // up, -1 absent) saves the search of the list.
  gool::geom::point_t<int> airborne_position(html::element* e, int32_t& cached_index);
  // The context of an element airborne in this view; null otherwise.
  html::airborne_ctx* airborne_context(html::element* e);
  // Drops every airborne element's context (the view closes).
  void drop_airborne();

  // ---- State
  struct message {
    int subsystem = 0;
    int severity = 0;
    tool::wstring text;
  };

  tool::array<message> messages;
  bool closed = false;  // the view is closing: posted notices do nothing
  // No-update state: arriving images are stored without refreshing or telling the elements.
  bool no_update = false;

  tool::handle<html::element> hover_element;
  tool::handle<html::element> focus_element;
  tool::handle<html::element> capture_element;
  tool::handle<html::element> root_element;
  // The element whose tooltip is shown (null while none is), and the element every propagating
  // scroll event is offered to first unless it holds the target; both weak.
  tool::weak_handle<html::element> tooltip_owner;
  tool::weak_handle<html::element> scroll_capture;

  // ---- Command events (view_commands.cpp), delivered from the source up through the view.
  // A query, and when that is handled the command itself: its answer; false when the query was not
  // handled.
  bool exec_command(html::element* target, html::element* source, tool::wchars name, const tool::value& data);
  // One query: whether it was handled, and then the result the handlers gave (else undefined).
  bool query_command(html::document* d, html::element* source, tool::wchars name, const tool::value& data,
                     tool::value& result);
  tool::handle<html::style> default_style_;

  // True for a connected element of a document this view shows.
  bool shows(html::element* e);
  // The queued level of an element, 0 when it is not queued.
  uint32_t queued_kind(const html::element* e) const;
};

// The closure a size-change notice posts: tells the view's element_resized about a laid-out
// element and clears its notice flag; a closed view leaves the flag set. Holds the element.
class size_change_notifier : public view_closure {
 public:
  size_change_notifier(html::view* v, html::element* e);
  bool call();
  html::view* view;
  tool::handle<html::element> element;
};

// Evaluates a media condition chain for the document through the view (which may be null: then
// no function answers) and stores the result in the conduit; false without a document.
bool eval_media_chain(html::view* v, html::document* d, tool::eval::conduit* c);

// The view whose output html::debug_printf uses on this thread, or null.
html::view* current_view();
// Makes a view current on this thread for a scope.
class current_view_scope {
 public:
  explicit current_view_scope(html::view* v);
  ~current_view_scope();
  current_view_scope(const current_view_scope&) = delete;
  current_view_scope& operator=(const current_view_scope&) = delete;

 private:
  // Counted handles to the view made current and the one it replaced; the replaced one comes
  // back only while something else still holds it.
  tool::handle<html::view> made_current;
  tool::handle<html::view> saved;
};

// Formats a diagnostic with the formatting engine and hands it to the current view's output,
// else to the process-wide debug channel.
void debug_printf(int subsystem, int severity, const char* format, ...);

}  // namespace html
