// The requests a host completes itself: those it was handed with load-data answer 2 or 3 and has
// not completed yet. Only these count as live requests for data_ready_async; any other pointer a
// host passes is refused and never read.
#pragma once

#include "tool/handle.h"

namespace html {
class request;
class view;
}  // namespace html

namespace api {

// Records the request as handed to the host by the view. With `engine_holds` (answer 3) the list
// keeps the request alive until it completes or the view's relay goes; otherwise (answer 2) the
// host holds its own reference and releasing it ends the entry.
void hand_to_host(html::request* rq, html::view* v, bool engine_holds);

// The live request of that handle, counted, removed from the list; null for a handle never handed
// out, one already completed or released, or one of another view when `v` is given.
tool::handle<html::request> take_host_request(const void* handle, html::view* v);

// Whether the handle names a live request, without taking it.
bool is_host_request(const void* handle);

// Forgets the view's entries (its relay left it).
void forget_host_requests(html::view* v);

}  // namespace api
