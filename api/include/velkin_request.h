/* The request table: 28 functions through which a host that serves resources itself reads a
   resource request the engine handed it and completes it, from any thread. Slot n lies at byte
   offset 8 x (n - 1); there is no version word. Results: 0 done, 1 a null request, receiver or
   out pointer, 2 an index out of range (indexes are unsigned, so -1 is out of range). Text handed
   to a receiver is valid only during the call. C11 and C++. */
#ifndef VELKIN_REQUEST_H
#define VELKIN_REQUEST_H

#include "velkin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Methods: 1 GET, 2 POST, 3 PUT, 4 DELETE. Requested data types: the VELKIN_RESOURCE_TYPE codes.
   Completion states: */
enum velkin_request_state { VELKIN_REQUEST_PENDING = 0, VELKIN_REQUEST_SUCCEEDED = 1,
                            VELKIN_REQUEST_FAILED = 2 };

typedef struct VelkinRequestApi {
  uint32_t (*add_ref)(HREQUEST rq);                                                     /* 1 */
  uint32_t (*release)(HREQUEST rq);                                                     /* 2 */
  uint32_t (*url)(HREQUEST rq, LPCSTR_RECEIVER receiver, void* param);    /* 3 */
  uint32_t (*content_url)(HREQUEST rq, LPCSTR_RECEIVER receiver,
                          void* param);                                                 /* 4 */
  uint32_t (*request_type)(HREQUEST rq, uint32_t* method);                              /* 5 */
  uint32_t (*requested_data_type)(HREQUEST rq, uint32_t* data_type);                    /* 6 */
  uint32_t (*received_data_type)(HREQUEST rq, LPCSTR_RECEIVER receiver,
                                 void* param);                                          /* 7 */
  uint32_t (*param_count)(HREQUEST rq, uint32_t* count);                                /* 8 */
  uint32_t (*param_name)(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver,
                         void* param);                                                  /* 9 */
  uint32_t (*param_value)(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver,
                          void* param);                                                 /* 10 */
  uint32_t (*times)(HREQUEST rq, uint32_t* started, uint32_t* ended);                   /* 11 */
  uint32_t (*header_count)(HREQUEST rq, uint32_t* count);                               /* 12 */
  uint32_t (*header_name)(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver,
                          void* param);                                                 /* 13 */
  uint32_t (*header_value)(HREQUEST rq, uint32_t index, LPCWSTR_RECEIVER receiver,
                           void* param);                                                /* 14 */
  uint32_t (*response_header_count)(HREQUEST rq, uint32_t* count);                      /* 15 */
  uint32_t (*response_header_name)(HREQUEST rq, uint32_t index,
                                   LPCWSTR_RECEIVER receiver, void* param); /* 16 */
  uint32_t (*response_header_value)(HREQUEST rq, uint32_t index,
                                    LPCWSTR_RECEIVER receiver, void* param); /* 17 */
  uint32_t (*completion_status)(HREQUEST rq, uint32_t* state, uint32_t* status);        /* 18 */
  uint32_t (*proxy_host)(HREQUEST rq, LPCSTR_RECEIVER receiver,
                         void* param);                                                  /* 19 */
  uint32_t (*proxy_port)(HREQUEST rq, uint32_t* port);                                  /* 20 */
  uint32_t (*set_succeeded)(HREQUEST rq, uint32_t status, const uint8_t* bytes,
                            uint32_t length);                                           /* 21 */
  uint32_t (*set_failed)(HREQUEST rq, uint32_t status, const uint8_t* bytes,
                         uint32_t length);                                              /* 22 */
  uint32_t (*append_data_chunk)(HREQUEST rq, const uint8_t* bytes, uint32_t length);    /* 23 */
  uint32_t (*set_request_header)(HREQUEST rq, const VWCHAR* name,
                                 const VWCHAR* value);                                /* 24 */
  uint32_t (*set_response_header)(HREQUEST rq, const VWCHAR* name,
                                  const VWCHAR* value);                               /* 25 */
  uint32_t (*set_received_data_type)(HREQUEST rq, const char* mime_type);               /* 26 */
  uint32_t (*set_received_data_encoding)(HREQUEST rq, const char* encoding);            /* 27 */
  uint32_t (*get_data)(HREQUEST rq, LPCBYTE_RECEIVER receiver, void* param); /* 28 */
} VelkinRequestApi;

VELKIN_CHECK_SIZE(VelkinRequestApi, 28 * 8);
VELKIN_CHECK_OFFSET(VelkinRequestApi, add_ref, 0);
VELKIN_CHECK_OFFSET(VelkinRequestApi, times, 8 * 10);
VELKIN_CHECK_OFFSET(VelkinRequestApi, completion_status, 8 * 17);
VELKIN_CHECK_OFFSET(VelkinRequestApi, append_data_chunk, 8 * 22);
VELKIN_CHECK_OFFSET(VelkinRequestApi, get_data, 8 * 27);

#ifdef __cplusplus
}
#endif

#endif
