// The passport "lunex" and its `argv` getter, built over the function table's value slots.
#include "lunex/lunex_passport.h"

#include <mutex>

#include "api/include/velkin_asset.hpp"
#include "lunex/runner.h"

namespace lunex {

namespace {

// argv: a new array of the arguments' strings, the program path first.
int32_t argv_getter(vom_asset_t*, VALUE* out) {
  if (!out) return 0;
  const VelkinApi* t = Velkin::api();
  t->value_clear(out);
  const std::vector<std::u16string>& args = argument_list();
  // An array even with no argument.
  t->value_from_string(out, u"[]", 2, 1);
  VALUE item;
  t->value_init(&item);
  for (size_t i = 0; i < args.size(); ++i) {
    t->value_string_data_set(&item, args[i].data(), uint32_t(args[i].size()), 0);
    t->value_nth_element_value_set(out, int32_t(i), &item);
  }
  t->value_clear(&item);
  return 1;
}

}  // namespace

vom_passport_t* runner_passport() {
  static vom_property_def_t properties[1];
  static vom_method_def_t methods[1];
  static vom_passport_t passport;
  static std::once_flag once;
  const VelkinApi* t = Velkin::api();
  std::call_once(once, [t] {
    properties[0] = vom_property_def_t{0, t->atom_value("argv"), &argv_getter, nullptr};
    methods[0] = vom_method_def_t{0, t->atom_value("assembleExe"), 4, &assemble_exe_method};
    passport.properties = properties;
    passport.n_properties = 1;
    passport.methods = methods;
    passport.n_methods = 1;
  });
  passport.name = t->atom_value("lunex");
  return &passport;
}

}  // namespace lunex
