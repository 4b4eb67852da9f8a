// ext_ctl: the behaviour that carries a host's element procedure and its tag. The engine treats
// it like any native behaviour; each event group it takes goes to the procedure with that group's
// record (velkin_behavior.h), and only the fields listed there are written back to the event.
#pragma once

#include "html/view/ctl.h"
#include "html/view/method_params.h"
#include "tool/string.h"
#include "velkin.h"

namespace api {

// A method call that a host started with its own record, handed to procedures as it is.
struct host_method_params : html::method_params {
  explicit host_method_params(METHOD_PARAMS* r) : html::method_params(r ? r->method_id : 0), record(r) {}
  METHOD_PARAMS* record;
};

// The value methods of a control in engine form: 253 reads `value`, 254 offers it.
struct value_method_params : html::method_params {
  explicit value_method_params(uint32_t id) : html::method_params(id) {}
  tool::value value;
};
struct is_empty_method_params : html::method_params {
  is_empty_method_params() : html::method_params(IS_EMPTY_METHOD) {}
  bool is_empty = false;
};

class ext_ctl : public html::ctl {
 public:
  // A named behaviour subscribes to every group (0xFFFF); one attached through the table takes
  // the caller's mask and no name.
  ext_ctl(tool::chars name, ElementEventProc proc, void* tag, uint32_t mask);
  ~ext_ctl() override = default;
  tool::chars type_name() const override { return tool::chars("ext_ctl"); }
  tool::chars name() const override { return behavior_name.view(); }

  // Attaching asks the procedure for its subscription, then tells it it is attached; detaching
  // tells it it is detached.
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;

  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_scroll(html::view* v, html::element* e, html::event_scroll& evt) override;
  bool on_gesture(html::view* v, html::element* e, html::event_gesture& evt) override;
  bool on_exchange(html::view* v, html::element* e, html::event_exchange& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) override;
  bool on_size(html::view* v, html::element* e) override;
  bool on_method(html::view* v, html::element* e, html::method_params& p) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_data_arrived(html::view* v, html::element* e, html::request* rq) override;
  bool draw_background(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_foreground(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_outline(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool is_focusable(html::element*) override { return (subscriptions & HANDLE_FOCUS) != 0; }

  // The object model's queries, asked of the procedure (group 0x8000); null when it declines.
  vom_passport_t* asset_get_passport() override;
  vom_asset_t* host_asset();
  // The host's asset (with a reference) for the window-level handler asset interface.
  int32_t asset_get_interface(const char* name, void** out) override;

  // Whether this behaviour carries that procedure and tag.
  bool carries(ElementEventProc p, void* t) const { return proc == p && tag == t; }

  tool::string behavior_name;
  ElementEventProc proc;
  void* tag;
  html::element* attached_to = nullptr;  // not counted: the element or view's root holds us

 private:
  // Calls the procedure with the element held; false without a procedure.
  bool call(html::element* e, uint32_t group, void* record);
  bool draw_layer(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at, uint32_t layer);
};

}  // namespace api
