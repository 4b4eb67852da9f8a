// html::ctl: the base of behaviours, the native controls and helpers attached to an element or,
// as window-level handlers, to a view. The behaviours of one element (like the window-level
// handlers of a view) form a singly linked chain through counted `next` links; each receives the
// event groups of its mask through the event-handler operations. Painting asks each behaviour of
// an element's chain to draw the element, or one of its layers, before the default painter does;
// the base draws nothing and answers false, so that the default painter runs. A behaviour is also
// an object-model asset whose count is the resource's.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/dom_types.h"
#include "html/view/event.h"
#include "html/view/event_handler.h"
#include "tool/asset.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace gool {
class graphics;
class image;
}  // namespace gool

namespace html {

class element;
class request;
class view;
class view_selection;
struct method_params;

// The asset interface name under which a behaviour hands itself out.
inline constexpr const char* behavior_asset_interface = VOM_BEHAVIOR_INTERFACE;

class ctl : public Velkin::om::asset<ctl>, public event_handler, public virtual tool::resource {
 public:
  ctl() = default;
  ~ctl() override;
  tool::chars type_name() const override { return tool::chars("html::ctl"); }

  // ---- The asset face: counted by the resource's count.
  int32_t asset_add_ref() override { return add_ref(); }
  int32_t asset_release() override { return release(); }
  // 1 with the behaviour (and a reference) for behavior_asset_interface; 0, `out` untouched,
  // for any other name.
  int32_t asset_get_interface(const char* name, void** out) override;

  // ---- Identity
  // The behaviour's name, as "window-frame"; empty in the base.
  virtual tool::chars name() const { return tool::chars(); }
  // Host behaviours answer true: by name they go second in a chain whose head answers false.
  virtual bool is_auxiliary() const { return false; }
  // True keeps the behaviour when a behaviour of its name is detached by name.
  virtual bool keep_on_detach() const { return false; }
  // Whether an element whose first behaviour this is counts as an input control.
  virtual bool is_control() const { return true; }

  // ---- Chain membership
  // Joining an element's chain (or the view's window-level chain, with the document root as the
  // element). An element behaviour answering false is detached again.
  virtual bool attached(html::view*, html::element*) { return true; }
  virtual void detached(html::view*, html::element*) {}
  // The chain changed after a style change ("behavior" names, display or rendering).
  virtual void on_behaviors_changed(html::view*, html::element*) {}
  // The element's "lang" ("theme") attribute was set or removed.
  virtual void on_lang_changed(html::view*, html::element*) {}
  virtual void on_theme_changed(html::view*, html::element*) {}
  // The element dropped its resolved style; only the first behaviour of the chain is told.
  virtual void on_style_reset(html::element*) {}
  // A script collection moved objects: each script value word the behaviour holds is passed to
  // `forward` (with `ctx`), which rewrites it in place.
  using forward_word_fn = void (*)(void* ctx, uint64_t& word);
  virtual void forward_script_values(forward_word_fn /*forward*/, void* /*ctx*/) {}

  // ---- Queries the element's chain asks, first to last
  // The caret rectangle in the element's coordinates; editors answer theirs.
  virtual bool get_caret_rect(html::view*, html::element*, gool::geom::rect_t<int>&) { return false; }
  // Whether the behaviour edits the element's content; editors answer true unless read-only.
  virtual bool edits_content(html::element*) { return false; }
  // The behaviour's selection; editors answer theirs.
  virtual html::view_selection* get_selection() { return nullptr; }
  // Whether the element counts as empty: true with the answer in `out` when the behaviour knows
  // (an editor by its text), false to leave it to the element's children.
  virtual bool is_empty(html::element*, bool& /*out*/) { return false; }
  // The width (height) the behaviour gives the element when its size is `auto`; false for none.
  virtual bool get_intrinsic_width(html::view*, html::element*, int32_t& /*out*/) { return false; }
  virtual bool get_intrinsic_height(html::view*, html::element*, int32_t& /*out*/) { return false; }

