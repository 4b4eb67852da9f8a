// Resolving "stock:", "path:" and "theme:" image URLs.
#include "gool/builtin_image.h"

#include "gool/image.h"
#include "gool/path_image.h"
#include "gool/stock_image.h"
#include "tool/url.h"

namespace gool {

tool::handle<image> (*theme_image_by_name)(tool::chars name) = nullptr;

bool resolve_builtin_image(tool::chars text, tool::handle<image>& out) {
  tool::url u;
  if (!u.parse(text) || u.has_authority) return false;
  tool::chars scheme = u.scheme.view();
  tool::chars path = u.path.view();
  if (scheme == tool::chars("stock")) {
    out = stock_image::get(path);
  } else if (scheme == tool::chars("path")) {
    out = new path_image(path);
  } else if (scheme == tool::chars("theme")) {
    out = theme_image_by_name ? theme_image_by_name(path) : nullptr;
  } else {
    return false;
  }
  return true;
}

}  // namespace gool
