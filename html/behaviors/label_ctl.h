// html::behavior::label ("label"): forwards hover, press and click to the control it labels: the
// nearest element whose id or name is its "for" text, else its first child control. The click
// reaches the control as behaviour method 0, so a labelled check box changes state through its
// own click handling; the label posts nothing itself.
#pragma once

#include "html/view/ctl.h"

namespace html::behavior {

class label : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::label"); }
  tool::chars name() const override { return tool::chars("label"); }
  int control_kind() override { return 38; }
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // The labelled control, or null.
  static html::element* target(html::element* e);
};

}  // namespace html::behavior
