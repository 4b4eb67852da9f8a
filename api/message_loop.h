// The message loop the library exports to hosts, over the window layer's queue.
#pragma once

namespace api {

// Gets and dispatches messages until the quit message; answers its code.
int run_message_loop();
// Dispatches what is queued, first waiting for something when asked; false once the quit message
// came (posted again, so that an outer loop ends too).
bool pump_messages(bool wait);
void post_quit(int code);

}  // namespace api
