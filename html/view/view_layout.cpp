// The view's services to layout: the font of a computed style, size-change hooks, the deferred
// measuring of heavy scroll containers and the screen origin of a view without a window.
#include <algorithm>
#include <cmath>

#include "gool/application.h"
#include "gool/font.h"
#include "html/css/length_value.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/behavior_delivery.h"
#include "html/view/view.h"

namespace html {

namespace {
// A resolved font size in thousandths of a point; 0 when the length is no absolute size.
int64_t size_in_millipoints(const length_value& l) {
  if (!l.is_set()) return 0;
  switch (l.unit_code()) {
    case length_value::pt: return l.number();
    case length_value::px: return int64_t(l.number()) * 3 / 4;
    default: return 0;
  }
}
}  // namespace

tool::handle<gool::font> view::get_font(html::style* s) {
  if (!s) s = default_style();
  if (auto* cached = dynamic_cast<gool::font*>(s->font.ptr())) return cached;
  gool::application* app = graphics_application();
  html::style* fallback = default_style();
  tool::wstring family = s->font_family;
  if (family.is_empty())
    family = fallback->font_family;
  else if (app) {
    tool::wstring chosen = app->resolve_family_name(family.view());
    if (!chosen.is_empty()) family = chosen;
  }
  int64_t size = size_in_millipoints(s->font_size);
  if (size == 0) size = size_in_millipoints(fallback->font_size);
  if (s->zoom != float_unset && std::isfinite(s->zoom)) size = int64_t(std::trunc(double(size) * s->zoom + 0.5));
  bool italic = is_set(s->font_style) && s->font_style != 0;
  int weight = s->font_weight == int_unset ? 400 : s->font_weight == int_inherit ? 0 : s->font_weight;
  int32_t mode = enum_value(s->font_rendering_mode);
  double resolution = mode == 2 ? 96 : double(pixels_per_inch().y);
  float pixels = float(double(size) * resolution / 72000.0);
  tool::handle<gool::font> f;
  if (app) f = app->create_font(family.view(), pixels, weight, italic, mode != 1);
  if (!f && app) f = app->default_font();
  if (f) s->font = f.ptr();
  return f;
}

float view::zero_advance(length_element* le) {
  auto* e = dynamic_cast<html::element*>(le);
  // The used style as it stands: lengths may be resolved while the element is being styled.
  html::style* s = e ? e->current_style() : nullptr;
  tool::handle<gool::font> f = get_font(s && s != html::style::shared_empty() ? s : nullptr);
  if (!f) return 0;
  if (f->zero_width == INFINITY) {
    float advance = 0, height = 0;
    uint16_t glyph = f->glyph_index('0');
    bool measured = glyph != 0 && f->glyph_metrics(glyph, 0, advance, height);
    f->zero_width = measured && std::isfinite(advance) && advance > 0 ? advance : 0;
  }
  return f->zero_width;
}

void view::element_size_changed(html::element* e) { html::notify_size(this, e); }

bool view::wants_size_events(html::element* e) { return html::wants_size_notices(this, e, 0); }

void view::element_resized(html::element*) {}

gool::geom::point_t<int> view::screen_origin() { return {0, 0}; }

bool view::defer_heavy_children(html::element* e, int depth) {
  if (!e || depth - 1 < 0 || (e->flags & flag_deferred_pending)) return false;
  const html::style* s = e->style(this, nullptr, 1);
  int32_t d = std::max(enum_value(s->overflow_x), enum_value(s->overflow_y));
  if (d < overflow_scroll || e->element_child_count() < 9) {
    bool any = false;
    for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling())
      if (defer_heavy_children(c, depth - 1)) any = true;
    return any;
  }
  e->flags |= flag_deferred_pending;
  set_timer(e, 20, 5, 1);
  return true;
}

size_change_notifier::size_change_notifier(html::view* v, html::element* e)
    : view_closure(nullptr), view(v), element(e) {
  fn = [this] { call(); };
}

}  // namespace html
