/* The engine's public interface for hosts and extension libraries (C11 and C++20): handles and
   records, the host callback's notifications, and the function table VelkinFunctionTable()
   hands out. Every record is laid out with fixed offsets that the checks below pin down; the
   engine builds on these same definitions. */
#ifndef VELKIN_H
#define VELKIN_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "velkin_asset.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types */
typedef char16_t VWCHAR;   /* UTF-16 code unit */
typedef uint32_t VBOOL;    /* 0 or 1, 32 bits */
typedef struct HWINDOW__* HWINDOW;   /* a window of the window layer, opaque */
typedef struct HELEMENT__* HELEMENT; /* an element */
typedef struct HNODE__* HNODE;       /* a node of any kind */
typedef struct HREQUEST__* HREQUEST; /* a resource request */
typedef struct HARCHIVE__* HARCHIVE; /* an archive opened over the caller's bytes */
typedef intptr_t LRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;

typedef struct RECT { int32_t left, top, right, bottom; } RECT;
typedef struct POINT { int32_t x, y; } POINT;
typedef struct SIZE { int32_t cx, cy; } SIZE;

/* The engine value: 16 bytes {type, units, payload}; handle it only through the value slots. */
typedef struct VALUE {
  uint32_t t;
  uint32_t u;
  uint64_t d;
} VALUE;

/* Value types. */
enum VALUE_TYPE {
  T_UNDEFINED = 0, T_NULL = 1, T_BOOL = 2, T_INT = 3, T_FLOAT = 4, T_STRING = 5, T_DATE = 6,
  T_CURRENCY = 7, T_LENGTH = 8, T_ARRAY = 9, T_MAP = 10, T_FUNCTION = 11, T_BYTES = 12,
  T_OBJECT = 13, T_DOM_OBJECT = 14, T_RESOURCE = 15, T_RANGE = 16, T_DURATION = 17, T_ANGLE = 18,
  T_COLOR = 19, T_ENUM = 20, T_ASSET = 21
};

/* Receivers: the data is valid only during the call. */
typedef void (*LPCWSTR_RECEIVER)(const VWCHAR* str, uint32_t str_length, void* param);
typedef void (*LPCSTR_RECEIVER)(const char* str, uint32_t str_length, void* param);
typedef void (*LPCBYTE_RECEIVER)(const uint8_t* bytes, uint32_t num_bytes, void* param);

/* Element procedures and the records of each event group. */
#include "velkin_behavior.h"

/* ---- Host callback and its notifications */
enum VELKIN_NOTIFICATION {
  VELKIN_LOAD_DATA = 1,
  VELKIN_DATA_LOADED = 2,
  VELKIN_ATTACH_BEHAVIOR = 4,
  VELKIN_ENGINE_DESTROYED = 5,
  VELKIN_POSTED_NOTIFICATION = 6,
  VELKIN_GRAPHICS_CRITICAL_FAILURE = 7
};

/* Answers to VELKIN_LOAD_DATA. */
enum VELKIN_LOAD_DATA_RESULT {
  LOAD_OK = 0,      /* the engine loads the resource itself */
  LOAD_DISCARD = 1, /* settled with no data */
  LOAD_DELAYED = 2, /* the host completes the request later */
  LOAD_MYSELF = 3   /* the host completes the request itself (data_ready_async or the request table) */
};

/* Resource types of requests. */
enum VELKIN_RESOURCE_TYPE {
  RT_DATA_HTML = 0, RT_DATA_IMAGE = 1, RT_DATA_STYLE = 2, RT_DATA_CURSOR = 3, RT_DATA_SCRIPT = 4,
  RT_DATA_RAW = 5, RT_DATA_FONT = 6, RT_DATA_SOUND = 7
};

typedef struct VELKIN_CALLBACK_NOTIFICATION {
  uint32_t code;
  uint32_t reserved0;
  HWINDOW hwnd;
} VELKIN_CALLBACK_NOTIFICATION;

typedef struct VELKIN_LOAD_DATA_NOTIFICATION {
  uint32_t code;
  uint32_t reserved0;
  HWINDOW hwnd;
  const VWCHAR* uri;
  const uint8_t* out_data;    /* in/out */
  uint32_t out_data_size;     /* in/out */
  uint32_t data_type;
  HREQUEST request_id;
  HELEMENT principal;
  HELEMENT initiator;
} VELKIN_LOAD_DATA_NOTIFICATION;

