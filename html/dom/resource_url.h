// The absolute URL a document's resource text names: resolved against the document's base URL,
// with every '\' turned into '/' (images and cursors are looked up by it).
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class document;

tool::string resource_url(html::document* d, tool::chars text);

}  // namespace html
