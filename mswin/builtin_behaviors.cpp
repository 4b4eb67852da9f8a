// The built-in behaviour factories: one per built-in name, registered in a fixed order; each makes
// what the maker set for its name makes (html/view/behavior_makers.h), nothing while none is set.
#include <mutex>

#include "html/behaviors/accordion_ctl.h"
#include "html/behaviors/button_makers.h"
#include "html/behaviors/calendar_ctl.h"
#include "html/behaviors/column_resizer_ctl.h"
#include "html/behaviors/date_ctl.h"
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/fileicon_ctl.h"
#include "html/behaviors/frame_makers.h"
#include "html/behaviors/htmlarea_ctl.h"
#include "html/behaviors/layer_ctl.h"
#include "html/behaviors/marquee_ctl.h"
#include "html/behaviors/masked_edit_ctl.h"
#include "html/behaviors/media/lottie_ctl.h"
#include "html/behaviors/media/video_ctl.h"
#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/numeric_ctl.h"
#include "html/behaviors/output_ctl.h"
#include "html/behaviors/pager_ctl.h"
#include "html/behaviors/progress_ctl.h"
#include "html/behaviors/plaintext_ctl.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/scrollbar_ctl.h"
#include "html/behaviors/select_ctl.h"
#include "html/behaviors/slider_ctl.h"
#include "html/behaviors/swipe_ctl.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/behaviors/time_ctl.h"
#include "html/behaviors/vlist_ctl.h"
#include "html/behaviors/windowed_element.h"
#include "html/dom/name_tables.h"
#include "html/view/behavior_makers.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "mswin/application.h"
#include "mswin/print_view.h"
#include "mswin/shell_image.h"

namespace mswin {

namespace {

constexpr const char* builtin_names[] = {
    "clickable", "button", "check", "radio", "switch", "label", "toggle",
    "frame", "history", "frame-set", "form", "style-bag",
    "hyperlink", "htmlarea",
    "textarea", "edit", "password",
    "select", "select-multiple", "select-checkmarks", "tree", "tree-view", "tree-checkmarks",
    "dropdown-select", "dropdown-multi-select",
    "file-icon", "shell-icon", "file-thumbnail",
    "calendar", "date", "time",
    "masked-edit", "slider", "progress",
    "menu-bar", "menu", "popup-menu", "popup-selector",
    "number", "integer", "decimal",
    "swipe", "swipe-touch", "scroll-bar", "column-resizer", "expandable-list", "collapsible-list",
    "virtual-list",
    "layer", "sticky-scroll", "marquee",
    "lottie", "richtext", "plaintext", "output", "video", "custom-video",
    "pager", "page-box", "page-content-box",
    "reactor",
    // Registered by the application's constructor after the window classes.
    "windowed",
};
constexpr size_t windowed_index = std::size(builtin_names) - 1;
static_assert(std::size(builtin_names) == 62);

// A name registered so that it is known, whose factory never makes a behaviour: an element asking
// for it goes on to the host's resolver.
constexpr tool::chars name_only = tool::chars("sticky-scroll");

class builtin_factory : public html::ctl_factory {
 public:
  explicit builtin_factory(tool::chars name) : html::ctl_factory(name) {}
  tool::handle<html::ctl> create(html::element* e) override {
    if (name.view() == name_only) return nullptr;
    html::behavior_maker make = html::find_behavior_maker(name.view());
    return make ? make(e) : nullptr;
  }
};

void register_builtin(const char* name) {
  html::ctl_factory::register_factory(new builtin_factory(tool::chars(name)));
}

}  // namespace

void application::register_behaviors() {
  static std::once_flag once;
  std::call_once(once, [] {
    html::ensure_name_tables();
    for (size_t i = 0; i < windowed_index; ++i) register_builtin(builtin_names[i]);
    // The controls implemented in html/ set the makers their factories use.
    html::behavior::register_textarea_maker();
    html::behavior::register_edit_makers();
    html::behavior::register_button_makers();
    html::behavior::register_masked_edit_maker();
    html::behavior::register_slider_maker();
    html::behavior::register_number_makers();
    html::behavior::register_progress_maker();
    html::behavior::register_scrollbar_maker();
    html::behavior::register_calendar_maker();
    html::behavior::register_date_maker();
    html::behavior::register_time_maker();
    html::behavior::register_output_maker();
    html::behavior::register_menu_makers();
    html::behavior::register_select_makers();
    html::behavior::register_htmlarea_maker();
    html::behavior::register_richtext_maker();
    html::behavior::register_plaintext_maker();
    html::behavior::register_accordion_makers();
    html::behavior::register_column_resizer_maker();
    html::behavior::register_vlist_maker();
    html::behavior::register_marquee_maker();
    html::behavior::register_lottie_maker();
    html::behavior::register_swipe_makers();
    html::behavior::register_layer_maker();
    html::behavior::register_frame_factories();
    html::behavior::register_video_makers();
    html::behavior::register_file_icon_factories();
    html::behavior::register_print_factories();
    install_printer_selection();
    html::behavior::set_thumbnail_starter(mswin::start_shell_image_task);
    html::behavior::register_windowed_element_maker();
  });
}

void register_windowed_behavior() { register_builtin(builtin_names[windowed_index]); }

tool::slice<const char*> application::builtin_behavior_names() {
  return tool::slice<const char*>(builtin_names, std::size(builtin_names));
}

}  // namespace mswin
