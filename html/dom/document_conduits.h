// The media conditions of a document's sheets, held once each in the document's conduit pool.
#pragma once

#include <functional>

namespace tool::eval {
class conduit;
}

namespace html {

class document;

// Calls fn for every conduit of the document's pool, in the order they were pooled.
void for_each_pooled_conduit(html::document* d, const std::function<void(tool::eval::conduit*)>& fn);

}  // namespace html