  // ---- Operations the element and the view call
  virtual bool on_timer(html::view*, html::element*, uint32_t /*id*/) { return false; }
  // The element timer with its full id and kind (2 for the host's timers); the base passes it on
  // to on_timer.
  virtual bool on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t /*kind*/) {
    return on_timer(v, e, uint32_t(id));
  }
  // The value's text when the value is defined.
  virtual bool get_text(html::view* v, html::element* e, tool::wstring& out);
  // The text accessibility reports as the element's value: the value's text when the value is
  // defined; `out` is left alone otherwise.
  virtual bool get_accessible_value(html::view* v, html::element* e, tool::wstring& out);
  // Method id 255 goes to on_script_call first; what it declines, and every other id, to
  // on_method.
  virtual bool on_method_call(html::view* v, html::element* e, html::method_params& p);
  virtual bool on_method(html::view*, html::element*, html::method_params&) { return false; }
  virtual bool on_script_call(html::view*, html::element*, tool::chars /*name*/, int /*argc*/,
                              const tool::value* /*argv*/, tool::value& /*result*/) {
    return false;
  }
  // Content the behaviour keeps itself: true takes the text (the markup) in place of children.
  virtual bool set_text(html::view*, html::element*, tool::wchars) { return false; }
  virtual bool set_html(html::view*, html::element*, tool::bytes) { return false; }
  // The control kind the behaviour gives its element; 1 means none of its own.
  virtual int control_kind() { return 1; }
  // The element holding the options the behaviour offers for its element (a list it pops up, for
  // one); null when it has none.
  virtual html::element* options_element(html::view*, html::element*) { return nullptr; }
  // The element whose children a morph of the element's content reconciles; null for none.
  virtual html::element* reconciliation_target(html::view*, html::element* e) { return e; }
  // An image the element requested has arrived.
  virtual void image_arrived(html::view*, html::element*, gool::image*) {}
  // A completed request of the element (DATA_ARRIVED group); true takes it.
  virtual bool on_data_arrived(html::view*, html::element*, html::request*) { return false; }
  // A request of the element or of an element below it, before it is loaded (DATA_ARRIVED group).
  virtual bool on_data_request(html::view*, html::element*, html::request*) { return false; }
  virtual bool on_size(html::view*, html::element*) { return false; }
  // Part of the element's area (view coordinates) is to be repainted; only the first behaviour
  // of an element that paints the whole element itself (flag_whole_paint) is told.
  virtual void on_invalidate(html::element*, const gool::geom::rect_t<int>& /*area*/) {}
  // A notification of the element through the view's notify_behaviors; every behaviour hears it.
  virtual void on_notify(html::view*, html::element*) {}
  // Reacts to attribute id 30 ("value") only: its text becomes the value.
  virtual void on_attribute_change(html::view* v, html::element* e, int attribute_id);

  // Each answers true when the behaviour painted what was asked (the whole element, or its
  // background, content, foreground or outline) at the point where the element's box begins.
  virtual bool draw(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) { return false; }
  virtual bool draw_foreground(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  virtual bool draw_background(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  virtual bool draw_content(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  virtual bool draw_outline(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  // The image the behaviour shows in front of the element's content in place of the style's;
  // null leaves the style's.
  virtual gool::image* foreground_image(html::view*, html::element*) { return nullptr; }

  virtual bool is_focusable(html::element*) { return false; }

  // ---- Accessibility, asked by the element first to last
  // The behaviour lists the element's accessible children itself: true keeps its list.
  virtual bool accessible_children(html::element*, html::node_list&) { return false; }
  virtual bool is_accessible_object(html::view*, html::element*) { return false; }
  // May adjust the element's state word; true ends the walk.
  virtual bool accessible_state(html::view*, html::element*, uint64_t&) { return false; }
  // True with the element that has the accessible focus in `out`.
  virtual bool accessible_focus(html::view*, html::element*, html::element*& /*out*/) { return false; }
  virtual bool set_value(html::view*, html::element*, const tool::value&) { return false; }
  virtual bool get_value(html::view*, html::element*, tool::value&) { return false; }

  // ---- State helpers
  // A "current" or "checked" request for the target, offered to the behaviours of the target and
  // of each owner or parent (`visited`); true takes it over. A behaviour may change the bits. The
  // base sets (clears) the bits on the target through the view's state rules and answers that.
  virtual bool set_element_state(html::view* v, html::element* visited, html::element* target, uint64_t* bits);
  virtual bool clear_element_state(html::view* v, html::element* visited, html::element* target, uint64_t* bits);
  // Sets (clears) state bits of the element through its restyling state rules.
  virtual bool set_state(html::view* v, html::element* e, uint64_t bits);
  virtual bool clear_state(html::view* v, html::element* e, uint64_t bits);
  // Whether the element or an ancestor is read-only (disabled). Editable is neither, asked through
  // the two overridable queries, so a behaviour that is always read-only is never editable.
  virtual bool is_readonly(html::element* e) { return element_readonly(e); }
  virtual bool is_disabled(html::element* e) { return element_disabled(e); }
  bool is_editable(html::element* e) { return !is_disabled(e) && !is_readonly(e); }
  // The element's own answers, without any behaviour's say.
  static bool element_readonly(html::element* e);
  static bool element_disabled(html::element* e);
  // The body several controls share for reconciliation_target and options_element: the element.
  static html::element* element_itself(html::view*, html::element* e) { return e; }

  // ---- Fields
  tool::handle<ctl> next;                  // the next behaviour of the chain
  uint32_t subscriptions = 0xFFFFFFDFu;    // event groups received: all but SIZE
};

// The shared names of the editing commands.
namespace commands {
const tool::wstring& edit_undo();
const tool::wstring& edit_redo();
const tool::wstring& edit_cut();
const tool::wstring& edit_copy();
const tool::wstring& edit_paste();
const tool::wstring& edit_paste_text();
const tool::wstring& edit_selectall();
const tool::wstring& edit_delete_next();
const tool::wstring& edit_delete_prev();
const tool::wstring& edit_delete_word_next();
const tool::wstring& edit_delete_word_prev();
const tool::wstring& edit_delete_line_start();
}  // namespace commands

}  // namespace html
