// The script class Asset: a script object holding one counted reference to a native vom asset,
// whose passport gives it properties, items, enumeration and methods. Every machine has the class
// (installed with the bridge), and the bridge turns Asset objects into asset values and back.
#pragma once

#include "tool/value.h"
#include "vks/runtime/value.h"

struct vom_asset_t;

namespace vks {

class VM;

// Defines Asset in this machine (when missing) and in every machine built later.
void install_asset_class(VM* vm);

// A new Asset object of the machine holding a reference to the asset; null for a null asset.
value wrap_asset(VM* vm, vom_asset_t* asset);

// Whether v is an Asset object (disposed or not).
bool is_asset_object(value v);
// The asset an Asset object holds (no reference added); null when disposed or not an Asset.
vom_asset_t* asset_of(value v);

// The debugger's view of an Asset object: a map of the property definitions whose getter
// answers, by name.
tool::value asset_debug_map(VM* vm, value v);

// Whether the word is a symbol of the table (passport names come from native code).
bool is_known_symbol(uint64_t word);

}  // namespace vks
