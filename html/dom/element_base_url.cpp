// The URL an element's relative references start from: its document's URL text.
#include "html/dom/document.h"
#include "html/dom/element.h"

namespace html {

tool::string element::base_url() {
  html::document* d = document();
  return d ? d->url().source : tool::string();
}

}  // namespace html
