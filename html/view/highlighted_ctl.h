// html::behavior::highlighted_ctl: the behaviour the inspector attaches to mark the element it
// shows. Without an inspector there is no highlight image, and the painters that would draw it
// (highlighted selections) keep to their colours.
#pragma once

#include "html/view/ctl.h"

namespace gool {
class image;
}

namespace html::behavior {

class highlighted_ctl : public html::ctl {
 public:
  // The highlight image: none until an inspector supplies one.
  static gool::image* get_image() { return nullptr; }
};

}  // namespace html::behavior
