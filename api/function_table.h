// The engine's static function table (version 9) that VelkinFunctionTable hands out.
#pragma once

#include "velkin.h"

namespace api {

const VelkinApi* function_table();

// The do-nothing function of the table's reserved slots: answers 0.
uintptr_t reserved_zero();

}  // namespace api
