// The element slots of events and scripts: host timers and handlers, sending and posting
// behaviour events, behaviour methods, resource requests, injected input, control values, the
// element's script object and calls into the element's scripts.
#pragma once

#include "velkin.h"

namespace api {

int32_t set_timer(HELEMENT he, uint32_t milliseconds, uintptr_t timer_id);
int32_t detach_event_handler(HELEMENT he, ElementEventProc proc, void* tag);
int32_t attach_event_handler(HELEMENT he, ElementEventProc proc, void* tag);
int32_t send_event(HELEMENT he, uint32_t code, HELEMENT source, uintptr_t reason, uint32_t* handled);
int32_t post_event(HELEMENT he, uint32_t code, HELEMENT source, uintptr_t reason);
int32_t call_behavior_method(HELEMENT he, METHOD_PARAMS* params);
int32_t request_element_data(HELEMENT he, const VWCHAR* url, uint32_t data_type, HELEMENT initiator);
int32_t http_request(HELEMENT he, const VWCHAR* url, uint32_t data_type, uint32_t kind, const REQUEST_PARAM* params,
                     uint32_t count);
int32_t traverse_ui_event(uint32_t kind, void* params, uint32_t* handled);
int32_t call_scripting_method(HELEMENT he, const char* name, const VALUE* argv, uint32_t argc, VALUE* result);
int32_t call_scripting_function(HELEMENT he, const char* name, const VALUE* argv, uint32_t argc, VALUE* result);
int32_t eval_element_script(HELEMENT he, const VWCHAR* script, uint32_t length, VALUE* result);
int32_t get_control_type(HELEMENT he, uint32_t* type);
int32_t set_element_value(HELEMENT he, const VALUE* value);
int32_t get_element_value(HELEMENT he, VALUE* value);
int32_t get_expando(HELEMENT he, VALUE* value, uint32_t force_creation);
// Slots 107 and 108: always 5.
int32_t not_supported(HELEMENT he, void* param);

}  // namespace api
