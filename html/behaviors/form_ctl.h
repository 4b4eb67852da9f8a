// html::behavior::form_ctl: the behaviour behind "form". It gathers the values of the named
// controls inside its element into one map (named groups as nested maps), applies such a map,
// resets to the last map set, and submits the values as an HTML request: on submit and reset
// buttons, ENTER and ESC, and script calls. Changes of its controls become one FORM_VALUE_CHANGED.
#pragma once

#include <cstdint>

#include "html/view/ctl.h"
#include "tool/array.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html::behavior {

class form_ctl : public html::ctl {
 public:
  static constexpr int kind = 27;
  // Control kinds the collection looks at.
  static constexpr int kind_button = 5, kind_radio = 7, kind_file = 24;
  // Units of a string value that names a local file to upload, and of the name keys.
  static constexpr uint32_t file_units = 0xFFFE, name_units = 0xFFFF;
  static constexpr uint32_t key_enter = 13, key_escape = 27;

  form_ctl() { subscriptions = 0xFFFFFFDFu; }
  ~form_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::form_ctl"); }
  vom_passport_t* asset_get_passport() override;

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("form"); }
  int control_kind() override { return kind; }
  bool is_control() const override { return false; }
  bool attached(html::view* v, html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  html::element* reconciliation_target(html::view*, html::element* e) override { return e; }
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;

  // Collects the values below the root into `out` (a new map); the submitter's value is true.
  void collect_values(html::view* v, html::element* root, tool::value& out, html::element* submitter,
                      bool skip_undefined);
  // Applies a values map to the controls below the root.
  void apply_values(html::view* v, html::element* root, const tool::value& map);
  // Sends FORM_SUBMIT with the values collected for the submitter; the submission itself runs
  // when the event reaches the form unhandled.
  bool submit(html::view* v, html::element* form, html::element* submitter);
  // Sends FORM_RESET with the initial values.
  bool reset(html::view* v, html::element* form);
  // Builds and issues the request for the values.
  void perform_submission(html::view* v, html::element* form, const tool::value& values);

  // Queues FORM_VALUE_CHANGED unless this burst's notice is queued already.
  void queue_change(html::view* v, html::element* form, html::element* source);

  html::element* element = nullptr;
  tool::value initial;
  uint8_t multipart = 0;
  uint8_t change_queued = 0;
  // The file paths the last collection took from file-selection controls, by top-level key: only
  // these may become file parts of a submission.
  tool::array<std::pair<tool::wstring, tool::wstring>> chosen_files;
};

void register_form_maker();

}  // namespace html::behavior
