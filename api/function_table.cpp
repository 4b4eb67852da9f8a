// The static function table: every slot in its fixed place. Slots whose families are not built
// yet stay null; reserved slots hold the one function answering 0.
#include "api/function_table.h"

#include <type_traits>

#include "api/asset_functions.h"
#include "api/element_event_functions.h"
#include "api/element_functions.h"
#include "api/element_geometry_functions.h"
#include "api/element_window_functions.h"
#include "api/event_firing.h"
#include "api/extension_libraries.h"
#include "api/graphics_table.h"
#include "api/node_functions.h"
#include "api/request_table.h"
#include "api/script_calls.h"
#include "api/value_functions.h"
#include "api/window_functions.h"

namespace api {

uintptr_t reserved_zero() { return 0; }

namespace {

// A value function behind a slot of exactly the slot's type, so that the host calls a function
// of the type it holds: VALUE and tool::value are one 16-byte record, and each argument passes
// as the engine's type.
template <typename To, typename From>
To engine_arg(From from) {
  if constexpr (std::is_same_v<To, From>) {
    return from;
  } else {
    static_assert(std::is_pointer_v<To> && std::is_pointer_v<From> &&
                  !std::is_function_v<std::remove_pointer_t<From>>);
    return reinterpret_cast<To>(from);
  }
}

template <auto Fn, typename Slot>
struct value_thunk;
template <auto Fn, typename R, typename... A>
struct value_thunk<Fn, R (*)(A...)> {
  template <typename ER, typename... E>
  static R pass(ER (*fn)(E...), A... a) {
    static_assert(sizeof...(E) == sizeof...(A));
    return R(fn(engine_arg<E>(a)...));
  }
  static R call(A... a) { return pass(Fn, a...); }
};

template <auto Fn, typename Slot>
void set_value_slot(Slot& slot) {
  static_assert(sizeof(VALUE) == sizeof(tool::value));
  slot = &value_thunk<Fn, Slot>::call;
}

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
  t.call = &call;
  t.eval = &eval;
  t.update_window = &update_window;
  t.reserved_20 = &reserved_zero;
  t.set_option = &set_option;
  t.get_ppi = &get_ppi;
  t.get_view_expando = &get_view_expando;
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
  t.fire_event = &fire_event;
  t.get_callback_param = &get_callback_param;
  t.post_callback = &post_callback;
  t.create_on_directx_window = &create_on_directx_window;
  t.render_on_directx_window = &render_on_directx_window;
  t.render_on_texture = &render_on_texture;
  t.reserved_172 = &reserved_zero;
  t.atom_value = &atom_value;
  t.atom_name = &atom_name;
  // Events and assets.
  t.set_global_asset = &set_global_asset;
  t.get_element_asset = &get_element_asset;
  t.reserved_177 = &reserved_zero;
  t.reserved_178 = &reserved_zero;
  t.element_unwrap = &element_unwrap;
  t.element_wrap = &element_wrap;
  t.node_unwrap = &node_unwrap;
  t.node_wrap = reinterpret_cast<decltype(t.node_wrap)>(&element_wrap);
  // Element geometry, scrolling, capture and popups.
  t.get_element_location = &get_element_location;
  t.scroll_to_view = &scroll_to_view;
  t.update_element = &update_element;
  t.refresh_element_area = &refresh_element_area;
  t.set_capture = &set_capture;
  t.release_capture = &release_capture;
  t.get_element_hwnd = &get_element_hwnd;
  t.show_popup = &show_popup;
  t.show_popup_at = &show_popup_at;
  t.hide_popup = &hide_popup;
  t.get_scroll_info = &get_scroll_info;
  t.set_scroll_pos = &set_scroll_pos;
  t.get_element_intrinsic_width = &get_element_intrinsic_width;
  t.get_element_intrinsic_height = &get_element_intrinsic_height;
  t.is_element_visible = &is_element_visible;
  t.is_element_enabled = &is_element_enabled;
  // Element timers, handlers, events, requests, input, values and scripts.
  t.set_timer = &set_timer;
  t.detach_event_handler = &detach_event_handler;
  t.attach_event_handler = &attach_event_handler;
  t.send_event = &send_event;
  t.post_event = &post_event;
  t.call_behavior_method = &call_behavior_method;
  t.request_element_data = &request_element_data;
  t.http_request = &http_request;
  t.traverse_ui_event = &traverse_ui_event;
  t.call_scripting_method = &call_scripting_method;
  t.call_scripting_function = &call_scripting_function;
  t.eval_element_script = &eval_element_script;
  t.attach_hwnd_to_element = &attach_hwnd_to_element;
  t.get_control_type = &get_control_type;
  t.set_element_value = &set_element_value;
  t.get_element_value = &get_element_value;
  t.get_expando = &get_expando;
  t.reserved_107 = &not_supported;
  t.reserved_108 = &not_supported;
  // Node family.
  t.node_add_ref = &node_add_ref;
  t.node_release = &node_release;
  t.node_from_element = &node_from_element;
  t.node_to_element = &node_to_element;
  t.node_first_child = &node_first_child;
  t.node_last_child = &node_last_child;
  t.node_next_sibling = &node_next_sibling;
  t.node_prev_sibling = &node_prev_sibling;
  t.node_parent = &node_parent;
  t.node_nth_child = &node_nth_child;
  t.node_child_count = &node_child_count;
  t.node_type = &node_type;
  t.node_get_text = &node_get_text;
  t.node_set_text = &node_set_text;
  t.node_insert = &node_insert;
  t.node_remove = &node_remove;
  t.create_text_node = &create_text_node;
  t.create_comment_node = &create_comment_node;
  // Element handles, navigation, content, attributes, style, states and tree changes.
  t.element_use = &element_use;
  t.element_unuse = &element_unuse;
  t.get_root_element = &get_root_element;
  t.get_focus_element = &get_focus_element;
  t.find_element = &find_element;
  t.get_child_count = &get_child_count;
  t.get_nth_child = &get_nth_child;
  t.get_parent_element = &get_parent_element;
  t.get_element_html = &get_element_html;
  t.get_element_text = &get_element_text;
  t.set_element_text = &set_element_text;
  t.get_attribute_count = &get_attribute_count;
  t.get_nth_attribute_name = &get_nth_attribute_name;
  t.get_nth_attribute_value = &get_nth_attribute_value;
  t.get_attribute_by_name = &get_attribute_by_name;
  t.set_attribute_by_name = &set_attribute_by_name;
  t.clear_attributes = &clear_attributes;
  t.get_element_index = &get_element_index;
  t.get_element_type = &get_element_type;
  t.get_element_type_cb = &get_element_type_cb;
  t.get_style_attribute = &get_style_attribute;
  t.set_style_attribute = &set_style_attribute;
  t.combine_url = &combine_url;
  t.select_elements = &select_elements;
  t.select_elements_w = &select_elements_w;
  t.select_parent = &select_parent;
  t.select_parent_w = &select_parent_w;
  t.set_element_html = &set_element_html;
  t.get_element_uid = &get_element_uid;
  t.get_element_by_uid = &get_element_by_uid;
  t.get_element_state = &get_element_state;
  t.set_element_state = &set_element_state;
  t.create_element = &create_element;
  t.clone_element = &clone_element;
  t.insert_element = &insert_element;
  t.detach_element = &detach_element;
  t.delete_element = &delete_element;
  t.sort_elements = &sort_elements;
  t.swap_elements = &swap_elements;
  t.get_highlighted_element = &get_highlighted_element;
  t.set_highlighted_element = &set_highlighted_element;
  // Value family: the engine's functions take the engine value, which VALUE lays out.
  set_value_slot<&value_init>(t.value_init);
  set_value_slot<&value_clear>(t.value_clear);
  set_value_slot<&value_compare>(t.value_compare);
  set_value_slot<&value_copy>(t.value_copy);
  set_value_slot<&value_isolate>(t.value_isolate);
  set_value_slot<&value_type>(t.value_type);
  set_value_slot<&value_string_data>(t.value_string_data);
  set_value_slot<&value_string_data_set>(t.value_string_data_set);
  set_value_slot<&value_int_data>(t.value_int_data);
  set_value_slot<&value_int_data_set>(t.value_int_data_set);
  set_value_slot<&value_int64_data>(t.value_int64_data);
  set_value_slot<&value_int64_data_set>(t.value_int64_data_set);
  set_value_slot<&value_float_data>(t.value_float_data);
  set_value_slot<&value_float_data_set>(t.value_float_data_set);
  set_value_slot<&value_binary_data>(t.value_binary_data);
  set_value_slot<&value_binary_data_set>(t.value_binary_data_set);
  set_value_slot<&value_elements_count>(t.value_elements_count);
  set_value_slot<&value_nth_element_value>(t.value_nth_element_value);
  set_value_slot<&value_nth_element_value_set>(t.value_nth_element_value_set);
  set_value_slot<&value_nth_element_key>(t.value_nth_element_key);
  set_value_slot<&value_enum_elements>(t.value_enum_elements);
  set_value_slot<&value_set_value_to_key>(t.value_set_value_to_key);
  set_value_slot<&value_get_value_of_key>(t.value_get_value_of_key);
  set_value_slot<&value_to_string>(t.value_to_string);
  set_value_slot<&value_from_string>(t.value_from_string);
  set_value_slot<&value_invoke>(t.value_invoke);
  set_value_slot<&value_native_functor_set>(t.value_native_functor_set);
  set_value_slot<&value_is_native_functor>(t.value_is_native_functor);
  // Sub-tables.
  t.get_graphics_api = &graphics_api;
  t.get_request_api = &request_api;
  // A script's library include loads script extension libraries from now on.
  install_script_libraries();
  return t;
}();

}  // namespace

const VelkinApi* function_table() { return &table; }

}  // namespace api
