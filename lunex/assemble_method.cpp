// The script method assembleExe: the calling machine must have file access, as for saving bytes
// to a file; the arguments' text forms and the options go to assemble_exe.
#include <string>

#include "lunex/assemble_exe.h"
#include "lunex/lunex_passport.h"
#include "tool/value.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/vm.h"

namespace lunex {

namespace {

const tool::value& engine_value(const VALUE& v) { return *reinterpret_cast<const tool::value*>(&v); }

std::u16string text_of(uint32_t argc, const VALUE* argv, uint32_t i) {
  if (i >= argc) return std::u16string();
  tool::wstring s = engine_value(argv[i]).to_string();
  return std::u16string(s.c_str(), size_t(s.length()));
}

}  // namespace

int32_t assemble_exe_method(vom_asset_t*, uint32_t argc, const VALUE* argv, VALUE* result) {
  // Writing any path is file access: a machine without it gets the error saving bytes raises.
  vks::VM* vm = vks::current_vm();
  if (!vm || !vm->feature_allowed(vks::feature_file_io)) {
    if (vm) vm->throw_error(vks::err_not_available, "FILE IO");
    return 0;
  }
  const tool::value none;
  const int code = assemble_exe(text_of(argc, argv, 0), text_of(argc, argv, 1), text_of(argc, argv, 2),
                                argc > 3 ? engine_value(argv[3]) : none);
  if (result) *reinterpret_cast<tool::value*>(result) = tool::value(code);
  return 1;
}

}  // namespace lunex
