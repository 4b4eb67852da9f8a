// The view's way onto the network: opening the process's HTTP root and the pump's client for a
// request, and resolving URLs met in responses.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class pump;
class request;

// Opens the HTTP root on first use, makes the pump's client when it has none, registers the
// request with the pump when it has no pump yet and starts the transfer. Without a client the
// request completes as failed with status -1.
void open_internet_client(pump* p, request* r);

// Resolves a possibly relative URL against a base: "data:" URLs are taken as they are.
tool::string combine_url(tool::chars base, tool::chars url);

}  // namespace html
