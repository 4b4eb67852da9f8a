// The table's asset family: publishing a native asset as a script global, the asset of an
// element's behaviour, and elements and nodes wrapped into values and taken out again.
#pragma once

#include "velkin.h"

namespace api {

VBOOL set_global_asset(vom_asset_t* asset);
int32_t get_element_asset(HELEMENT he, uint64_t name, vom_asset_t** out);
int32_t element_unwrap(const VALUE* pval, HELEMENT* out);
int32_t element_wrap(VALUE* pval, HELEMENT he);
int32_t node_unwrap(const VALUE* pval, HNODE* out);

}  // namespace api
