// The view's style of last resort (what a parentless element inherits from) and its resolution.
#include "html/css/style.h"
#include "html/view/view.h"

namespace html {

namespace {

tool::handle<html::style> make_root_style(bool rtl) {
  tool::handle<html::style> s(new html::style());
  s->font_family = tool::wstring(u"Verdana");
  s->font_size = length_value(10000, length_value::pt);
  if (rtl) s->direction = 1;
  s->is_private = 1;  // owned by the view, never pooled
  return s;
}

}  // namespace

html::style* view::default_style() {
  if (!default_style_) default_style_ = make_root_style(rtl);
  return default_style_;
}

gool::geom::point_t<int> view::pixels_per_inch() {
  if (resolution.x == int32_t(0x80000000u)) return gool::resolution_provider::instance().pixels_per_inch();
  auto read = [](int32_t v) { return is_unset_size(v) ? 0 : v; };
  return {read(resolution.x), read(resolution.y)};
}

html::style* view_root_style(html::view* v) {
  if (v) return v->default_style();
  // Without a view: the same record, left to right, made once for the process.
  static const tool::handle<html::style> root = make_root_style(false);
  return root;
}

}  // namespace html