typedef struct VELKIN_DATA_LOADED_NOTIFICATION {
  uint32_t code;
  uint32_t reserved0;
  HWINDOW hwnd;
  const VWCHAR* uri;
  const uint8_t* data;   /* in/out: both zero discards the data */
  uint32_t data_size;    /* in/out */
  uint32_t data_type;
  uint32_t status;
  uint32_t reserved1;
} VELKIN_DATA_LOADED_NOTIFICATION;

typedef struct VELKIN_ATTACH_BEHAVIOR_NOTIFICATION {
  uint32_t code;
  uint32_t reserved0;
  HWINDOW hwnd;
  HELEMENT element;
  const char* behavior_name;
  ElementEventProc element_proc; /* out */
  void* element_tag;               /* out */
} VELKIN_ATTACH_BEHAVIOR_NOTIFICATION;

typedef struct VELKIN_ENGINE_DESTROYED_NOTIFICATION {
  uint32_t code;
  uint32_t reserved0;
  HWINDOW hwnd;
} VELKIN_ENGINE_DESTROYED_NOTIFICATION;

typedef struct VELKIN_POSTED_NOTIFICATION_RECORD {
  uint32_t code;
  uint32_t reserved0;
  HWINDOW hwnd;
  uint64_t wparam;
  uint64_t lparam;
} VELKIN_POSTED_NOTIFICATION_RECORD;

typedef struct VELKIN_GRAPHICS_CRITICAL_FAILURE_NOTIFICATION {
  uint32_t code;
  uint32_t reserved0;
  HWINDOW hwnd;
} VELKIN_GRAPHICS_CRITICAL_FAILURE_NOTIFICATION;

/* (notification record, parameter) -> answer; only codes 1, 2 and 4 read it. */
typedef uint32_t (*VelkinHostCallback)(VELKIN_CALLBACK_NOTIFICATION* pns, void* callback_param);

/* Behaviour libraries export "VelkinBehaviorFactory" of this type. */
typedef int32_t (*VelkinBehaviorFactoryFn)(const char* name, HELEMENT he, ElementEventProc* proc,
                                         void** tag);

/* Creation flags of create_window. */
enum VELKIN_CREATE_WINDOW_FLAGS {
  SW_CHILD = 0x01, SW_TITLEBAR = 0x02, SW_RESIZEABLE = 0x04, SW_TOOL = 0x08, SW_CONTROLS = 0x10,
  SW_GLASSY = 0x20, SW_ALPHA = 0x40, SW_MAIN = 0x80, SW_POPUP = 0x100, SW_ENABLE_DEBUG = 0x200,
  SW_OWNS_VM = 0x400
};

/* A host's window procedure, called after the engine's; *handled set stops the default. */
typedef LRESULT (*VelkinWindowDelegate)(HWINDOW hwnd, uint32_t msg, WPARAM wparam, LPARAM lparam,
                                        void* param, VBOOL* handled);
/* (parameter, subsystem, severity, text, length) */
typedef void (*VelkinDebugOutput)(void* param, uint32_t subsystem, uint32_t severity,
                                  const VWCHAR* text, uint32_t text_length);

/* ---- Records of the element and event functions */
typedef struct REQUEST_PARAM {
  const VWCHAR* name;
  const VWCHAR* value;
} REQUEST_PARAM;

typedef struct EVENT_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT he_target;
  HELEMENT he_source;
  uintptr_t reason;
  VALUE data;
  const VWCHAR* name;
} EVENT_PARAMS;

/* Records of traverse_ui_event: kind 1 mouse, 2 key. */
typedef struct UI_MOUSE_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  POINT pos;
  POINT pos_view;
  uint32_t button_state;
  uint32_t alt_state;
} UI_MOUSE_PARAMS;

typedef struct UI_KEY_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  uint32_t key_code;
  uint32_t alt_state;
} UI_KEY_PARAMS;

typedef int32_t (*SELECT_CALLBACK)(HELEMENT he, void* param);
typedef int32_t (*ELEMENT_COMPARATOR)(HELEMENT a, HELEMENT b, void* param);
typedef int32_t (*KEY_VALUE_CALLBACK)(void* param, const VALUE* key, const VALUE* val);
typedef void (*NATIVE_FUNCTOR_INVOKE)(void* tag, uint32_t argc, const VALUE* argv, VALUE* retval);
typedef void (*NATIVE_FUNCTOR_RELEASE)(void* tag);

