// An attribute read as a URL against the document's base.
#include "html/dom/attribute_list.h"
#include "tool/async/internet.h"
#include "tool/url.h"

namespace html {

bool attribute_list::get_url(tool::string& out, tool::chars base, int32_t id) const {
  out = tool::string();
  tool::wstring text;
  if (!get_to(id, text) || text.is_empty()) return false;
  tool::wchars t = text.view();
  if (t[0] == u'#') {
    out = tool::string(t);
    return true;
  }
  tool::string narrow = tool::url::needs_escape(t) ? tool::url::escape(t) : tool::string(t);
  out = tool::url(narrow.view()).is_absolute() ? narrow : combine_url(base, narrow.view());
  return !out.is_empty();
}

}  // namespace html
