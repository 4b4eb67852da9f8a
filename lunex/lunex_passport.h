// The script face of the runner object: the passport "lunex" with the read-only property `argv`
// and the method `assembleExe`.
#pragma once

#include "api/include/velkin.h"

namespace lunex {

// The passport; its member definitions are built on the first request, its name asked anew on
// every one.
vom_passport_t* runner_passport();

// assembleExe(executable, archive, output, options) with the script's arguments: the result code
// in `result` (an integer), or an error raised in the calling script. Answers true.
int32_t assemble_exe_method(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result);

}  // namespace lunex