struct VelkinGraphicsApi; /* the graphics table: 70 functions */
struct VelkinRequestApi;  /* the request table: 28 functions */
struct _cairo;            /* cairo_t */
struct _cairo_surface;    /* cairo_surface_t */

/* Value result codes. */
enum VALUE_RESULT { HV_OK_TRUE = -1, HV_OK = 0, HV_BAD_PARAMETER = 1, HV_INCOMPATIBLE_TYPE = 2 };

/* ---- The function table; slot n lies at byte offset 8 x n. */
typedef struct VelkinApi {
  uint32_t version; /* 9 */
  uint32_t reserved0;

  /* 1-8 */
  const VWCHAR* (*class_name)(void);
  uint32_t (*version_of)(uint32_t which);
  VBOOL (*data_ready)(HWINDOW hwnd, const VWCHAR* uri, const uint8_t* data, uint32_t length);
  VBOOL (*data_ready_async)(HWINDOW hwnd, const VWCHAR* uri, const uint8_t* data, uint32_t length,
                            HREQUEST request);
  LRESULT (*proc)(HWINDOW hwnd, uint32_t msg, WPARAM wparam, LPARAM lparam);
  LRESULT (*proc_nd)(HWINDOW hwnd, uint32_t msg, WPARAM wparam, LPARAM lparam, VBOOL* handled);
  VBOOL (*load_file)(HWINDOW hwnd, const VWCHAR* filename);
  VBOOL (*load_html)(HWINDOW hwnd, const uint8_t* html, uint32_t length, const VWCHAR* base_url);
  /* 9-16 */
  void (*set_callback)(HWINDOW hwnd, VelkinHostCallback cb, void* param);
  VBOOL (*set_master_css)(const uint8_t* utf8, uint32_t length);
  VBOOL (*append_master_css)(const uint8_t* utf8, uint32_t length);
  VBOOL (*set_css)(HWINDOW hwnd, const uint8_t* utf8, uint32_t length, const VWCHAR* base_url,
                   const VWCHAR* media_type);
  VBOOL (*set_media_type)(HWINDOW hwnd, const VWCHAR* media_type);
  VBOOL (*set_media_vars)(HWINDOW hwnd, const VALUE* media_vars);
  uint32_t (*get_min_width)(HWINDOW hwnd);
  uint32_t (*get_min_height)(HWINDOW hwnd, uint32_t width);
  /* 17-24 */
  VBOOL (*call)(HWINDOW hwnd, const char* name, uint32_t argc, const VALUE* argv, VALUE* result);
  VBOOL (*eval)(HWINDOW hwnd, const VWCHAR* script, uint32_t length, VALUE* result);
  void (*update_window)(HWINDOW hwnd);
  uintptr_t (*reserved_20)(void);
  VBOOL (*set_option)(HWINDOW hwnd, uint32_t option, uintptr_t value);
  void (*get_ppi)(HWINDOW hwnd, uint32_t* px, uint32_t* py);
  VBOOL (*get_view_expando)(HWINDOW hwnd, VALUE* out);
  VBOOL (*render_cairo)(HWINDOW hwnd, struct _cairo* target);
  /* 25-32 */
  VBOOL (*graphics_factory)(void** out);
  VBOOL (*text_factory)(void** out);
  VBOOL (*graphics_caps)(uint32_t* caps);
  VBOOL (*set_home_url)(HWINDOW hwnd, const VWCHAR* url);
  void* reserved_29;
  void* reserved_30;
  HWINDOW (*create_window)(uint32_t flags, const RECT* frame, VelkinWindowDelegate delegate,
                           void* delegate_param, HWINDOW parent);
  void (*setup_debug_output)(HWINDOW hwnd, void* param, VelkinDebugOutput output);
  /* 33-40 */
  int32_t (*element_use)(HELEMENT he);
  int32_t (*element_unuse)(HELEMENT he);
  int32_t (*get_root_element)(HWINDOW hwnd, HELEMENT* out);
  int32_t (*get_focus_element)(HWINDOW hwnd, HELEMENT* out);
  int32_t (*find_element)(HWINDOW hwnd, POINT pt, HELEMENT* out);
  int32_t (*get_child_count)(HELEMENT he, uint32_t* count);
  int32_t (*get_nth_child)(HELEMENT he, uint32_t n, HELEMENT* out);
  int32_t (*get_parent_element)(HELEMENT he, HELEMENT* out);
  /* 41-48 */
  int32_t (*get_element_html)(HELEMENT he, uint32_t outer, LPCBYTE_RECEIVER rcv, void* param);
  int32_t (*get_element_text)(HELEMENT he, LPCWSTR_RECEIVER rcv, void* param);
  int32_t (*set_element_text)(HELEMENT he, const VWCHAR* text, uint32_t length);
  int32_t (*get_attribute_count)(HELEMENT he, uint32_t* count);
  int32_t (*get_nth_attribute_name)(HELEMENT he, uint32_t n, LPCSTR_RECEIVER rcv, void* param);
  int32_t (*get_nth_attribute_value)(HELEMENT he, uint32_t n, LPCWSTR_RECEIVER rcv, void* param);
  int32_t (*get_attribute_by_name)(HELEMENT he, const char* name, LPCWSTR_RECEIVER rcv, void* param);
  int32_t (*set_attribute_by_name)(HELEMENT he, const char* name, const VWCHAR* value);
  /* 49-56 */
  int32_t (*clear_attributes)(HELEMENT he);
  int32_t (*get_element_index)(HELEMENT he, uint32_t* index);
  int32_t (*get_element_type)(HELEMENT he, const char** type);
  int32_t (*get_element_type_cb)(HELEMENT he, LPCSTR_RECEIVER rcv, void* param);
  int32_t (*get_style_attribute)(HELEMENT he, const char* name, LPCWSTR_RECEIVER rcv, void* param);
  int32_t (*set_style_attribute)(HELEMENT he, const char* name, const VWCHAR* value);
  int32_t (*get_element_location)(HELEMENT he, RECT* location, uint32_t areas);
  int32_t (*scroll_to_view)(HELEMENT he, uint32_t flags);
  /* 57-64 */
  int32_t (*update_element)(HELEMENT he, uint32_t render_now);
  int32_t (*refresh_element_area)(HELEMENT he, const RECT* rc);
  int32_t (*set_capture)(HELEMENT he);
  int32_t (*release_capture)(HELEMENT he);
  int32_t (*get_element_hwnd)(HELEMENT he, HWINDOW* out, uint32_t root_window);
  int32_t (*combine_url)(HELEMENT he, VWCHAR* url_buffer, uint32_t buffer_size);
  int32_t (*select_elements)(HELEMENT he, const char* css, SELECT_CALLBACK cb, void* param);
  int32_t (*select_elements_w)(HELEMENT he, const VWCHAR* css, SELECT_CALLBACK cb, void* param);
  /* 65-72 */
  int32_t (*select_parent)(HELEMENT he, const char* selector, uint32_t depth, HELEMENT* out);
  int32_t (*select_parent_w)(HELEMENT he, const VWCHAR* selector, uint32_t depth, HELEMENT* out);
  int32_t (*set_element_html)(HELEMENT he, const uint8_t* html, uint32_t length, uint32_t where);
  int32_t (*get_element_uid)(HELEMENT he, uint32_t* uid);
  int32_t (*get_element_by_uid)(HWINDOW hwnd, uint32_t uid, HELEMENT* out);
  int32_t (*show_popup)(HELEMENT popup, HELEMENT anchor, uint32_t placement);
  int32_t (*show_popup_at)(HELEMENT popup, POINT pos, uint32_t placement);
  int32_t (*hide_popup)(HELEMENT he);
  /* 73-80 */
  int32_t (*get_element_state)(HELEMENT he, uint32_t* state);
  int32_t (*set_element_state)(HELEMENT he, uint32_t bits_to_set, uint32_t bits_to_clear,
                               uint32_t update);
  int32_t (*create_element)(const char* tag, const VWCHAR* text, HELEMENT* out);
  int32_t (*clone_element)(HELEMENT he, HELEMENT* out);
  int32_t (*insert_element)(HELEMENT he, HELEMENT parent, uint32_t index);
  int32_t (*detach_element)(HELEMENT he);
  int32_t (*delete_element)(HELEMENT he);
  int32_t (*set_timer)(HELEMENT he, uint32_t milliseconds, uintptr_t timer_id);
  /* 81-88 */
  int32_t (*detach_event_handler)(HELEMENT he, ElementEventProc proc, void* tag);
  int32_t (*attach_event_handler)(HELEMENT he, ElementEventProc proc, void* tag);
  int32_t (*window_attach_event_handler)(HWINDOW hwnd, ElementEventProc proc, void* tag,
                                         uint32_t subscription);
  int32_t (*window_detach_event_handler)(HWINDOW hwnd, ElementEventProc proc, void* tag);
  int32_t (*send_event)(HELEMENT he, uint32_t code, HELEMENT source, uintptr_t reason,
                        uint32_t* handled);
  int32_t (*post_event)(HELEMENT he, uint32_t code, HELEMENT source, uintptr_t reason);
  int32_t (*call_behavior_method)(HELEMENT he, METHOD_PARAMS* params);
  int32_t (*request_element_data)(HELEMENT he, const VWCHAR* url, uint32_t data_type,
                                  HELEMENT initiator);
  /* 89-96 */
  int32_t (*http_request)(HELEMENT he, const VWCHAR* url, uint32_t data_type, uint32_t kind,
                          const REQUEST_PARAM* params, uint32_t count);
  int32_t (*get_scroll_info)(HELEMENT he, POINT* scroll_pos, RECT* view_rect, SIZE* content_size);
  int32_t (*set_scroll_pos)(HELEMENT he, POINT scroll_pos, uint32_t smooth);
  int32_t (*get_element_intrinsic_width)(HELEMENT he, int32_t* min_width, int32_t* max_width);
  int32_t (*get_element_intrinsic_height)(HELEMENT he, int32_t width, int32_t* height);
  int32_t (*is_element_visible)(HELEMENT he, uint32_t* visible);
  int32_t (*is_element_enabled)(HELEMENT he, uint32_t* enabled);
  int32_t (*sort_elements)(HELEMENT he, uint32_t first, uint32_t end, ELEMENT_COMPARATOR cmp,
                           void* param);
  /* 97-106 */
  int32_t (*swap_elements)(HELEMENT a, HELEMENT b);
  int32_t (*traverse_ui_event)(uint32_t kind, void* params, uint32_t* handled);
  int32_t (*call_scripting_method)(HELEMENT he, const char* name, const VALUE* argv,
                                   uint32_t argc, VALUE* result);
  int32_t (*call_scripting_function)(HELEMENT he, const char* name, const VALUE* argv,
                                     uint32_t argc, VALUE* result);
  int32_t (*eval_element_script)(HELEMENT he, const VWCHAR* script, uint32_t length, VALUE* result);
  int32_t (*attach_hwnd_to_element)(HELEMENT he, HWINDOW hwnd);
  int32_t (*get_control_type)(HELEMENT he, uint32_t* type);
  int32_t (*set_element_value)(HELEMENT he, const VALUE* value);
  int32_t (*get_element_value)(HELEMENT he, VALUE* value);
  int32_t (*get_expando)(HELEMENT he, VALUE* value, uint32_t force_creation);
  /* 107-110 */
  int32_t (*reserved_107)(HELEMENT he, void* param);
  int32_t (*reserved_108)(HELEMENT he, void* param);
  int32_t (*get_highlighted_element)(HWINDOW hwnd, HELEMENT* out);
  int32_t (*set_highlighted_element)(HWINDOW hwnd, HELEMENT he);
  /* 111-128 */
  int32_t (*node_add_ref)(HNODE hn);
  int32_t (*node_release)(HNODE hn);
  int32_t (*node_from_element)(HELEMENT he, HNODE* out);
  int32_t (*node_to_element)(HNODE hn, HELEMENT* out);
  int32_t (*node_first_child)(HNODE hn, HNODE* out);
  int32_t (*node_last_child)(HNODE hn, HNODE* out);
  int32_t (*node_next_sibling)(HNODE hn, HNODE* out);
  int32_t (*node_prev_sibling)(HNODE hn, HNODE* out);
  int32_t (*node_parent)(HNODE hn, HELEMENT* out);
  int32_t (*node_nth_child)(HNODE hn, uint32_t n, HNODE* out);
  int32_t (*node_child_count)(HNODE hn, uint32_t* count);
  int32_t (*node_type)(HNODE hn, uint32_t* type);
  int32_t (*node_get_text)(HNODE hn, LPCWSTR_RECEIVER rcv, void* param);
  int32_t (*node_set_text)(HNODE hn, const VWCHAR* text, uint32_t length);
  int32_t (*node_insert)(HNODE hn, uint32_t where, HNODE what);
  int32_t (*node_remove)(HNODE hn, uint32_t finalize);
  int32_t (*create_text_node)(const VWCHAR* text, uint32_t length, HNODE* out);
  int32_t (*create_comment_node)(const VWCHAR* text, uint32_t length, HNODE* out);
  /* 129-156 */
  int32_t (*value_init)(VALUE* pval);
  int32_t (*value_clear)(VALUE* pval);
  int32_t (*value_compare)(const VALUE* a, const VALUE* b);
  int32_t (*value_copy)(VALUE* dst, const VALUE* src);
  int32_t (*value_isolate)(VALUE* pval);
  int32_t (*value_type)(const VALUE* pval, uint32_t* type, uint32_t* units);
  int32_t (*value_string_data)(const VALUE* pval, const VWCHAR** chars, uint32_t* length);
  int32_t (*value_string_data_set)(VALUE* pval, const VWCHAR* chars, uint32_t length,
                                   uint32_t units);
  int32_t (*value_int_data)(const VALUE* pval, int32_t* out);
  int32_t (*value_int_data_set)(VALUE* pval, int32_t data, uint32_t type, uint32_t units);
  int32_t (*value_int64_data)(const VALUE* pval, int64_t* out);
  int32_t (*value_int64_data_set)(VALUE* pval, int64_t data, uint32_t type, uint32_t units);
  int32_t (*value_float_data)(const VALUE* pval, double* out);
  int32_t (*value_float_data_set)(VALUE* pval, double data, uint32_t type, uint32_t units);
  int32_t (*value_binary_data)(const VALUE* pval, const uint8_t** bytes, uint32_t* length);
  int32_t (*value_binary_data_set)(VALUE* pval, const uint8_t* bytes, uint32_t length,
                                   uint32_t type, uint32_t units);
  int32_t (*value_elements_count)(const VALUE* pval, int32_t* count);
  int32_t (*value_nth_element_value)(const VALUE* pval, int32_t n, VALUE* out);
  int32_t (*value_nth_element_value_set)(VALUE* pval, int32_t n, const VALUE* item);
  int32_t (*value_nth_element_key)(const VALUE* pval, int32_t n, VALUE* out);
  int32_t (*value_enum_elements)(const VALUE* pval, KEY_VALUE_CALLBACK cb, void* param);
  int32_t (*value_set_value_to_key)(VALUE* pval, const VALUE* key, const VALUE* item);
  int32_t (*value_get_value_of_key)(const VALUE* pval, const VALUE* key, VALUE* out);
  int32_t (*value_to_string)(VALUE* pval, uint32_t how);
  int32_t (*value_from_string)(VALUE* pval, const VWCHAR* chars, uint32_t length, uint32_t how);
  int32_t (*value_invoke)(const VALUE* pval, VALUE* self, uint32_t argc, const VALUE* argv,
                          VALUE* result);
  int32_t (*value_native_functor_set)(VALUE* pval, NATIVE_FUNCTOR_INVOKE invoke,
                                      NATIVE_FUNCTOR_RELEASE release, void* tag);
  VBOOL (*value_is_native_functor)(const VALUE* pval);
  /* 157-160 */
  void* reserved_157;
  void* reserved_158;
  void* reserved_159;
  void* reserved_160;
  /* 161-168 */
  HARCHIVE (*open_archive)(const uint8_t* data, uint32_t length);
  VBOOL (*get_archive_item)(HARCHIVE archive, const VWCHAR* path, const uint8_t** data,
                            uint32_t* length);
  VBOOL (*close_archive)(HARCHIVE archive);
  int32_t (*fire_event)(const EVENT_PARAMS* evt, uint32_t post, uint32_t* handled);
  void* (*get_callback_param)(HWINDOW hwnd);
  uintptr_t (*post_callback)(HWINDOW hwnd, uintptr_t wparam, uintptr_t lparam);
  const struct VelkinGraphicsApi* (*get_graphics_api)(void);
  const struct VelkinRequestApi* (*get_request_api)(void);
  /* 169-176 */
  VBOOL (*create_on_directx_window)(HWINDOW hwnd, void* swap_chain);
  VBOOL (*render_on_directx_window)(HWINDOW hwnd, HELEMENT he, VBOOL front_layer);
  VBOOL (*render_on_texture)(HWINDOW hwnd, HELEMENT he, struct _cairo_surface* surface);
  uintptr_t (*reserved_172)(void);
  uint64_t (*atom_value)(const char* name);
  VBOOL (*atom_name)(uint64_t atom, LPCSTR_RECEIVER rcv, void* param);
  VBOOL (*set_global_asset)(vom_asset_t* asset);
  int32_t (*get_element_asset)(HELEMENT he, uint64_t name, vom_asset_t** out);
  /* 177-182 */
  uintptr_t (*reserved_177)(void);
  uintptr_t (*reserved_178)(void);
  int32_t (*element_unwrap)(const VALUE* pval, HELEMENT* out);
  int32_t (*element_wrap)(VALUE* pval, HELEMENT he);
  int32_t (*node_unwrap)(const VALUE* pval, HNODE* out);
  int32_t (*node_wrap)(VALUE* pval, HNODE hn); /* the same function as element_wrap */
} VelkinApi;

