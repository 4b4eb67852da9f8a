// Loading a style sheet into a document by URL while the caller waits (the sheets of style-set
// holders); the document's own sheet operations are slots of its class.
#pragma once

#include "tool/slice.h"

namespace html {

class document;
class view;

// Loads the sheet at the absolute URL through the view's loader, waiting for it, and parses it into
// the document's bag with the order-key prefix ("z" unless given); false when it could not be
// loaded.
bool load_style_sheet_now(html::document* d, html::view* v, tool::chars url, tool::chars prefix = tool::chars("z"));

// A sheet owned by a key: its text parsed into the document's bag under the order-key prefix,
// and every rule of that prefix removed again.
void add_owned_sheet(html::document* d, tool::chars key, tool::wchars text);
void remove_owned_sheet(html::document* d, tool::chars key);
// Every element of the document styled again (its rules changed), laid out anew.
void restyle_document(html::view* v, html::document* d);

}  // namespace html
