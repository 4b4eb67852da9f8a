/* Element procedures and the parameter records they receive, one per event group. Included by
   velkin.h; the engine's host-supplied behaviour fills and reads these very structs. */
#ifndef VELKIN_BEHAVIOR_H
#define VELKIN_BEHAVIOR_H

#ifndef VELKIN_H
#error "include velkin.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Event groups of an element procedure. */
enum VELKIN_EVENT_GROUPS {
  HANDLE_INITIALIZATION = 0x0000,
  HANDLE_MOUSE = 0x0001,
  HANDLE_KEY = 0x0002,
  HANDLE_FOCUS = 0x0004,
  HANDLE_SCROLL = 0x0008,
  HANDLE_TIMER = 0x0010,
  HANDLE_SIZE = 0x0020,
  HANDLE_DRAW = 0x0040,
  HANDLE_DATA_ARRIVED = 0x0080,
  HANDLE_BEHAVIOR_EVENT = 0x0100,
  HANDLE_METHOD_CALL = 0x0200,
  HANDLE_SCRIPTING_METHOD_CALL = 0x0400,
  HANDLE_EXCHANGE = 0x1000,
  HANDLE_GESTURE = 0x2000,
  HANDLE_ASSET = 0x8000,
  HANDLE_ALL = 0xFFFF,
  SUBSCRIPTIONS_REQUEST = -1 /* 0xFFFFFFFF as the u32 group */
};

/* (tag, element, event group, parameter record) -> handled flag. */
typedef uint32_t (*ElementEventProc)(void* tag, HELEMENT he, uint32_t evtg, void* prms);

typedef struct INITIALIZATION_PARAMS {
  uint32_t cmd; /* 0 detached, 1 attached */
} INITIALIZATION_PARAMS;

typedef struct SUBSCRIPTION_PARAMS {
  uint32_t mask; /* in/out, preset to 0xFFFFFFFF */
} SUBSCRIPTION_PARAMS;

typedef struct MOUSE_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  POINT pos;      /* element coordinates */
  POINT pos_view; /* view coordinates */
  uint32_t button_state;
  uint32_t alt_state;
  int32_t cursor_type; /* in/out, preset to -1 */
  uint32_t is_on_icon;
  HELEMENT dragging; /* in/out */
  uint32_t dragging_mode; /* in/out */
  uint32_t reserved1;
} MOUSE_PARAMS;

typedef struct KEY_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  uint32_t key_code;  /* in/out */
  uint32_t alt_state; /* in/out */
} KEY_PARAMS;

typedef struct FOCUS_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  uint32_t cause;
  uint32_t reserved1;
} FOCUS_PARAMS;

typedef struct SCROLL_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  int32_t pos;
  uint32_t vertical;
  uint32_t source;
  uint32_t reason;
} SCROLL_PARAMS;

typedef struct GESTURE_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  uint32_t fields[8]; /* fields[4], at 32, in/out */
  uint64_t delta_xy;
} GESTURE_PARAMS;

typedef struct BEHAVIOR_EVENT_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT he_target;
  HELEMENT he_source; /* in/out */
  uint64_t reason;
  VALUE data; /* in/out */
  const VWCHAR* name;
} BEHAVIOR_EVENT_PARAMS;

typedef struct EXCHANGE_PARAMS {
  uint32_t cmd;
  uint32_t reserved0;
  HELEMENT target;
  HELEMENT source;
  POINT pos;
  POINT pos_view;
  uint32_t mode; /* in/out */
  uint32_t reserved1;
  VALUE data;
} EXCHANGE_PARAMS;

typedef struct DRAW_PARAMS {
  uint32_t cmd; /* layer 0 to 3 */
  uint32_t reserved0;
  void* gfx; /* the graphics object of the graphics table */
  RECT area;
  uint32_t reserved;
  uint32_t reserved1;
} DRAW_PARAMS;

typedef struct TIMER_PARAMS {
  uintptr_t timer_id;
} TIMER_PARAMS;

/* Method calls: the engine's own record; three methods use these. */
enum VELKIN_BEHAVIOR_METHODS {
  IS_EMPTY_METHOD = 252,
  GET_VALUE_METHOD = 253,
  SET_VALUE_METHOD = 254
};

typedef struct METHOD_PARAMS {
  uint32_t method_id;
} METHOD_PARAMS;

typedef struct IS_EMPTY_PARAMS {
  uint32_t method_id; /* 252 */
  uint32_t is_empty;  /* out */
} IS_EMPTY_PARAMS;

typedef struct VALUE_PARAMS {
  uint32_t method_id; /* 253 get (val out), 254 set */
  uint32_t reserved0;
  VALUE val;
} VALUE_PARAMS;

typedef struct SCRIPTING_METHOD_PARAMS {
  const char* name;
  const VALUE* argv;
  uint32_t argc;
  uint32_t reserved0;
  VALUE result; /* out */
} SCRIPTING_METHOD_PARAMS;