/* ---- Exports of libvelkin.so */
const VelkinApi* VelkinFunctionTable(void);
/* Handles messages until the quit message; answers its code. */
int VelkinRunMessageLoop(void);
/* Handles what is queued (waiting for something first when wait is non-zero); false once the
   quit message came, which is posted again for an outer loop. */
VBOOL VelkinPumpMessages(VBOOL wait);
void VelkinPostQuit(int code);

/* The same, for hosts that open the library at run time. */
typedef const VelkinApi* (*VelkinFunctionTableFn)(void);
typedef int (*VelkinRunMessageLoopFn)(void);
typedef VBOOL (*VelkinPumpMessagesFn)(VBOOL wait);
typedef void (*VelkinPostQuitFn)(int code);

/* ---- Layout checks */
VELKIN_CHECK_SIZE(VALUE, 16);
VELKIN_CHECK_OFFSET(VALUE, d, 8);
VELKIN_CHECK_SIZE(RECT, 16);
VELKIN_CHECK_SIZE(POINT, 8);
VELKIN_CHECK_SIZE(SIZE, 8);
VELKIN_CHECK_SIZE(HWINDOW, 8);
VELKIN_CHECK_OFFSET(VELKIN_CALLBACK_NOTIFICATION, hwnd, 8);
VELKIN_CHECK_OFFSET(VELKIN_LOAD_DATA_NOTIFICATION, uri, 16);
VELKIN_CHECK_OFFSET(VELKIN_LOAD_DATA_NOTIFICATION, out_data, 24);
VELKIN_CHECK_OFFSET(VELKIN_LOAD_DATA_NOTIFICATION, out_data_size, 32);
VELKIN_CHECK_OFFSET(VELKIN_LOAD_DATA_NOTIFICATION, data_type, 36);
VELKIN_CHECK_OFFSET(VELKIN_LOAD_DATA_NOTIFICATION, request_id, 40);
VELKIN_CHECK_OFFSET(VELKIN_LOAD_DATA_NOTIFICATION, principal, 48);
VELKIN_CHECK_OFFSET(VELKIN_LOAD_DATA_NOTIFICATION, initiator, 56);
VELKIN_CHECK_SIZE(VELKIN_LOAD_DATA_NOTIFICATION, 64);
VELKIN_CHECK_OFFSET(VELKIN_DATA_LOADED_NOTIFICATION, uri, 16);
VELKIN_CHECK_OFFSET(VELKIN_DATA_LOADED_NOTIFICATION, data, 24);
VELKIN_CHECK_OFFSET(VELKIN_DATA_LOADED_NOTIFICATION, data_size, 32);
VELKIN_CHECK_OFFSET(VELKIN_DATA_LOADED_NOTIFICATION, data_type, 36);
VELKIN_CHECK_OFFSET(VELKIN_DATA_LOADED_NOTIFICATION, status, 40);
VELKIN_CHECK_OFFSET(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION, element, 16);
VELKIN_CHECK_OFFSET(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION, behavior_name, 24);
VELKIN_CHECK_OFFSET(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION, element_proc, 32);
VELKIN_CHECK_OFFSET(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION, element_tag, 40);
VELKIN_CHECK_SIZE(VELKIN_ENGINE_DESTROYED_NOTIFICATION, 16);
VELKIN_CHECK_OFFSET(VELKIN_POSTED_NOTIFICATION_RECORD, wparam, 16);
VELKIN_CHECK_OFFSET(VELKIN_POSTED_NOTIFICATION_RECORD, lparam, 24);
VELKIN_CHECK_SIZE(VELKIN_GRAPHICS_CRITICAL_FAILURE_NOTIFICATION, 16);
VELKIN_CHECK_SIZE(REQUEST_PARAM, 16);
VELKIN_CHECK_OFFSET(EVENT_PARAMS, he_target, 8);
VELKIN_CHECK_OFFSET(EVENT_PARAMS, he_source, 16);
VELKIN_CHECK_OFFSET(EVENT_PARAMS, reason, 24);
VELKIN_CHECK_OFFSET(EVENT_PARAMS, data, 32);
VELKIN_CHECK_OFFSET(EVENT_PARAMS, name, 48);
VELKIN_CHECK_SIZE(EVENT_PARAMS, 56);
VELKIN_CHECK_OFFSET(UI_MOUSE_PARAMS, target, 8);
VELKIN_CHECK_OFFSET(UI_MOUSE_PARAMS, pos, 16);
VELKIN_CHECK_OFFSET(UI_MOUSE_PARAMS, pos_view, 24);
VELKIN_CHECK_OFFSET(UI_MOUSE_PARAMS, button_state, 32);
VELKIN_CHECK_OFFSET(UI_MOUSE_PARAMS, alt_state, 36);
VELKIN_CHECK_OFFSET(UI_KEY_PARAMS, key_code, 16);
VELKIN_CHECK_OFFSET(UI_KEY_PARAMS, alt_state, 20);
VELKIN_CHECK_OFFSET(VelkinApi, class_name, 8 * 1);
VELKIN_CHECK_OFFSET(VelkinApi, set_callback, 8 * 9);
VELKIN_CHECK_OFFSET(VelkinApi, call, 8 * 17);
VELKIN_CHECK_OFFSET(VelkinApi, graphics_factory, 8 * 25);
VELKIN_CHECK_OFFSET(VelkinApi, element_use, 8 * 33);
VELKIN_CHECK_OFFSET(VelkinApi, get_element_html, 8 * 41);
VELKIN_CHECK_OFFSET(VelkinApi, clear_attributes, 8 * 49);
VELKIN_CHECK_OFFSET(VelkinApi, update_element, 8 * 57);
VELKIN_CHECK_OFFSET(VelkinApi, select_parent, 8 * 65);
VELKIN_CHECK_OFFSET(VelkinApi, get_element_state, 8 * 73);
VELKIN_CHECK_OFFSET(VelkinApi, detach_event_handler, 8 * 81);
VELKIN_CHECK_OFFSET(VelkinApi, window_attach_event_handler, 8 * 83);
VELKIN_CHECK_OFFSET(VelkinApi, http_request, 8 * 89);
VELKIN_CHECK_OFFSET(VelkinApi, swap_elements, 8 * 97);
VELKIN_CHECK_OFFSET(VelkinApi, reserved_107, 8 * 107);
VELKIN_CHECK_OFFSET(VelkinApi, node_add_ref, 8 * 111);
VELKIN_CHECK_OFFSET(VelkinApi, value_init, 8 * 129);
VELKIN_CHECK_OFFSET(VelkinApi, value_is_native_functor, 8 * 156);
VELKIN_CHECK_OFFSET(VelkinApi, reserved_157, 8 * 157);
VELKIN_CHECK_OFFSET(VelkinApi, open_archive, 8 * 161);
VELKIN_CHECK_OFFSET(VelkinApi, get_graphics_api, 8 * 167);
VELKIN_CHECK_OFFSET(VelkinApi, atom_value, 8 * 173);
VELKIN_CHECK_OFFSET(VelkinApi, element_unwrap, 8 * 179);
VELKIN_CHECK_OFFSET(VelkinApi, node_wrap, 8 * 182);
VELKIN_CHECK_SIZE(VelkinApi, 8 * 183);

#ifdef __cplusplus
}
#endif

/* The sub-tables of get_graphics_api and get_request_api. */
#include "velkin_graphics.h"
#include "velkin_request.h"

#endif
