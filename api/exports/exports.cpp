// The exported functions of libvelkin.so: the function table and the message loop over the
// window layer's queue (a host here has no system loop to take).
#include "api/function_table.h"
#include "api/message_loop.h"

extern "C" {

__attribute__((visibility("default"))) const VelkinApi* VelkinFunctionTable(void) {
  return api::function_table();
}

__attribute__((visibility("default"))) int VelkinRunMessageLoop(void) {
  return api::run_message_loop();
}

__attribute__((visibility("default"))) VBOOL VelkinPumpMessages(VBOOL wait) {
  return api::pump_messages(wait != 0) ? 1 : 0;
}

__attribute__((visibility("default"))) void VelkinPostQuit(int code) { api::post_quit(code); }

}  // extern "C"
