// The static function table: every slot in its fixed place. Slots whose families are not built
// yet stay null; reserved slots hold the one function answering 0.
#include "api/function_table.h"

#include "api/window_functions.h"

namespace api {

uintptr_t reserved_zero() { return 0; }

namespace {

const VelkinApi table = [] {
  VelkinApi t{};
  t.version = 9;
  // Window and host family.
  t.class_name = &class_name;
  t.version_of = &version;
  t.data_ready = &data_ready;
  t.data_ready_async = &data_ready_async;
  t.proc = &proc;
  t.proc_nd = &proc_nd;
  t.load_file = &load_file;
  t.load_html = &load_html;
  t.set_callback = &set_callback;
  t.set_master_css = &set_master_css;
  t.append_master_css = &append_master_css;
  t.set_css = &set_css;
  t.set_media_type = &set_media_type;
  t.set_media_vars = &set_media_vars;
  t.get_min_width = &get_min_width;
  t.get_min_height = &get_min_height;
  t.update_window = &update_window;
  t.reserved_20 = &reserved_zero;
  t.set_option = &set_option;
  t.get_ppi = &get_ppi;
  t.render_cairo = &render_cairo;
  t.graphics_factory = &graphics_factory;
  t.text_factory = &text_factory;
  t.graphics_caps = &graphics_caps;
  t.set_home_url = &set_home_url;
  t.create_window = &create_window;
  t.setup_debug_output = &setup_debug_output;
  t.window_attach_event_handler = &window_attach_event_handler;
  t.window_detach_event_handler = &window_detach_event_handler;
  // Archives, the callback's parameter, host surfaces and atoms.
  t.open_archive = &open_archive;
  t.get_archive_item = &get_archive_item;
  t.close_archive = &close_archive;
  t.get_callback_param = &get_callback_param;
  t.create_on_directx_window = &create_on_directx_window;
  t.render_on_directx_window = &render_on_directx_window;
  t.render_on_texture = &render_on_texture;
  t.reserved_172 = &reserved_zero;
  t.atom_value = &atom_value;
  t.atom_name = &atom_name;
  t.reserved_177 = &reserved_zero;
  t.reserved_178 = &reserved_zero;
  return t;
}();

}  // namespace

const VelkinApi* function_table() { return &table; }

}  // namespace api
