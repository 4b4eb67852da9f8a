// The Request class: the script face of a resource request, one object per request and machine,
// cached in the request. Its properties read what was asked and what came back; fulfill and
// reject complete a pending request from script; then, catch and finally attach handlers.
#pragma once

#include "vks/runtime/value.h"

namespace html {
class request;
}

namespace vks {

class xvm;

// Defines the class in the machine's current namespace, with its finaliser, move, hash and print.
void register_request_class(xvm* vm);
// The request behind a Request object (or one of a derived class); null for any other value or a
// released object.
html::request* request_of(xvm* vm, value v);

}  // namespace vks
