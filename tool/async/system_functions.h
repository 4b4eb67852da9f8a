// The late-bound system functions that the base and asynchronous layers ask for, with their
// types. Their libraries do not exist on this platform, so they answer false and the callers take
// their fallbacks; the records stay so that a system that has them is used.
#pragma once

#include <cstdint>

#include "tool/async/func_proxy.h"

namespace mswin {

// kernel32.dll LocaleNameToLCID(name, flags) → locale identifier, 0 on failure.
using locale_name_to_lcid_fn = uint32_t (*)(const char16_t* name, uint32_t flags);
// kernel32.dll GetComputerNameExW(format, buffer, size in/out) → non-zero on success.
using get_computer_name_ex_fn = int (*)(int format, char16_t* buffer, uint32_t* size);

extern func_proxy<locale_name_to_lcid_fn> locale_name_to_lcid;
extern func_proxy<get_computer_name_ex_fn> get_computer_name_ex;

}  // namespace mswin
