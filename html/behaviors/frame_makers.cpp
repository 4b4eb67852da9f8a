// Sets the makers of the frame family in their fixed order.
#include "html/behaviors/frame_makers.h"

#include "html/behaviors/form_ctl.h"
#include "html/behaviors/frame_ctl.h"
#include "html/behaviors/frameset_ctl.h"
#include "html/behaviors/history_ctl.h"
#include "html/behaviors/hyperlink_ctl.h"
#include "html/behaviors/style_bag_ctl.h"

namespace html::behavior {

void register_frame_factories() {
  register_frame_maker();
  register_history_maker();
  register_frame_set_maker();
  register_form_maker();
  register_style_bag_maker();
  register_hyperlink_maker();
}

}  // namespace html::behavior