typedef struct DATA_ARRIVED_PARAMS {
  HELEMENT initiator;
  const uint8_t* data;
  uint32_t data_size;
  uint32_t data_type; /* 1 GET, 2 POST, 3 PUT, 4 DELETE */
  uint32_t status;
  uint32_t reserved0;
  const VWCHAR* uri;
} DATA_ARRIVED_PARAMS;

typedef struct ASSET_PARAMS {
  uint32_t cmd; /* 0 passport, 1 asset */
  uint32_t reserved0;
  void* result; /* out */
} ASSET_PARAMS;

VELKIN_CHECK_SIZE(INITIALIZATION_PARAMS, 4);
VELKIN_CHECK_SIZE(SUBSCRIPTION_PARAMS, 4);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, target, 8);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, pos, 16);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, pos_view, 24);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, button_state, 32);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, alt_state, 36);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, cursor_type, 40);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, is_on_icon, 44);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, dragging, 48);
VELKIN_CHECK_OFFSET(MOUSE_PARAMS, dragging_mode, 56);
VELKIN_CHECK_SIZE(MOUSE_PARAMS, 64);
VELKIN_CHECK_OFFSET(KEY_PARAMS, target, 8);
VELKIN_CHECK_OFFSET(KEY_PARAMS, key_code, 16);
VELKIN_CHECK_OFFSET(KEY_PARAMS, alt_state, 20);
VELKIN_CHECK_SIZE(KEY_PARAMS, 24);
VELKIN_CHECK_OFFSET(FOCUS_PARAMS, cause, 16);
VELKIN_CHECK_SIZE(FOCUS_PARAMS, 24);
VELKIN_CHECK_OFFSET(SCROLL_PARAMS, pos, 16);
VELKIN_CHECK_OFFSET(SCROLL_PARAMS, vertical, 20);
VELKIN_CHECK_OFFSET(SCROLL_PARAMS, source, 24);
VELKIN_CHECK_OFFSET(SCROLL_PARAMS, reason, 28);
VELKIN_CHECK_SIZE(SCROLL_PARAMS, 32);
VELKIN_CHECK_OFFSET(GESTURE_PARAMS, fields, 16);
VELKIN_CHECK_OFFSET(GESTURE_PARAMS, fields[4], 32);
VELKIN_CHECK_OFFSET(GESTURE_PARAMS, delta_xy, 48);
VELKIN_CHECK_SIZE(GESTURE_PARAMS, 56);
VELKIN_CHECK_OFFSET(BEHAVIOR_EVENT_PARAMS, he_target, 8);
VELKIN_CHECK_OFFSET(BEHAVIOR_EVENT_PARAMS, he_source, 16);
VELKIN_CHECK_OFFSET(BEHAVIOR_EVENT_PARAMS, reason, 24);
VELKIN_CHECK_OFFSET(BEHAVIOR_EVENT_PARAMS, data, 32);
VELKIN_CHECK_OFFSET(BEHAVIOR_EVENT_PARAMS, name, 48);
VELKIN_CHECK_SIZE(BEHAVIOR_EVENT_PARAMS, 56);
VELKIN_CHECK_OFFSET(EXCHANGE_PARAMS, source, 16);
VELKIN_CHECK_OFFSET(EXCHANGE_PARAMS, pos, 24);
VELKIN_CHECK_OFFSET(EXCHANGE_PARAMS, pos_view, 32);
VELKIN_CHECK_OFFSET(EXCHANGE_PARAMS, mode, 40);
VELKIN_CHECK_OFFSET(EXCHANGE_PARAMS, data, 48);
VELKIN_CHECK_SIZE(EXCHANGE_PARAMS, 64);
VELKIN_CHECK_OFFSET(DRAW_PARAMS, gfx, 8);
VELKIN_CHECK_OFFSET(DRAW_PARAMS, area, 16);
VELKIN_CHECK_OFFSET(DRAW_PARAMS, reserved, 32);
VELKIN_CHECK_SIZE(TIMER_PARAMS, 8);
VELKIN_CHECK_OFFSET(IS_EMPTY_PARAMS, is_empty, 4);
VELKIN_CHECK_OFFSET(VALUE_PARAMS, val, 8);
VELKIN_CHECK_OFFSET(SCRIPTING_METHOD_PARAMS, argv, 8);
VELKIN_CHECK_OFFSET(SCRIPTING_METHOD_PARAMS, argc, 16);
VELKIN_CHECK_OFFSET(SCRIPTING_METHOD_PARAMS, result, 24);
VELKIN_CHECK_OFFSET(DATA_ARRIVED_PARAMS, data, 8);
VELKIN_CHECK_OFFSET(DATA_ARRIVED_PARAMS, data_size, 16);
VELKIN_CHECK_OFFSET(DATA_ARRIVED_PARAMS, data_type, 20);
VELKIN_CHECK_OFFSET(DATA_ARRIVED_PARAMS, status, 24);
VELKIN_CHECK_OFFSET(DATA_ARRIVED_PARAMS, uri, 32);
VELKIN_CHECK_OFFSET(ASSET_PARAMS, result, 8);

#ifdef __cplusplus
}
#endif

#endif
