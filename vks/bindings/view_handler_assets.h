// The assets of a view's window-level handlers as properties of its View object: a handler whose
// script passport has a name hands out its owner's asset, which scripts read as `view.NAME`.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;
class xview;

// The interface a window-level handler answers with the asset of the object behind it (a
// reference for the caller).
inline constexpr const char* window_handler_asset_interface = "html.window-handler-asset";

// Sets, for each window-level handler with a named passport, the View object's property of that
// name to an Asset object holding the handler's asset.
void publish_window_handler_assets(VM* vm, xview* view, value view_object);

}  // namespace vks
