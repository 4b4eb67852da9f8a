// html::behavior::frame_ctl: the behaviour behind "frame". It hosts a nested document as the
// element's only element child: loads it from "src", from script or from a link clicked inside it,
// replaces it in a fixed order of notices, lets a "history" ancestor keep replaced documents
// alive, resolves link targets to other frames and gives the nested document its own media
// variables. Script access, saving and the variables' calls are in frame_script.cpp.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/element.h"
#include "html/dom/media_vars_provider.h"
#include "html/view/ctl.h"
#include "html/view/method_params.h"
#include "tool/async/request.h"
#include "tool/dictionary.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {
class document;
}  // namespace html

namespace html::behavior {

// Behaviour method 254: the history swap. The caller passes the state to show; the frame writes
// back the state it gave up.
inline constexpr uint32_t METHOD_FRAME_STATE = 254;
struct frame_state_params : html::method_params {
  frame_state_params() : html::method_params(METHOD_FRAME_STATE) {}
  tool::handle<html::element> document;
  tool::handle<html::element> focus;
  gool::geom::point_t<int> scroll{0, 0};
  gool::geom::point_t<int> size{0, 0};
};

class frame_ctl : public html::ctl, public html::media_vars_provider {
 public:
  // The control kind frames report.
  static constexpr int kind = 31;
  // Element flag under which loads skip the content transition.
  static constexpr uint32_t flag_no_transition = 0x1000000;
  // Document-element flag: the body holds many children.
  static constexpr uint32_t flag_large_content = 0x1000;
  // The notice a document sends itself after "beforeunload".
  static constexpr uint32_t own_unload_notice = 200;

  frame_ctl() { subscriptions = 0xFFFFFFFFu; }
  ~frame_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::frame_ctl"); }
  vom_passport_t* asset_get_passport() override;

  // ---- html::ctl
  tool::chars name() const override;
  int control_kind() override { return kind; }
  bool is_control() const override { return false; }
  bool attached(html::view* v, html::element* e) override;
  void on_attribute_change(html::view* v, html::element* e, int attribute_id) override;
  bool is_focusable(html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool on_size(html::view* v, html::element* e) override;
  bool on_data_request(html::view* v, html::element* e, html::request* rq) override;
  bool on_data_arrived(html::view* v, html::element* e, html::request* rq) override;
  bool on_method(html::view* v, html::element* e, html::method_params& p) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // ---- html::media_vars_provider
  bool media_var(tool::chars name, tool::value& out) override;

  // The URL of the sheet applied to every loaded document ("-content-style" resolved against the
  // frame element's document); empty for none.
  virtual tool::string content_style_url(html::element* e);

  // ---- Shared with the derived boxes and the script interface
  // The nested document: the first element child when it is a document; null otherwise.
  static html::document* get_document(html::element* frame);
  // Loads markup now, or through the element's content transition when animations run.
  bool load_html(html::view* v, html::element* frame, tool::chars url, tool::bytes markup);
  // The replacement proper; false when the markup parsed to nothing (or a replacement run by
  // the transition never ran). A load the page refuses answers false and keeps the old document.
  bool replace_document(html::view* v, html::element* frame, tool::chars url, tool::bytes markup);
  // Unloads the nested document: "beforeunload", "unload", then it leaves the frame.
  static void unload_document(html::view* v, html::element* frame);
  // Requests "src" resolved against the frame element's document as the pending document.
  void load_src(html::view* v, html::element* frame);
  // An HTML request for the URL with the element as requester (the link as initiator when given).
  static bool request_document(html::view* v, html::element* requester, tool::chars url,
                               html::element* initiator = nullptr);
  // The URL resolved against the frame element's own document.
  static tool::string resolve(html::element* frame, tool::chars url);
  // Where named link targets are looked up: the nearest "history" element, else the nearest
  // "frame" element (both from the frame element up), else the view's root document.
  static html::element* link_target_root(html::view* v, html::element* frame);
  // Link navigation for a clicked link inside the nested document; true when handled.
  bool follow_link(html::view* v, html::element* frame, html::element* link);
  // The history swap: shows the state of the block and writes back the state given up.
  bool swap_state(html::view* v, html::element* frame, frame_state_params& s);

  // ---- Script interface (frame_script.cpp)
  // The nested content as UTF-8 markup after the byte-order mark.
  static tool::array<tool::byte> serialize(html::element* frame);
  // Merges the map into the variables (emptied first with `reset`) and re-evaluates the media
  // queries of the nested documents; false when the value is no map or there is no view.
  bool merge_media_vars(html::view* v, html::element* frame, const tool::value& map, bool reset);
  tool::value media_vars_value() const;

  tool::dictionary<tool::string, tool::value> media_vars;
  tool::handle<html::request> pending_request;
  tool::handle<html::request> loaded_request;
  uint8_t debug = 0;
  html::element* element = nullptr;
};

// Sets the maker of "frame".
void register_frame_maker();

}  // namespace html::behavior
