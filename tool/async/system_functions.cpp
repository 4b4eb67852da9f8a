// The records of late-bound system functions, first group of the start-up globals: their exit-time
// resets are registered before anything else.
#include "tool/async/system_functions.h"

#include "tool/startup.h"

namespace mswin {

func_proxy<locale_name_to_lcid_fn> locale_name_to_lcid TOOL_STARTUP(system_functions){u"kernel32.dll",
                                                                                    "LocaleNameToLCID"};
func_proxy<get_computer_name_ex_fn> get_computer_name_ex TOOL_STARTUP(system_functions){u"kernel32.dll",
                                                                                      "GetComputerNameExW"};

}  // namespace mswin
