// Script data objects as clipboard data: the own properties "text", "html", "link", "file" and
// "json" of an object become items, later items of a kind replacing earlier ones. The clipboard
// and drags share it.
#pragma once

#include "html/view/clipboard_data.h"
#include "tool/handle.h"
#include "vks/runtime/value.h"

namespace vks {

class xvm;

// An `Element` under "html" gives its content marked as a fragment with its document's URL; any
// other value its text with the running document's URL. "link" takes {url, caption} or a URL;
// "file" an Array or one path (an empty list adds nothing); "json" the value printed as JSON.
tool::handle<html::clipboard::data> clipboard_data_from_object(xvm* vm, value obj);

}  // namespace vks
